// The built viewer, driven from outside as a user would: it runs as its own
// process under Wine; the tests find its windows, read back what the view
// shows (WM_GETTEXT on the view), press keys, answer its message boxes and
// close it.
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <string.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch.h"
#include "viewercommands.h"
#include "viewerexe.h"

namespace {

const DWORD kPatienceMs = 60000;   // for a window to appear; never a measure of speed
const UINT kAnswerMs = 20000;      // for a window to answer a message

std::string viewerPath() {
    std::string path = "Z:" OV_OVIEW_EXE;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

struct Found {
    DWORD pid;
    const char* className;
    std::vector<HWND> windows;
};

BOOL CALLBACK collect(HWND hwnd, LPARAM lp) {
    Found* found = (Found*)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (pid == found->pid && IsWindowVisible(hwnd) && strcmp(cls, found->className) == 0) {
        found->windows.push_back(hwnd);
    }
    return TRUE;
}

std::string windowTitle(HWND hwnd) {
    char text[1024] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Asks the window for its text, as another program must: by message.
std::string askText(HWND hwnd) {
    static char text[1 << 16];
    DWORD_PTR length = 0;
    text[0] = '\0';
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, kAnswerMs, &length)) {
        ADD_FAILURE() << "the window did not answer WM_GETTEXT";
        return "";
    }
    return std::string(text, strnlen(text, sizeof text));
}

std::vector<std::string> splitRows(const std::string& text) {
    std::vector<std::string> rows;
    size_t start = 0;
    for (;;) {
        size_t end = text.find("\r\n", start);
        rows.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return rows;
        }
        start = end + 2;
    }
}

// One viewer process; one that a test leaves running is ended at scope end.
struct Viewer {
    PROCESS_INFORMATION pi = {};

    explicit Viewer(const std::string& arguments, const std::string& exe = viewerPath()) {
        std::string commandLine = "\"" + exe + "\" " + arguments;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        EXPECT_TRUE(CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            << exe << ": " << GetLastError();
    }

    ~Viewer() {
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(pi.hProcess, 99);
                WaitForSingleObject(pi.hProcess, kPatienceMs);
            }
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }

    // The first visible top-level window of this process with the class (and
    // the caption, when given), or null after waiting for it in vain.
    HWND waitWindow(const char* className, const char* caption = nullptr) {
        DWORD start = GetTickCount();
        while (pi.hProcess && GetTickCount() - start < kPatienceMs) {
            Found found = {pi.dwProcessId, className, {}};
            EnumWindows(collect, (LPARAM)&found);
            for (HWND hwnd : found.windows) {
                if (!caption || windowTitle(hwnd) == caption) {
                    return hwnd;
                }
            }
            if (WaitForSingleObject(pi.hProcess, 50) != WAIT_TIMEOUT) {
                break;   // ended before showing it
            }
        }
        ADD_FAILURE() << "no window of class " << className << (caption ? std::string(" named ") + caption : "");
        return nullptr;
    }

    HWND mainWindow() { return waitWindow(OV_MAIN_CLASS); }

    // A message box: its text, then OK pressed.
    std::string answerBox(const char* caption) {
        HWND box = waitWindow("#32770", caption);
        if (!box) {
            return "";
        }
        std::string text = askText(GetDlgItem(box, 0xFFFF));
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return text;
    }

    // Closes the main window as the close box does; the exit code.
    DWORD close(HWND main) {
        PostMessageA(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, kPatienceMs), WAIT_OBJECT_0) << "the viewer did not end";
        DWORD code = 12345;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }

    // Has the viewer load a DLL, as any of its calls may: the low half of
    // the module address, 0 when it was not loaded.
    DWORD loadInside(const std::string& dll) {
        void* name = VirtualAllocEx(pi.hProcess, nullptr, dll.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!name || !WriteProcessMemory(pi.hProcess, name, dll.c_str(), dll.size() + 1, nullptr)) {
            ADD_FAILURE() << "cannot pass the name to the viewer: " << GetLastError();
            return 0;
        }
        // The system's own DLLs lie at the same address in every process.
        LPTHREAD_START_ROUTINE load = (LPTHREAD_START_ROUTINE)(void*)GetProcAddress(
            GetModuleHandleA("kernel32.dll"), "LoadLibraryA");
        HANDLE thread = CreateRemoteThread(pi.hProcess, nullptr, 0, load, name, 0, nullptr);
        DWORD module = 0;
        if (!thread) {
            ADD_FAILURE() << "no thread in the viewer: " << GetLastError();
        } else {
            EXPECT_EQ(WaitForSingleObject(thread, kPatienceMs), WAIT_OBJECT_0);
            GetExitCodeThread(thread, &module);
            CloseHandle(thread);
        }
        VirtualFreeEx(pi.hProcess, name, 0, MEM_RELEASE);
        return module;
    }

    SIZE_T privateBytes() {
        PROCESS_MEMORY_COUNTERS_EX counters = {};
        counters.cb = sizeof counters;
        EXPECT_TRUE(GetProcessMemoryInfo(pi.hProcess, (PROCESS_MEMORY_COUNTERS*)&counters, sizeof counters));
        // Wine leaves PrivateUsage at 0 for another process; PagefileUsage
        // is the same commit charge on Windows.
        SIZE_T bytes = counters.PrivateUsage > counters.PagefileUsage ? counters.PrivateUsage : counters.PagefileUsage;
        EXPECT_GT(bytes, 0u) << "no memory figure for the viewer";
        return bytes;
    }
};

HWND viewOf(HWND main) {
    HWND view = main ? FindWindowExA(main, nullptr, OV_VIEW_CLASS, nullptr) : nullptr;
    EXPECT_NE(view, nullptr);
    return view;
}

// Sends a message and waits until the view has handled it.
void tell(HWND view, UINT msg, WPARAM wp, LPARAM lp = 0) {
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutA(view, msg, wp, lp, SMTO_ABORTIFHUNG, kAnswerMs, &result)) << "message " << msg;
}

BOOL CALLBACK findEdit(HWND hwnd, LPARAM lp) {
    char cls[16] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (strcmp(cls, "Edit") == 0) {
        *(HWND*)lp = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The edit box somewhere inside a (nested) combo box.
HWND editInside(HWND box) {
    HWND edit = nullptr;
    if (box) {
        EnumChildWindows(box, findEdit, (LPARAM)&edit);
    }
    return edit;
}

std::string scratchFolder() {
    std::string folder = freshScratchPath("viewer");
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string systemReason(DWORD err) {
    char text[512] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0, text,
                             sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) {
        n--;
    }
    return std::string(text, n);
}

}  // namespace

TEST(Viewer, ShowsATextFileAndScrolls) {
    std::string folder = scratchFolder();
    std::string path = folder + "\\notes with blanks.txt";
    std::vector<std::string> lines;
    std::string content;
    for (int i = 1; i <= 300; i++) {
        char line[64];
        snprintf(line, sizeof line, "Line %03d of the notes", i);
        lines.push_back(line);
        content += line + std::string(i % 2 ? "\r\n" : "\n");
    }
    lines[4] = "Line 005\twith a tab";
    content.replace(content.find("Line 005 of the notes"), 21, "Line 005\twith a tab");
    std::string wide = "Line 003 is wide:";
    for (int i = 0; wide.size() < 400; i++) {
        wide += " " + std::to_string(i);
    }
    lines[2] = wide;
    content.replace(content.find("Line 003 of the notes"), 21, wide);
    writeFile(path, content);

    Viewer viewer("\"" + path + "\"");
    HWND main = viewer.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(windowTitle(main), "notes with blanks.txt - Orvel View");
    HWND view = viewOf(main);
    ASSERT_NE(view, nullptr);

    std::vector<std::string> rows = splitRows(askText(view));
    ASSERT_GE(rows.size(), 10u) << "a screen of an 800 by 600 window";
    ASSERT_LT(rows.size(), 100u);
    EXPECT_EQ(rows[0], "Line 001 of the notes");
    EXPECT_EQ(rows[1], "Line 002 of the notes");
    EXPECT_EQ(rows[4], "Line 005        with a tab");
    for (size_t i = 5; i < rows.size(); i++) {
        EXPECT_EQ(rows[i], lines[i]);
    }
    const size_t shown = rows.size();
    {
        char small[10];
        DWORD_PTR length = 0;
        ASSERT_TRUE(SendMessageTimeoutA(view, WM_GETTEXT, sizeof small, (LPARAM)small, SMTO_ABORTIFHUNG, kAnswerMs,
                                        &length));
        EXPECT_STREQ(small, "Line 001 ") << "cut to the buffer";
        ASSERT_TRUE(SendMessageTimeoutA(view, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &length));
        EXPECT_EQ(length, askText(view).size());
    }

    auto topRow = [&]() { return splitRows(askText(view))[0]; };
    auto topIndex = [&]() {
        std::string top = topRow();
        for (size_t i = 0; i < lines.size(); i++) {
            if (lines[i] == top) {
                return (int)i;
            }
        }
        ADD_FAILURE() << "unknown top row " << top;
        return -1;
    };

    tell(view, WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(topIndex(), 1);
    tell(view, WM_KEYDOWN, VK_NEXT);
    int afterPage = topIndex();
    EXPECT_TRUE(afterPage == 1 + (int)shown || afterPage == (int)shown) << afterPage << " after a page of " << shown;
    tell(view, WM_KEYDOWN, VK_PRIOR);
    EXPECT_EQ(topIndex(), 1);
    tell(view, WM_KEYDOWN, VK_UP);
    tell(view, WM_KEYDOWN, VK_UP);
    EXPECT_EQ(topIndex(), 0) << "no scrolling above the first line";

    tell(view, WM_KEYDOWN, VK_END);
    rows = splitRows(askText(view));
    EXPECT_EQ(rows.back(), lines.back()) << "End shows the last line";
    tell(view, WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(splitRows(askText(view)).back(), lines.back()) << "no scrolling past the end";
    tell(view, WM_KEYDOWN, VK_HOME);
    EXPECT_EQ(topIndex(), 0);

    UINT wheelLines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0);
    tell(view, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(-WHEEL_DELTA)));
    EXPECT_EQ(topIndex(), (int)wheelLines) << "one notch down";
    tell(view, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA));
    EXPECT_EQ(topIndex(), 0) << "one notch up";

    tell(view, WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(topIndex(), 1);
    tell(view, WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(splitRows(askText(view)).back(), lines.back());
    tell(view, WM_VSCROLL, SB_TOP);
    EXPECT_EQ(topIndex(), 0);

    tell(view, WM_KEYDOWN, VK_RIGHT);
    tell(view, WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(topRow(), "ne 001 of the notes") << "two columns to the right";
    tell(view, WM_HSCROLL, SB_LINELEFT);
    EXPECT_EQ(topRow(), "ine 001 of the notes");
    tell(view, WM_KEYDOWN, VK_LEFT);
    tell(view, WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(topRow(), "Line 001 of the notes") << "no scrolling left of the first column";
    tell(view, WM_HSCROLL, SB_RIGHT);
    rows = splitRows(askText(view));
    EXPECT_EQ(rows[0], "") << "the short line is left of the view";
    ASSERT_GT(rows[2].size(), 10u);
    EXPECT_LT(rows[2].size(), wide.size());
    EXPECT_EQ(wide.substr(wide.size() - rows[2].size()), rows[2]) << "the end of the widest line";
    tell(view, WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(splitRows(askText(view))[2], rows[2]) << "no scrolling past the widest line";

    EXPECT_EQ(viewer.close(main), 0u);
    removeTree(folder);
}

TEST(Viewer, ShowsAFileWithZeroBytesAsHexDump) {
    std::string folder = scratchFolder();
    std::string path = folder + "\\data.bin";
    std::string content;
    for (int i = 0; i < 40; i++) {
        content += (char)(i < 32 ? i : 'A' + i - 32);
    }
    content[17] = '~';
    writeFile(path, content);

    Viewer viewer(path);
    HWND main = viewer.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(windowTitle(main), "data.bin - Orvel View");
    HWND view = viewOf(main);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> rows = splitRows(askText(view));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "00000000  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  ................");
    EXPECT_EQ(rows[1], "00000010  10 7E 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F  .~..............");
    EXPECT_EQ(rows[2], "00000020  41 42 43 44 45 46 47 48                          ABCDEFGH");
    EXPECT_EQ(viewer.close(main), 0u);
    removeTree(folder);
}

TEST(Viewer, NamesAFileItCannotOpenAndWhy) {
    std::string folder = scratchFolder();
    std::string path = folder + "\\missing.txt";

    Viewer viewer("\"" + path + "\"");
    std::string text = viewer.answerBox("Orvel View");
    EXPECT_NE(text.find("\"" + path + "\""), std::string::npos) << text;
    std::string reason = systemReason(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(reason.empty());
    EXPECT_NE(text.find(reason), std::string::npos) << text;

    HWND main = viewer.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(windowTitle(main), "Orvel View") << "no file is shown";
    EXPECT_EQ(askText(viewOf(main)), "");
    EXPECT_EQ(viewer.close(main), 0u);
    removeTree(folder);
}

TEST(Viewer, ShowsAnEmptyFile) {
    std::string folder = scratchFolder();
    std::string path = folder + "\\empty.txt";
    writeFile(path, "");

    Viewer viewer(path);
    HWND main = viewer.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(windowTitle(main), "empty.txt - Orvel View");
    HWND view = viewOf(main);
    EXPECT_EQ(askText(view), "");
    tell(view, WM_KEYDOWN, VK_END);
    tell(view, WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(askText(view), "");
    EXPECT_EQ(viewer.close(main), 0u);
    removeTree(folder);
}

TEST(Viewer, AboutShowsTheStampedVersion) {
    Viewer viewer("");
    HWND main = viewer.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(windowTitle(main), "Orvel View");
    PostMessageA(main, WM_COMMAND, kCmdAbout, 0);
    std::string text = viewer.answerBox("About Orvel View");
    EXPECT_NE(text.find("Version 1.5.8"), std::string::npos) << text;
    EXPECT_EQ(viewer.close(main), 0u);
}

TEST(Viewer, OpensAFileChosenInTheOpenDialog) {
    std::string folder = scratchFolder();
    std::string path = folder + "\\chosen.txt";
    writeFile(path, "chosen first\r\nchosen second\r\n");

    Viewer viewer("");
    HWND main = viewer.mainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_COMMAND, kCmdOpen, 0);
    HWND dialog = viewer.waitWindow("#32770", "Open");
    ASSERT_NE(dialog, nullptr);
    // The file name box of the standard dialog, then its OK button.
    HWND nameEdit = editInside(GetDlgItem(dialog, 0x47C));   // cmb13
    ASSERT_NE(nameEdit, nullptr);
    tell(nameEdit, WM_SETTEXT, 0, (LPARAM)path.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);

    HWND view = viewOf(main);
    DWORD start = GetTickCount();
    while (windowTitle(main) != "chosen.txt - Orvel View" && GetTickCount() - start < kPatienceMs) {
        Sleep(50);
    }
    EXPECT_EQ(windowTitle(main), "chosen.txt - Orvel View");
    EXPECT_EQ(askText(view), "chosen first\r\nchosen second");
    EXPECT_EQ(viewer.close(main), 0u);
    removeTree(folder);
}

TEST(Viewer, ShowsALargeFileAtOnceWithLittleMemory) {
    std::string folder = scratchFolder();
    std::string path = folder + "\\large.log";
    const int64_t target = 40LL * 1024 * 1024;
    std::string content;
    content.reserve((size_t)target + 100);
    int count = 0;
    char line[96];
    while ((int64_t)content.size() < target) {
        int n = snprintf(line, sizeof line, "%08d the quick brown fox jumps over the lazy dog\n", count++);
        content.append(line, (size_t)n);
    }
    writeFile(path, content);
    const int64_t size = (int64_t)content.size();
    content.clear();
    content.shrink_to_fit();
    char last[64];
    snprintf(last, sizeof last, "%08d the quick brown fox jumps over the lazy dog", count - 1);

    Viewer viewer(path);
    HWND main = viewer.mainWindow();
    ASSERT_NE(main, nullptr);
    HWND view = viewOf(main);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> rows = splitRows(askText(view));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "00000000 the quick brown fox jumps over the lazy dog");
    EXPECT_EQ(rows[1], "00000001 the quick brown fox jumps over the lazy dog");
    EXPECT_LT(viewer.privateBytes(), (SIZE_T)(size / 2)) << "while the file is indexed";

    // End follows the end while the index still grows, and gets there.
    tell(view, WM_KEYDOWN, VK_END);
    DWORD start = GetTickCount();
    while (splitRows(askText(view)).back() != last && GetTickCount() - start < kPatienceMs) {
        Sleep(100);
    }
    rows = splitRows(askText(view));
    EXPECT_EQ(rows.back(), last);
    for (size_t i = 0; i < rows.size(); i++) {
        snprintf(line, sizeof line, "%08d the quick brown fox jumps over the lazy dog", count - (int)rows.size() + (int)i);
        EXPECT_EQ(rows[i], line) << "row " << i << " at the end";
    }
    EXPECT_LT(viewer.privateBytes(), (SIZE_T)(size / 2)) << "with the whole file indexed";

    tell(view, WM_KEYDOWN, VK_HOME);
    EXPECT_EQ(splitRows(askText(view))[0], "00000000 the quick brown fox jumps over the lazy dog");
    EXPECT_EQ(viewer.close(main), 0u);
    removeTree(folder);
}

TEST(Viewer, LoadsNoDllByNameFromItsOwnFolder) {
    // Users may add files beside the installed viewer: a DLL named like one
    // the viewer asks for must not be loaded in place of the system's.
    std::string folder = scratchFolder();
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string planted = std::string(self, strrchr(self, '\\') + 1) + "ovplanted.dll";
    ASSERT_TRUE(CopyFileA(viewerPath().c_str(), (folder + "\\oview.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(planted.c_str(), (folder + "\\ovplanted.dll").c_str(), FALSE)) << planted;

    Viewer viewer("", folder + "\\oview.exe");
    HWND main = viewer.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(viewer.loadInside("ovplanted.dll"), 0u) << "loaded by name from the viewer's folder";
    EXPECT_NE(viewer.loadInside(folder + "\\ovplanted.dll"), 0u) << "the DLL itself loads when named in full";
    EXPECT_EQ(viewer.close(main), 0u);
    removeTree(folder);
}
