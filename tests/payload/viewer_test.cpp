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

#include "driver.h"
#include "scratch.h"
#include "viewercommands.h"
#include "viewerexe.h"

namespace {

const DWORD kPatienceMs = 60000; // for a window to appear; never a measure of speed
const UINT kAnswerMs = 20000;    // for a window to answer a message

std::string viewerPath() {
    return wineHostPath(OV_OVIEW_EXE);
}

// What the view shows: the lines on screen. A view that does not answer
// fails the test.
std::string shownIn(HWND view) {
    std::string text;
    // EXPECT rather than ASSERT, because the ASSERT macros can only return from a void function.
    // On failure the caller gets whatever askText left in the text, and the test goes on to its
    // end.
    EXPECT_TRUE(askText(view, &text)) << "the view did not answer WM_GETTEXT";
    return text;
}

// Cuts at CR LF and keeps what follows the last break as a row of its own. The result has at least
// one row, even for empty text, so callers may take [0] or back() without a check. "a\r\nb" gives
// two rows, "a\r\n" gives "a" and an empty one.
std::vector<std::string> splitRows(const std::string& text) {
    std::vector<std::string> rows;
    size_t start = 0;
    for (;;) {
        size_t end = text.find("\r\n", start);
        // With no break left, end is npos and end - start is a count beyond the text, which substr
        // cuts to the rest of the string.
        rows.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return rows;
        }
        start = end + 2;
    }
}

// One viewer process, its main window and the view inside it; a viewer that
// a test leaves running is ended with the test.
struct Viewer : testing::Test {
    // The handles stay null until waitForMain fills them in, and it replaces them for each
    // process, so one test may run several viewers in turn as long as it closes one before it
    // starts the next.
    DrivenProgram viewer;
    HWND main = nullptr;
    HWND view = nullptr;
    std::string folder = freshScratchPath("viewer"); // the test's files

    // A failed assertion here keeps the test body from running. CreateDirectoryA also fails when
    // the folder exists, so a test cannot start on files left by another.
    void SetUp() override { ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder; }

    // GoogleTest calls this even when an assertion ended the test body early, so a viewer that
    // never reached close() is ended here too.
    void TearDown() override {
        viewer.kill(); // it may hold a file of the folder open
        removeTree(folder);
    }

    // Only the program path is quoted here; a caller whose argument holds blanks must quote it
    // itself. A failed ASSERT returns from this method alone, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void start(const std::string& arguments, const std::string& exe = viewerPath()) {
        ASSERT_TRUE(viewer.start("\"" + exe + "\" " + arguments)) << viewer.failure;
    }

    void waitForMain() {
        main = viewer.waitForWindow([](HWND w) { return className(w) == OV_MAIN_CLASS; }, "main window", kPatienceMs);
        ASSERT_TRUE(main) << viewer.failure;
        // FindWindowExA searches direct children only, so the view must be an immediate child of
        // the main window.
        view = FindWindowExA(main, nullptr, OV_VIEW_CLASS, nullptr);
        ASSERT_TRUE(view) << "no view in the main window";
    }

    // For a viewer expected to come up without a message box. A test that has to answer a box
    // first calls start and waitForMain itself, with the answer in between.
    void open(const std::string& arguments, const std::string& exe = viewerPath()) {
        ASSERT_NO_FATAL_FAILURE(start(arguments, exe));
        ASSERT_NO_FATAL_FAILURE(waitForMain());
    }

    // A message box: its text, then OK pressed.
    std::string answerBox(const std::string& caption) {
        // Both the kind of window and its caption must match, so a box with another title is not
        // answered by mistake but ends in a timeout with a failure.
        HWND box = viewer.waitForWindow([&](HWND w) { return isMessageBox(w) && windowText(w) == caption; },
                                        "box \"" + caption + "\"", kPatienceMs);
        if (!box) {
            ADD_FAILURE() << viewer.failure;
            return "";
        }
        // The text has to be read before OK is pressed, since the box is gone afterwards.
        std::string text = readMessageBox(box).text;
        pressOk(box);
        return text;
    }

    // Closes the main window as the close box does; the exit code.
    DWORD close() {
        // Posted, not sent, so the test does not hang inside a viewer that is slow to close;
        // waitForExit then limits the wait.
        PostMessageA(main, WM_CLOSE, 0, 0);
        // A start value other than 0, so that a code left unset by a failed wait does not look
        // like a normal exit to callers that compare with 0.
        DWORD code = 12345;
        EXPECT_TRUE(viewer.waitForExit(kPatienceMs, &code)) << viewer.failure;
        return code;
    }

    // Has the viewer load a DLL, as any of its calls may: the low half of
    // the module address, 0 when it was not loaded.
    DWORD loadInside(const std::string& dll) {
        HANDLE process = viewer.info.hProcess;
        // The thread started below runs in the viewer and can read only the viewer's memory, so
        // the name is copied there first, with its terminating zero (size + 1).
        void* name = VirtualAllocEx(process, nullptr, dll.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!name || !WriteProcessMemory(process, name, dll.c_str(), dll.size() + 1, nullptr)) {
            ADD_FAILURE() << "cannot pass the name to the viewer: " << GetLastError();
            return 0;
        }
        // The system's own DLLs lie at the same address in every process.
        LPTHREAD_START_ROUTINE load = (LPTHREAD_START_ROUTINE)(void*)GetProcAddress(
            GetModuleHandleA("kernel32.dll"), "LoadLibraryA");
        // LoadLibraryA takes one pointer and returns one value, so it can serve as the thread's
        // start routine: the name becomes its argument, and the module handle it returns becomes
        // the thread's exit code.
        HANDLE thread = CreateRemoteThread(process, nullptr, 0, load, name, 0, nullptr);
        DWORD module = 0;
        if (!thread) {
            ADD_FAILURE() << "no thread in the viewer: " << GetLastError();
        } else {
            // The wait must come before the exit code is read and before the name is freed,
            // because LoadLibraryA is still using the name until the thread ends.
            EXPECT_EQ(WaitForSingleObject(thread, kPatienceMs), WAIT_OBJECT_0);
            GetExitCodeThread(thread, &module);
            CloseHandle(thread);
        }
        VirtualFreeEx(process, name, 0, MEM_RELEASE);
        return module;
    }

    // Measures committed private memory, not the working set: pages of a file mapped for reading
    // do not count, while a copy of the file on the heap would. The memory test below depends on
    // this difference.
    SIZE_T privateBytes() {
        PROCESS_MEMORY_COUNTERS_EX counters = {};
        counters.cb = sizeof counters;
        EXPECT_TRUE(GetProcessMemoryInfo(viewer.info.hProcess, (PROCESS_MEMORY_COUNTERS*)&counters, sizeof counters));
        // Wine leaves PrivateUsage at 0 for another process; PagefileUsage
        // is the same commit charge on Windows.
        SIZE_T bytes = counters.PrivateUsage > counters.PagefileUsage ? counters.PrivateUsage : counters.PagefileUsage;
        EXPECT_GT(bytes, 0u) << "no memory figure for the viewer";
        return bytes;
    }
};

// Sends a message and waits until the view has handled it.
void tell(HWND view, UINT msg, WPARAM wp, LPARAM lp = 0) {
    DWORD_PTR result = 0;
    // Only a timeout or a hung window fails here; the handler's own result is dropped. Because the
    // call returns after the handler has, shownIn right after it sees the effect.
    EXPECT_TRUE(SendMessageTimeoutA(view, msg, wp, lp, SMTO_ABORTIFHUNG, kAnswerMs, &result)) << "message " << msg;
}

// The system's wording for an error code, to be searched for in the viewer's message. It is empty
// when the system has no text for the code, which the caller has to rule out.
std::string systemReason(DWORD err) {
    char text[512] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0, text,
                             sizeof text, nullptr);
    // System messages end in a line break, which is cut off so that the reason is also found in
    // the middle of a longer text.
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) {
        n--;
    }
    return std::string(text, n);
}

}  // namespace

TEST_F(Viewer, ShowsATextFileAndScrolls) {
    std::string path = folder + "\\notes with blanks.txt";
    std::vector<std::string> lines;
    std::string content;
    for (int i = 1; i <= 300; i++) {
        char line[64];
        snprintf(line, sizeof line, "Line %03d of the notes", i);
        lines.push_back(line);
        // Odd lines end in CR LF and even ones in LF alone, so both kinds of break are met on the
        // first screen.
        content += line + std::string(i % 2 ? "\r\n" : "\n");
    }
    lines[4] = "Line 005\twith a tab";
    content.replace(content.find("Line 005 of the notes"), 21, "Line 005\twith a tab");
    std::string wide = "Line 003 is wide:";
    // Adds numbers until the line is at least 400 characters long. It ends at 403 with " 123", far
    // longer than the other lines, and so alone decides how far the view scrolls sideways.
    for (int i = 0; wide.size() < 400; i++) {
        wide += " " + std::to_string(i);
    }
    lines[2] = wide;
    content.replace(content.find("Line 003 of the notes"), 21, wide);
    writeFile(path, content);

    ASSERT_NO_FATAL_FAILURE(open("\"" + path + "\""));
    EXPECT_EQ(windowText(main), "notes with blanks.txt - Orvel View");

    std::vector<std::string> rows = splitRows(shownIn(view));
    ASSERT_GE(rows.size(), 10u) << "a screen of an 800 by 600 window";
    ASSERT_LT(rows.size(), 100u);
    EXPECT_EQ(rows[0], "Line 001 of the notes");
    EXPECT_EQ(rows[1], "Line 002 of the notes");
    EXPECT_EQ(rows[4], "Line 005        with a tab");
    // Starts after the two special lines: the wide one is checked when the view is scrolled
    // sideways, and the one with the tab is shown with blanks, unlike its entry in lines.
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
        EXPECT_EQ(length, shownIn(view).size());
    }

    auto topRow = [&]() { return splitRows(shownIn(view))[0]; };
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
    // A page may move by all rows shown or keep one of them in sight. From line index 1 with 30
    // rows shown, both 31 and 30 are accepted.
    EXPECT_TRUE(afterPage == 1 + (int)shown || afterPage == (int)shown) << afterPage << " after a page of " << shown;
    tell(view, WM_KEYDOWN, VK_PRIOR);
    EXPECT_EQ(topIndex(), 1);
    tell(view, WM_KEYDOWN, VK_UP);
    // The first Up goes from 1 back to 0; this second one has nowhere to go and must leave the
    // view where it is.
    tell(view, WM_KEYDOWN, VK_UP);
    EXPECT_EQ(topIndex(), 0) << "no scrolling above the first line";

    tell(view, WM_KEYDOWN, VK_END);
    rows = splitRows(shownIn(view));
    EXPECT_EQ(rows.back(), lines.back()) << "End shows the last line";
    tell(view, WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(splitRows(shownIn(view)).back(), lines.back()) << "no scrolling past the end";
    tell(view, WM_KEYDOWN, VK_HOME);
    EXPECT_EQ(topIndex(), 0);

    // The step of one wheel notch is a user setting, so it is asked for; 3 remains if the query
    // fails.
    UINT wheelLines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0);
    // The wheel distance is the signed high word of wParam, and a negative one scrolls down. The
    // cast to WORD keeps just its 16 bits.
    tell(view, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(-WHEEL_DELTA)));
    EXPECT_EQ(topIndex(), (int)wheelLines) << "one notch down";
    tell(view, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA));
    EXPECT_EQ(topIndex(), 0) << "one notch up";

    tell(view, WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(topIndex(), 1);
    tell(view, WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(splitRows(shownIn(view)).back(), lines.back());
    tell(view, WM_VSCROLL, SB_TOP);
    EXPECT_EQ(topIndex(), 0);

    tell(view, WM_KEYDOWN, VK_RIGHT);
    tell(view, WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(topRow(), "ne 001 of the notes") << "two columns to the right";
    tell(view, WM_HSCROLL, SB_LINELEFT);
    EXPECT_EQ(topRow(), "ine 001 of the notes");
    tell(view, WM_KEYDOWN, VK_LEFT);
    // The view is one column to the right at this point, so the first Left reaches column 0 and
    // the second must do nothing.
    tell(view, WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(topRow(), "Line 001 of the notes") << "no scrolling left of the first column";
    tell(view, WM_HSCROLL, SB_RIGHT);
    rows = splitRows(shownIn(view));
    EXPECT_EQ(rows[0], "") << "the short line is left of the view";
    ASSERT_GT(rows[2].size(), 10u);
    EXPECT_LT(rows[2].size(), wide.size());
    // At the right end the row must equal a tail of the wide line of its own length: a row of 100
    // characters is compared with the characters from 303 to 402.
    EXPECT_EQ(wide.substr(wide.size() - rows[2].size()), rows[2]) << "the end of the widest line";
    tell(view, WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(splitRows(shownIn(view))[2], rows[2]) << "no scrolling past the widest line";

    EXPECT_EQ(close(), 0u);
}

TEST_F(Viewer, ShowsAFileWithZeroBytesAsHexDump) {
    std::string path = folder + "\\data.bin";
    std::string content;
    for (int i = 0; i < 40; i++) {
        // Bytes 0 to 31 are control codes and the last eight are the letters A to H, so 40 bytes
        // fill two rows of 16 and half of a third.
        content += (char)(i < 32 ? i : 'A' + i - 32);
    }
    // One printable byte among control codes, at offset 17, shows that the text column lines up
    // with the hex column: it is the second byte of the second row in both.
    content[17] = '~';
    writeFile(path, content);

    ASSERT_NO_FATAL_FAILURE(open(path));
    EXPECT_EQ(windowText(main), "data.bin - Orvel View");
    std::vector<std::string> rows = splitRows(shownIn(view));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "00000000  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  ................");
    EXPECT_EQ(rows[1], "00000010  10 7E 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F  .~..............");
    EXPECT_EQ(rows[2], "00000020  41 42 43 44 45 46 47 48                          ABCDEFGH");
    EXPECT_EQ(close(), 0u);
}

TEST_F(Viewer, NamesAFileItCannotOpenAndWhy) {
    std::string path = folder + "\\missing.txt";

    // Not open(): the box appears before the main window does and has to be answered first.
    ASSERT_NO_FATAL_FAILURE(start("\"" + path + "\""));
    std::string text = answerBox("Orvel View");
    EXPECT_NE(text.find("\"" + path + "\""), std::string::npos) << text;
    std::string reason = systemReason(ERROR_FILE_NOT_FOUND);
    // An empty reason would be found in any text, and the check below would then prove nothing.
    ASSERT_FALSE(reason.empty());
    EXPECT_NE(text.find(reason), std::string::npos) << text;

    ASSERT_NO_FATAL_FAILURE(waitForMain());
    EXPECT_EQ(windowText(main), "Orvel View") << "no file is shown";
    EXPECT_EQ(shownIn(view), "");
    EXPECT_EQ(close(), 0u);
}

TEST_F(Viewer, ShowsAnEmptyFile) {
    std::string path = folder + "\\empty.txt";
    writeFile(path, "");

    ASSERT_NO_FATAL_FAILURE(open(path));
    EXPECT_EQ(windowText(main), "empty.txt - Orvel View");
    EXPECT_EQ(shownIn(view), "");
    // End and Page Down have no line to go to here; the view must stay empty and still answer.
    tell(view, WM_KEYDOWN, VK_END);
    tell(view, WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(shownIn(view), "");
    EXPECT_EQ(close(), 0u);
}

TEST_F(Viewer, AboutShowsTheStampedVersion) {
    ASSERT_NO_FATAL_FAILURE(open(""));
    EXPECT_EQ(windowText(main), "Orvel View");
    // Posted, because a sent message would not return until the About box is closed, and it is
    // this test that closes it.
    PostMessageA(main, WM_COMMAND, kCmdAbout, 0);
    std::string text = answerBox("About Orvel View");
    EXPECT_NE(text.find("Version 1.5.8"), std::string::npos) << text;
    EXPECT_EQ(close(), 0u);
}

TEST_F(Viewer, OpensAFileChosenInTheOpenDialog) {
    std::string path = folder + "\\chosen.txt";
    writeFile(path, "chosen first\r\nchosen second\r\n");

    ASSERT_NO_FATAL_FAILURE(open(""));
    PostMessageA(main, WM_COMMAND, kCmdOpen, 0);
    HWND dialog = viewer.waitForCaption("Open", kPatienceMs);
    ASSERT_TRUE(dialog) << viewer.failure;
    // The file name box of the standard dialog (an edit inside the combo box
    // cmb13), then its OK button.
    HWND nameBox = control(dialog, 0x47C);
    ASSERT_NE(nameBox, nullptr);
    HWND nameEdit = childOfClass(nameBox, "Edit");
    ASSERT_NE(nameEdit, nullptr);
    ASSERT_TRUE(setText(nameEdit, path));
    pressOk(dialog);

    // The file is loaded after the dialog closes, so the title is polled until it names the file;
    // only then is the view read.
    EXPECT_TRUE(waitUntil([&] { return windowText(main) == "chosen.txt - Orvel View"; }, kPatienceMs))
        << windowText(main);
    // The final break ends the second line and starts no third one, so the text shown has one
    // break fewer than the file.
    EXPECT_EQ(shownIn(view), "chosen first\r\nchosen second");
    EXPECT_EQ(close(), 0u);
}

// File names the code page (1252 here) cannot hold, and an emoji that no
// 8-bit code page holds: the viewer reads its command line, opens the file,
// works its open dialog and shows its title in wide text.
TEST_F(Viewer, OpensFilesWhoseNamesNoCodePageHolds) {
    const std::wstring names[] = {
        L"\u043e\u0442\u0447\u0451\u0442.txt",    // отчёт.txt
        L"notes \xD83D\xDCC4.txt",                  // an emoji beyond the 16-bit range
    };
    // Widens each char by itself, which gives the right path only as long as the folder and the
    // program path are plain ASCII.
    const std::wstring wideFolder(folder.begin(), folder.end());
    const std::string exePath = viewerPath();
    const std::wstring exe(exePath.begin(), exePath.end());
    for (const std::wstring& name : names) {
        SCOPED_TRACE(testing::Message() << "case " << (&name - names));
        std::wstring path = wideFolder + L"\\" + name;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(h, "first\r\nsecond\r\n", 15, &written, nullptr));
        // The file was opened without sharing, so the viewer could not open it while this handle
        // is still there.
        CloseHandle(h);

        // Uses the wide form of start, as the fixture's open() takes a narrow string that could
        // not carry this name.
        ASSERT_TRUE(viewer.start(L"\"" + exe + L"\" \"" + path + L"\"")) << viewer.failure;
        ASSERT_NO_FATAL_FAILURE(waitForMain());
        EXPECT_TRUE(waitUntil([&] { return windowTextW(main) == name + L" - Orvel View"; }, kPatienceMs))
            << "the title names the file";
        EXPECT_EQ(shownIn(view), "first\r\nsecond");
        EXPECT_EQ(close(), 0u);

        // The same file through the open dialog.
        ASSERT_NO_FATAL_FAILURE(open(""));
        PostMessageA(main, WM_COMMAND, kCmdOpen, 0);
        HWND dialog = viewer.waitForCaption("Open", kPatienceMs);
        ASSERT_TRUE(dialog) << viewer.failure;
        HWND nameEdit = childOfClass(control(dialog, 0x47C), "Edit");
        ASSERT_NE(nameEdit, nullptr);
        DWORD_PTR ignored = 0;
        // Must be the wide call: SendMessageTimeoutA would treat the path as text of the code page
        // and lose the characters this test is about.
        ASSERT_TRUE(SendMessageTimeoutW(nameEdit, WM_SETTEXT, 0, (LPARAM)path.c_str(), SMTO_ABORTIFHUNG, kAnswerMs,
                                        &ignored));
        pressOk(dialog);
        EXPECT_TRUE(waitUntil([&] { return windowTextW(main) == name + L" - Orvel View"; }, kPatienceMs));
        EXPECT_EQ(shownIn(view), "first\r\nsecond");
        EXPECT_EQ(close(), 0u);
        DeleteFileW(path.c_str());
    }
}

TEST_F(Viewer, ShowsALargeFileAtOnceWithLittleMemory) {
    std::string path = folder + "\\large.log";
    const int64_t target = 40LL * 1024 * 1024;
    std::string content;
    content.reserve((size_t)target + 100);
    int count = 0;
    char line[96];
    // Each line takes 53 bytes with its LF, so the loop stops after 791379 lines, less than one
    // line past the target; the 100 bytes reserved on top cover that.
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

    ASSERT_NO_FATAL_FAILURE(open(path));
    std::vector<std::string> rows = splitRows(shownIn(view));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "00000000 the quick brown fox jumps over the lazy dog");
    EXPECT_EQ(rows[1], "00000001 the quick brown fox jumps over the lazy dog");
    // Half the file is about 20 MiB. A viewer that read the whole file into its own memory would
    // go over this limit.
    EXPECT_LT(privateBytes(), (SIZE_T)(size / 2)) << "while the file is indexed";

    // End follows the end while the index still grows, and gets there.
    tell(view, WM_KEYDOWN, VK_END);
    // The result is not checked here: after a timeout the comparisons below fail and print the
    // rows really shown.
    waitUntil([&] { return splitRows(shownIn(view)).back() == last; }, kPatienceMs);
    rows = splitRows(shownIn(view));
    EXPECT_EQ(rows.back(), last);
    for (size_t i = 0; i < rows.size(); i++) {
        // The rows at the end count up to count - 1. With 30 rows shown, row 0 holds number 791349
        // and row 29 holds 791378.
        snprintf(line, sizeof line, "%08d the quick brown fox jumps over the lazy dog", count - (int)rows.size() + (int)i);
        EXPECT_EQ(rows[i], line) << "row " << i << " at the end";
    }
    EXPECT_LT(privateBytes(), (SIZE_T)(size / 2)) << "with the whole file indexed";

    tell(view, WM_KEYDOWN, VK_HOME);
    EXPECT_EQ(splitRows(shownIn(view))[0], "00000000 the quick brown fox jumps over the lazy dog");
    EXPECT_EQ(close(), 0u);
}

TEST_F(Viewer, LoadsNoDllByNameFromItsOwnFolder) {
    // Users may add files beside the installed viewer: a DLL named like one
    // the viewer asks for must not be loaded in place of the system's.
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    // Takes the folder of the test program, up to and including its last backslash, as the place
    // where the DLL to plant lies.
    std::string planted = std::string(self, strrchr(self, '\\') + 1) + "ovplanted.dll";
    // The viewer runs from a copy, so that its own folder, where Windows looks for a DLL by
    // default, is the scratch folder with the planted DLL in it.
    ASSERT_TRUE(CopyFileA(viewerPath().c_str(), (folder + "\\oview.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(planted.c_str(), (folder + "\\ovplanted.dll").c_str(), FALSE)) << planted;

    ASSERT_NO_FATAL_FAILURE(open("", folder + "\\oview.exe"));
    // Has to come before the load by full path: once a DLL of that name is in the process,
    // LoadLibraryA returns it for the bare name as well, wherever it came from.
    EXPECT_EQ(loadInside("ovplanted.dll"), 0u) << "loaded by name from the viewer's folder";
    // The counter-check: the DLL can be loaded, so the 0 above came from the search for the name
    // and not from a broken file.
    EXPECT_NE(loadInside(folder + "\\ovplanted.dll"), 0u) << "the DLL itself loads when named in full";
    EXPECT_EQ(close(), 0u);
}
