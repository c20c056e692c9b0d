/*
 * Starts or takes over a process, finds its windows by polling, and works them with window
 * messages. The process handle in info, filled by start or adopt, is what every later wait, exit
 * code and kill of DrivenProgram depends on, and a null handle means there is no program. Messages
 * that need an answer go out with a time limit and their results are read back; keys and commands
 * are posted, so their effect comes later and has to be waited for. The free functions keep no
 * state and take plain window handles, so they also work on windows of other programs.
 */
#include "driver.h"

#include <stdio.h>

// Longest a sent message may wait for the program to answer (a busy machine
// may keep a program from answering for some seconds).
static const UINT kAnswerMs = 20000;

// Zeroing info makes a second call harmless and puts the object back in its "no program" state. It
// ends nothing by itself, so callers run kill first, while the handle is still there to kill with.
static void letGo(PROCESS_INFORMATION& info) {
    if (info.hProcess) {
        CloseHandle(info.hProcess);
    }
    if (info.hThread) {
        CloseHandle(info.hThread);
    }
    info = {};
}

DrivenProgram::~DrivenProgram() {
    kill();
    letGo(info);
}

// Wine, on a machine under load, now and then fails to start a process
// before the program's own code has run: CreateProcess then fails with
// ERROR_INTERNAL_ERROR, which Windows gives for no failure of a program. Only
// that is tried once more, and said; a program that starts and then fails is
// the program's failure and is never retried.
bool startsAfterWinesHiccup(const std::function<bool()>& create, const std::string& what) {
    if (create()) {
        return true;
    }
    // The last error has to be read before anything else runs, since other API calls may overwrite
    // it.
    if (GetLastError() != ERROR_INTERNAL_ERROR) {
        return false;
    }
    fprintf(stderr, "note: Wine could not start %s (error %lu, before the program ran); trying once more\n",
            what.c_str(), (unsigned long)ERROR_INTERNAL_ERROR);
    fflush(stderr);
    Sleep(500);
    // The outcome of the second try is final, and its last error is left for the caller to report.
    return create();
}

bool DrivenProgram::start(const std::string& commandLine, const std::wstring& environment) {
    kill();
    letGo(info);
    failure.clear();
    std::wstring block = environment;
    bool started = startsAfterWinesHiccup(
        [&] {
            // The line is copied inside the lambda because CreateProcess wants a writable,
            // zero-ended buffer; a second try thus gets a fresh one.
            std::vector<char> line(commandLine.begin(), commandLine.end());
            line.push_back('\0');
            STARTUPINFOA startup = {};
            startup.cb = sizeof(startup);
            // The environment block is wide although this is the narrow call, so the flag must go
            // with it. An empty environment passes null, and the program inherits this process's
            // own.
            return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE,
                                  block.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT, block.empty() ? nullptr : &block[0],
                                  nullptr, &startup, &info) != FALSE;
        },
        commandLine);
    if (!started) {
        failure = "cannot start " + commandLine + ", error " + std::to_string(GetLastError());
        info = {};
        return false;
    }
    return true;
}

// Differs from the narrow start in always inheriting the environment, and in naming the command
// line only in general terms, as failure and the note are narrow text.
bool DrivenProgram::start(const std::wstring& commandLine) {
    kill();
    letGo(info);
    failure.clear();
    bool started = startsAfterWinesHiccup(
        [&] {
            std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
            line.push_back(L'\0');
            STARTUPINFOW startup = {};
            startup.cb = sizeof(startup);
            return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &info) != FALSE;
        },
        "a wide command line");
    if (!started) {
        failure = "cannot start a wide command line, error " + std::to_string(GetLastError());
        info = {};
        return false;
    }
    return true;
}

// Fills info with a process handle but no thread handle, which letGo allows for. From then on the
// program is treated like a started one, so the destructor kills it too.
bool DrivenProgram::adopt(HWND window) {
    kill();
    letGo(info);
    failure.clear();
    GetWindowThreadProcessId(window, &info.dwProcessId);
    // The rights match later use: SYNCHRONIZE for the waits, the query right for the exit code,
    // and terminate for kill. A process id of 0, as for a window that is gone, skips the open and
    // counts as failure.
    info.hProcess = info.dwProcessId ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                                                   FALSE, info.dwProcessId)
                                     : nullptr;
    if (!info.hProcess) {
        failure = "cannot open the program of window \"" + windowText(window) + "\"";
        info = {};
        return false;
    }
    return true;
}

bool DrivenProgram::running() const {
    // A wait of 0 ms only polls: a process handle is signalled once the process has ended, so a
    // timeout means it still runs. No exit code can be mistaken for "still active" this way.
    return info.hProcess && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

void DrivenProgram::kill() {
    if (running()) {
        TerminateProcess(info.hProcess, 99);
        // TerminateProcess only begins the end, so this waits for it to be complete. The handle
        // stays open, and the exit code can still be read afterwards.
        WaitForSingleObject(info.hProcess, kWaitExit);
    }
}

// exitCode may be null and is written only when the program ended within the time; after a kill
// the caller's value is unchanged.
bool DrivenProgram::waitForExit(DWORD timeoutMs, DWORD* exitCode) {
    if (!info.hProcess) {
        failure = "no program was started";
        return false;
    }
    if (WaitForSingleObject(info.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        failure = "the program did not end in time and was killed";
        kill();
        return false;
    }
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    if (exitCode) {
        *exitCode = code;
    }
    return true;
}

namespace {

// Carries one search through the LPARAM of EnumWindows. It points at the caller's predicate and
// list, which must outlive the enumeration.
struct WindowSearch {
    DWORD pid; // 0: any program
    const std::function<bool(HWND)>* match;
    HWND found;
    std::vector<HWND>* all; // collects every match when set
};

// Returning FALSE stops the enumeration at the first match. With all set it goes on through every
// window, and found ends up as the last match.
BOOL CALLBACK visitTopWindow(HWND w, LPARAM param) {
    WindowSearch* s = (WindowSearch*)param;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // The cheap tests come first, because match may send a message that waits for an answer. It
    // thus runs only on visible windows of the wanted program.
    if ((!s->pid || pid == s->pid) && IsWindowVisible(w) && (*s->match)(w)) {
        s->found = w;
        if (s->all) {
            s->all->push_back(w);
            return TRUE;
        }
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK collectChild(HWND w, LPARAM param) {
    ((std::vector<HWND>*)param)->push_back(w);
    return TRUE;
}

} // namespace

HWND DrivenProgram::waitForWindow(const std::function<bool(HWND)>& match, const std::string& what, DWORD timeoutMs) {
    if (!info.hProcess) {
        failure = "no program was started, so no " + what + " can appear";
        return nullptr;
    }
    DWORD started = GetTickCount();
    for (;;) {
        WindowSearch s = {info.dwProcessId, &match, nullptr, nullptr};
        // Searching before the running and time checks gives at least one look, even with a
        // timeout of 0.
        EnumWindows(visitTopWindow, (LPARAM)&s);
        if (s.found) {
            return s.found;
        }
        if (!running()) {
            DWORD code = 0;
            if (info.hProcess) {
                GetExitCodeProcess(info.hProcess, &code);
            }
            failure = "the program ended (exit code " + std::to_string(code) + ") without showing " + what;
            return nullptr;
        }
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms. The time is checked between searches, so a slow match can stretch the wait.
        if (GetTickCount() - started >= timeoutMs) {
            failure = "no " + what + " appeared in time; the program was killed";
            kill();
            return nullptr;
        }
        Sleep(50);
    }
}

// Unlike waitForWindow, this has no program to kill and no failure text to set; null is the only
// sign of a timeout.
HWND waitForAnyWindow(const std::function<bool(HWND)>& match, DWORD timeoutMs) {
    WindowSearch s = {0, &match, nullptr, nullptr};
    waitUntil(
        [&] {
            EnumWindows(visitTopWindow, (LPARAM)&s);
            return s.found != nullptr;
        },
        timeoutMs);
    return s.found;
}

std::vector<HWND> DrivenProgram::visibleWindows(const std::function<bool(HWND)>& match) const {
    std::vector<HWND> found;
    if (info.hProcess) {
        WindowSearch s = {info.dwProcessId, &match, nullptr, &found};
        EnumWindows(visitTopWindow, (LPARAM)&s);
    }
    return found;
}

HWND DrivenProgram::waitForCaption(const std::string& caption, DWORD timeoutMs) {
    // The caption must be equal in full, and message boxes are left out, so a box with the same
    // title as its page is not taken for the page.
    return waitForWindow([&](HWND w) { return windowText(w) == caption && !isMessageBox(w); },
                         "window \"" + caption + "\"", timeoutMs);
}

HWND DrivenProgram::waitForMessageBox(DWORD timeoutMs) {
    return waitForWindow(isMessageBox, "message box", timeoutMs);
}

bool DrivenProgram::waitForClose(HWND window, DWORD timeoutMs) {
    // A window that is merely hidden counts as closed too.
    if (waitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs)) {
        return true;
    }
    // The caption is read before kill, since the window goes away with its program.
    failure = "window \"" + windowText(window) + "\" did not close in time; the program was killed";
    kill();
    return false;
}

// The condition is tested before the clock, so it is tried at least once and a success on the last
// round still counts. The time spent in done itself is not cut short.
bool waitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD stepMs) {
    DWORD started = GetTickCount();
    for (;;) {
        if (done()) {
            return true;
        }
        if (GetTickCount() - started >= timeoutMs) {
            return false;
        }
        Sleep(stepMs);
    }
}

std::string className(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// The system carries WM_GETTEXT between processes, so a local buffer will do here, unlike in
// treeItemText.
bool askText(HWND window, std::string* text) {
    std::vector<char> buffer(1 << 16, '\0'); // the viewer's view answers with a screenful of lines
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, buffer.size(), (LPARAM)buffer.data(), SMTO_ABORTIFHUNG, kAnswerMs,
                             &copied)) {
        text->clear();
        return false;
    }
    // The count is capped to leave out the closing zero: with 65536 bytes, at most 65535
    // characters are taken.
    text->assign(buffer.data(), copied < buffer.size() ? copied : buffer.size() - 1);
    return true;
}

std::string windowText(HWND window) {
    std::string text;
    askText(window, &text);
    return text;
}

HWND control(HWND page, int id) {
    return GetDlgItem(page, id);
}

std::vector<HWND> childWindows(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(parent, collectChild, (LPARAM)&children);
    return children;
}

HWND childOfClass(HWND parent, const char* kind) {
    for (HWND child : childWindows(parent)) {
        if (className(child) == kind) {
            return child;
        }
    }
    return nullptr;
}

// True needs both an answer in time and a nonzero result, by which the control says it took the
// text.
bool setText(HWND edit, const std::string& text) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(edit, WM_SETTEXT, 0, (LPARAM)text.c_str(), SMTO_ABORTIFHUNG, kAnswerMs, &result) &&
           result;
}

bool typeText(HWND edit, const std::string& text) {
    if (!setText(edit, "")) {
        return false;
    }
    // The unsigned type keeps characters above 127 positive: 0xE9 is posted as 233, not as a
    // sign-extended negative value.
    for (unsigned char c : text) {
        PostMessageA(edit, WM_CHAR, c, 1);
    }
    // The characters are only queued so far, so the edit is polled until its whole text equals the
    // wanted one. An edit that alters or refuses a character makes this false.
    return waitUntil([&] { return windowText(edit) == text; }, kWaitShown);
}

std::wstring windowTextW(HWND window) {
    // Holds at most 8191 characters and the closing zero; longer texts come back cut.
    std::vector<wchar_t> text(8192, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), (LPARAM)text.data(), SMTO_ABORTIFHUNG, kAnswerMs,
                             &copied)) {
        return L"";
    }
    return std::wstring(text.data(), copied < text.size() ? copied : text.size() - 1);
}

bool typeWideText(HWND edit, const std::wstring& text) {
    if (!setText(edit, "")) {
        return false;
    }
    // Each UTF-16 unit is one message, so a character outside the basic plane arrives as two.
    for (wchar_t c : text) {
        PostMessageW(edit, WM_CHAR, c, 1);
    }
    return waitUntil([&] { return windowTextW(edit) == text; }, kWaitShown);
}

bool setChecked(HWND checkBox, bool checked) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(checkBox, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0, SMTO_ABORTIFHUNG,
                             kAnswerMs, &result)) {
        return false;
    }
    // BM_SETCHECK gives no useful result, so the state is read back. It also sends no click notice
    // to the dialog, which click would.
    return isChecked(checkBox) == checked;
}

bool isChecked(HWND checkBox) {
    // Stays 0 when the box does not answer, which reads as unchecked; so does the third,
    // indeterminate state.
    DWORD_PTR state = 0;
    SendMessageTimeoutA(checkBox, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &state);
    return state == BST_CHECKED;
}

void click(HWND button) {
    // The parent gets the command directly and the button sees no mouse input, so a check box does
    // not toggle from this.
    PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), (LPARAM)button);
}

void pressButton(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

void pressKey(HWND target, UINT vk) {
    // The low bits hold a repeat count of 1 and bits 16 to 23 the scan code. Key up also sets bit
    // 30 (was down) and bit 31 (released): with scan code 0x1C, down is 0x001C0001 and up is
    // 0xC01C0001.
    LPARAM scan = (LPARAM)MapVirtualKeyA(vk, MAPVK_VK_TO_VSC) << 16;
    PostMessageA(target, WM_KEYDOWN, vk, scan | 1);
    PostMessageA(target, WM_KEYUP, vk, scan | 1 | (1u << 30) | (1u << 31));
}

// GetFocus would tell only of the calling thread, so the focus is asked from the thread that owns
// the page. cbSize must be set or the call fails.
HWND focusedWindow(HWND page) {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(page, nullptr), &gui)) {
        return nullptr;
    }
    return gui.hwndFocus;
}

static HWND keyTarget(HWND page) {
    HWND focus = focusedWindow(page);
    // The focus may lie in another window of the same thread, or nowhere; the key then goes to the
    // page itself.
    return focus && (focus == page || IsChild(page, focus)) ? focus : page;
}

void pressEnter(HWND page) {
    pressKey(keyTarget(page), VK_RETURN);
}

void pressEscape(HWND page) {
    pressKey(keyTarget(page), VK_ESCAPE);
}

void closeWithCloseBox(HWND page) {
    PostMessageA(page, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void hover(HWND control) {
    RECT r = {};
    GetWindowRect(control, &r);
    int x = (r.left + r.right) / 2;
    int y = (r.top + r.bottom) / 2;
    // Come in from just outside the control, so that the pointer moves over
    // it even when it was already there.
    SetCursorPos(r.left > 2 ? r.left - 2 : r.right + 2, y);
    // Gives the first position time to be noticed before the pointer moves in.
    Sleep(50);
    SetCursorPos(x, y);
}

// Ordinary dialogs share the class #32770, so the text control is what tells a message box from
// them.
bool isMessageBox(HWND window) {
    if (className(window) != "#32770") {
        return false;
    }
    HWND text = GetDlgItem(window, 0xFFFF);
    return text && className(text) == "Static";
}

MessageBoxContents readMessageBox(HWND box) {
    MessageBoxContents contents = {};
    contents.caption = windowText(box);
    contents.text = windowText(GetDlgItem(box, 0xFFFF));
    contents.owner = GetWindow(box, GW_OWNER);
    for (HWND child : childWindows(box)) {
        if (!IsWindowVisible(child)) {
            continue;
        }
        std::string kind = className(child);
        LONG style = GetWindowLongA(child, GWL_STYLE);
        if (kind == "Button") {
            // Ids are kept in enumeration order, hidden buttons having been skipped above.
            contents.buttons.push_back(GetDlgCtrlID(child));
        } else if (kind == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
            // The box keeps its icon control; it holds an icon only when shown with one.
            DWORD_PTR icon = 0;
            SendMessageTimeoutA(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &icon);
            if (icon) {
                contents.icon = true;
            }
        }
    }
    return contents;
}

bool hasOnlyOkButton(const MessageBoxContents& box) {
    return box.buttons.size() == 1 && box.buttons[0] == IDOK;
}

void pressOk(HWND box) {
    pressButton(box, IDOK);
}

// TVM_GETITEMA is not carried between processes, so both the request and its text buffer must lie
// in the tree's own process. That needs a handle with rights to allocate, read and write memory
// there, and the same pointer size in both programs. Any failure gives an empty text.
std::string treeItemText(HANDLE process, HWND tree, HTREEITEM item) {
    const SIZE_T textSize = 1024;
    unsigned char* remote =
        (unsigned char*)VirtualAllocEx(process, nullptr, sizeof(TVITEMA) + textSize, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) {
        return "";
    }
    TVITEMA request = {};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    // This is an address in the other process, just behind the request, and must not be followed
    // here.
    request.pszText = (LPSTR)(remote + sizeof(TVITEMA));
    request.cchTextMax = textSize;
    // The extra byte stays zero and ends the text even if all 1024 bytes are filled.
    std::vector<char> text(textSize + 1, '\0');
    DWORD_PTR found = 0;
    if (WriteProcessMemory(process, remote, &request, sizeof(request), nullptr) &&
        SendMessageTimeoutA(tree, TVM_GETITEMA, 0, (LPARAM)remote, SMTO_ABORTIFHUNG, kAnswerMs, &found) && found) {
        ReadProcessMemory(process, remote + sizeof(TVITEMA), text.data(), textSize, nullptr);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return text.data();
}

// Null stands both for "no such item" and for no answer, so loops over the items end in either
// case.
static HTREEITEM nextTreeItem(HWND tree, UINT relation, HTREEITEM from) {
    DWORD_PTR item = 0;
    SendMessageTimeoutA(tree, TVM_GETNEXTITEM, relation, (LPARAM)from, SMTO_ABORTIFHUNG, kAnswerMs, &item);
    return (HTREEITEM)item;
}

HTREEITEM treeRoot(HWND tree) {
    return nextTreeItem(tree, TVGN_ROOT, nullptr);
}

HTREEITEM findTreeChild(HANDLE process, HWND tree, HTREEITEM parent,
                        const std::function<bool(const std::string&)>& match) {
    DWORD_PTR ignored = 0;
    // Children may be added only on expansion, so this must come before the walk. Its result is
    // not checked: a failed expansion shows as no matching child.
    SendMessageTimeoutA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)parent, SMTO_ABORTIFHUNG, kWaitShown, &ignored);
    for (HTREEITEM child = nextTreeItem(tree, TVGN_CHILD, parent); child;
         child = nextTreeItem(tree, TVGN_NEXT, child)) {
        if (match(treeItemText(process, tree, child))) {
            return child;
        }
    }
    return nullptr;
}

bool selectTreeItem(HWND tree, HTREEITEM item) {
    DWORD_PTR done = 0;
    // The program can refuse a selection change, so the selected item is read back and compared.
    return SendMessageTimeoutA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item, SMTO_ABORTIFHUNG, kAnswerMs, &done) &&
           done && nextTreeItem(tree, TVGN_CARET, nullptr) == item;
}

// Expects an absolute path: /tmp/a/b.exe becomes Z:\tmp\a\b.exe. Without the leading slash the
// result would be relative to the current folder of Z:.
std::string wineHostPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}
