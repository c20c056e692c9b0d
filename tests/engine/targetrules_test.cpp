#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "cases.h"
#include "installerstate.h"
#include "msgboxes.h"
#include "oscalls.h"
#include "override.h"
#include "report.h"
#include "scratch.h"
#include "targetrules.h"

namespace {

const char kDriveText[] = "Install path must start with a drive letter,\nfor example: C:\\ D:\\ E:\\\n";

// Spelled out here rather than taken from the installer, so a change of the wording there shows up
// as a failure.
std::string probeMessage(const std::string& folder) {
    return "Please make sure that the folder\n\n" + folder +
           "\n\ncan be written to. You may need administrator rights.\n\n"
           "On Windows XP: run the installer using \"Run As\" as Administrator.";
}

void expectOneBox(const MessageBoxRecorder& rec, const std::string& caption, const std::string& text) {
    // Must stop here when the count is wrong, because the lines below read boxes[0].
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].owner, nullptr);
    EXPECT_EQ(rec.boxes[0].caption, caption);
    EXPECT_EQ(rec.boxes[0].text, text);
    EXPECT_EQ(rec.boxes[0].type, (UINT)MB_OK);
}

void setTarget(const std::string& text) {
    // Strictly less, to leave a byte for the terminator. The buffer is cleared first, so nothing
    // of a longer text from the case before stays behind the new one.
    ASSERT_LT(text.size(), sizeof installerState.targetFolder);
    memset(installerState.targetFolder, 0, sizeof installerState.targetFolder);
    memcpy(installerState.targetFolder, text.data(), text.size());
}

} // namespace

// What the page does with the text of the folder field: complete it, then
// refuse anything that does not start with a drive letter.
TEST(TargetFolderText, CompletionAndDriveLetterRule) {
    struct Case {
        const char* typed;
        const char* completed;
        bool accepted;
    } cases[] = {
        {"d:", "d:\\ovdemo", true},          // bare drive keeps the case it was typed in
        {"Z:", "Z:\\ovdemo", true},
        {"E:\\", "E:\\ovdemo", true},        // drive root
        {"a:\\", "a:\\ovdemo", true},
        {"E:\\tools", "E:\\tools", true},
        {"c:\\app\\ovdemo\\", "c:\\app\\ovdemo\\", true}, // as typed: the installation strips it
        {"E:\\\\", "E:\\ovdemo", true},        // a drive root, once normalised
        {"\\\\server\\share\\ovdemo", "\\\\server\\share\\ovdemo", false},
        {"app\\ovdemo", "app\\ovdemo", false},
        {"\\app", "\\app", false},
        {"c:tools", "c:tools", false},
        {"c:/tools", "c:/tools", false},
        {"c:/", "c:/", false},
        {"", "", false},
        {"d", "d", false},
        {"1:", "1:", false},
        {"1:\\", "1:\\", false},
        {"\xC4:", "\xC4:", false},           // a letter of the code page, but no ASCII letter
        {"\xC4:\\x", "\xC4:\\x", false},
        {"@:", "@:", false},                 // the neighbours of A-Z and a-z
        {"[:\\", "[:\\", false},
        {"`:", "`:", false},
        {"{:\\", "{:\\", false},
    };
    for (const Case& c : cases) {
        MessageBoxRecorder rec;
        setTarget(c.typed);
        completeTargetFolder(installerState.targetFolder);
        EXPECT_STREQ(installerState.targetFolder, c.completed) << "typed: " << c.typed;
        EXPECT_EQ(startsWithDriveLetter(installerState.targetFolder), c.accepted) << "typed: " << c.typed;
        int result = checkDriveLetter();
        if (c.accepted) {
            EXPECT_EQ(result, 0) << "typed: " << c.typed;
            EXPECT_TRUE(rec.boxes.empty()) << "typed: " << c.typed;
        } else {
            EXPECT_EQ(result, 9) << "typed: " << c.typed;
            expectOneBox(rec, "Wrong Installation Path", kDriveText);
        }
    }
}

TEST(TargetFolderText, CompletionWritesOnlyTheTerminatedTail) {
    char folder[16];
    memset(folder, '#', sizeof folder);
    // Three bytes, so the terminator is copied too. The completed text has 9 characters and a
    // terminator, 10 bytes in all; bytes 10 to 15 must keep their '#', which shows that the rest
    // of the buffer is not padded or cleared.
    memcpy(folder, "d:", 3);
    completeTargetFolder(folder);
    EXPECT_STREQ(folder, "d:\\ovdemo");
    for (size_t i = strlen("d:\\ovdemo") + 1; i < sizeof folder; i++) {
        EXPECT_EQ(folder[i], '#') << "byte " << i;
    }
}

namespace {

// Watches the probe's file calls on the real file system.
std::vector<std::string> removedFolders;
std::vector<std::string> removedFiles;
std::vector<std::string> contentAtRemoval; // what each removed file held

BOOL WINAPI watchRemoveDirectory(LPCSTR path) {
    removedFolders.push_back(path);
    return osDefaults.removeDirectory(path);
}

int watchFileRemove(const char* path) {
    removedFiles.push_back(path);
    // Read before the removal, as the content is gone afterwards. The two lists grow together, so
    // contentAtRemoval[0] belongs to removedFiles[0].
    contentAtRemoval.push_back(readFile(path));
    return osDefaults.fileRemove(path);
}

int dropReport(int, const char*) {
    return 0;
}

// Ways for the probe to fail without a broken disk.
BOOL WINAPI refuseCreateDirectory(LPCSTR, LPSECURITY_ATTRIBUTES) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// The probe's file is created as a new file; other opens are left alone.
HANDLE WINAPI refuseCreate(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes,
                           DWORD disposition, DWORD flags, HANDLE templ) {
    if (disposition == CREATE_NEW) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return osDefaults.createFileW(path, access, share, attributes, disposition, flags, templ);
}

size_t writeShort(const void* data, size_t size, size_t count, FILE* f) {
    // Asks for one item fewer and returns that real count, so the caller sees a write that stopped
    // early, as on a full disk.
    return osDefaults.fileWrite(data, size, count - 1, f);
}

int closeFails(FILE* f) {
    // The file is truly closed before the failure is reported; an open handle could keep the probe
    // from deleting the file afterwards.
    osDefaults.fileClose(f);
    return EOF; // as when the buffered bytes find the disk full
}

// The buffered bytes find the disk full, and the close that follows says
// nothing of it, as Wine's C library does.
int flushFails(FILE* f) {
    osDefaults.fileFlush(f);
    return EOF;
}

struct ProbeTest : testing::Test {
    Override<decltype(os.removeDirectory)> rd{os.removeDirectory, watchRemoveDirectory};
    Override<decltype(os.fileRemove)> fr{os.fileRemove, watchFileRemove};
    Override<ErrorSinkFn> sink{errorSink, dropReport}; // as the installer sets it up
    std::string root = freshScratchPath("rules");
    MessageBoxRecorder rec;

    void SetUp() override {
        removedFolders.clear();
        removedFiles.clear();
        contentAtRemoval.clear();
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    }
    void TearDown() override {
        removeTree(root);
        // ProbeFailureTest types a bare drive, and its target lies outside root.
        removeTree("S:\\ovdemo");
    }

    // The probe file, eight random digits and ".exe", was written in full and
    // then deleted.
    void expectProbeFileWrittenAndGone(const std::string& folder) {
        ASSERT_EQ(removedFiles.size(), 1u);
        std::string probe = removedFiles[0];
        std::string prefix = folder + "\\";
        EXPECT_EQ(probe.compare(0, prefix.size(), prefix), 0) << probe;
        EXPECT_TRUE(isProbeFileName(probe.substr(prefix.size()))) << probe;
        EXPECT_EQ(contentAtRemoval[0], "[temporary]\r\n");
        EXPECT_FALSE(fileExists(probe));
    }
};

} // namespace

namespace {

// Typed with and without a trailing backslash: the probe uses the text as it stands.
struct NewFolderCase {
    const char* name;
    const char* typed; // below the test's folder
    // GoogleTest finds this by its argument type and prints the name in place of the raw bytes of
    // the struct.
    friend void PrintTo(const NewFolderCase& c, std::ostream* out) { *out << c.name; }
};

struct NewFolderProbeTest : ProbeTest, testing::WithParamInterface<NewFolderCase> {};

} // namespace

TEST_P(NewFolderProbeTest, IsCreatedProbedAndKeptForTheInstallation) {
    std::string target = root + GetParam().typed;
    // Neither made nor ovdemo exists, so the probe has to create two levels.
    setTarget(target);
    EXPECT_EQ(probeTargetFolder(), 0);
    EXPECT_TRUE(rec.boxes.empty());
    // The text is used unchanged, so with a trailing backslash the expected path is
    // \made\ovdemo\\oviewtmp.exe below root, with two backslashes; Windows takes them as one.
    expectProbeFileWrittenAndGone(target);
    EXPECT_TRUE(removedFolders.empty()) << "removed, another user could make it first";
    EXPECT_TRUE(folderExists(target));
}

INSTANTIATE_TEST_SUITE_P(Typed, NewFolderProbeTest,
                         testing::Values(NewFolderCase{"AsItIs", "\\made\\ovdemo"},
                                         NewFolderCase{"WithTrailingBackslash", "\\made\\ovdemo\\"}),
                         ByCaseName());

TEST_F(ProbeTest, ExistingFolderStaysWithItsFiles) {
    std::string target = root + "\\existing";
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    writeFile(target + "\\readme.txt", "keep me");
    setTarget(target);
    EXPECT_EQ(probeTargetFolder(), 0);
    EXPECT_TRUE(rec.boxes.empty());
    expectProbeFileWrittenAndGone(target);
    EXPECT_TRUE(removedFolders.empty());
    EXPECT_EQ(readFile(target + "\\readme.txt"), "keep me");
}

// Files others put in the folder, under any name the probe once took, never
// keep an installation out, and stay as they are.
TEST_F(ProbeTest, FilesOthersPutInTheFolderNeitherBlockItNorChange) {
    std::string target = root + "\\leftover";
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    std::vector<std::string> theirs = {"oviewtmp.exe"};
    for (int i = 1; i <= 9; i++) {
        theirs.push_back("oviewtmp" + std::to_string(i) + ".exe");
    }
    for (const std::string& name : theirs) {
        writeFile(target + "\\" + name, "someone's, longer than the probe's content");
    }
    setTarget(target);
    EXPECT_EQ(probeTargetFolder(), 0);
    EXPECT_TRUE(rec.boxes.empty());
    expectProbeFileWrittenAndGone(target);
    for (const std::string& name : theirs) {
        EXPECT_EQ(readFile(target + "\\" + name), "someone's, longer than the probe's content") << name;
    }
    EXPECT_EQ(namesIn(target).size(), theirs.size());
    EXPECT_TRUE(removedFolders.empty());
}

// The message shows the folder exactly as completed: typed with trailing
// backslashes, with one.
TEST_F(ProbeTest, ARefusalShowsTheFolderWithItsTrailingBackslash) {
    Override<decltype(os.createDirectory)> cd{os.createDirectory, refuseCreateDirectory};
    setTarget(root + "\\made\\\\");
    completeTargetFolder(installerState.targetFolder);
    EXPECT_EQ(probeTargetFolder(), 9);
    expectOneBox(rec, "Cannot write into Installation Path", probeMessage(root + "\\made\\"));
    EXPECT_FALSE(folderExists(root + "\\made"));
}

TEST_F(ProbeTest, TargetThatIsAFileIsRefusedAndLeftAlone) {
    std::string target = root + "\\notafolder";
    writeFile(target, "a file of the user's");
    setTarget(target);
    // The probe is called without checkDriveLetter, which would refuse a file as the target
    // earlier and with another text; the probe has to refuse by itself as well.
    EXPECT_EQ(probeTargetFolder(), 9);
    expectOneBox(rec, "Cannot write into Installation Path", probeMessage(target));
    EXPECT_EQ(readFile(target), "a file of the user's");
    EXPECT_TRUE(removedFolders.empty());
}

namespace {

// One call of the probe fails; the others are the real ones.
struct ProbeFailureCase {
    const char* name;
    // A null pointer leaves the real call in place; orReal makes that choice.
    decltype(os.createDirectory) createDirectory;
    decltype(os.createFileW) createFileW;
    decltype(os.fileWrite) fileWrite;
    decltype(os.fileFlush) fileFlush;
    decltype(os.fileClose) fileClose;
    bool folderMade; // by the probe, before it failed: it goes again
    friend void PrintTo(const ProbeFailureCase& c, std::ostream* out) { *out << c.name; }
};

// Each row breaks one step of the probe, in the order in which the steps run. folderMade is false
// just in the first, where no folder came into being, so there is none to remove. Flush and close
// have rows of their own, because either can be the only one to report that the disk is full.
const ProbeFailureCase kProbeFailures[] = {
    {"FolderNotCreated", refuseCreateDirectory, nullptr, nullptr, nullptr, nullptr, false},
    {"FileNotOpened", nullptr, refuseCreate, nullptr, nullptr, nullptr, true},
    {"ShortWrite", nullptr, nullptr, writeShort, nullptr, nullptr, true},
    {"FlushFailsAndCloseDoesNotSaySo", nullptr, nullptr, nullptr, flushFails, nullptr, true},
    {"CloseFails", nullptr, nullptr, nullptr, nullptr, closeFails, true},
};

struct ProbeFailureTest : ProbeTest, testing::WithParamInterface<ProbeFailureCase> {};

template <class Fn>
Fn orReal(Fn failing, Fn real) {
    return failing ? failing : real;
}

} // namespace

// Typed as a bare drive: the message names the completed folder.
TEST_P(ProbeFailureTest, IsRefusedWithTheCompletedFolder) {
    const ProbeFailureCase& c = GetParam();
    removeTree("S:\\ovdemo");
    Override<decltype(os.createDirectory)> cd{os.createDirectory, orReal(c.createDirectory, os.createDirectory)};
    Override<decltype(os.createFileW)> fo{os.createFileW, orReal(c.createFileW, os.createFileW)};
    Override<decltype(os.fileWrite)> fw{os.fileWrite, orReal(c.fileWrite, os.fileWrite)};
    Override<decltype(os.fileFlush)> ff{os.fileFlush, orReal(c.fileFlush, os.fileFlush)};
    Override<decltype(os.fileClose)> fc{os.fileClose, orReal(c.fileClose, os.fileClose)};

    setTarget("s:");
    completeTargetFolder(installerState.targetFolder);
    ASSERT_EQ(checkDriveLetter(), 0);
    EXPECT_EQ(probeTargetFolder(), 9);
    expectOneBox(rec, "Cannot write into Installation Path", probeMessage("s:\\ovdemo"));
    EXPECT_EQ(namesIn("S:\\ovdemo"), std::vector<std::string>{}) << "probe file left behind";
    // A refusal leaves no folder that the probe made.
    EXPECT_EQ(removedFolders, c.folderMade ? std::vector<std::string>{"s:\\ovdemo"} : std::vector<std::string>{});
    EXPECT_FALSE(folderExists("S:\\ovdemo"));
}

INSTANTIATE_TEST_SUITE_P(Calls, ProbeFailureTest, testing::ValuesIn(kProbeFailures), ByCaseName());

// Files count whatever the flag says; a folder counts only with acceptFolders, and a missing path
// never does.
TEST_F(ProbeTest, PathExistsForFilesFoldersAndMissingPaths) {
    writeFile(root + "\\file.txt", "x");
    struct Case {
        std::string path;
        bool acceptFolders;
        int expected;
    } cases[] = {
        {root + "\\file.txt", false, 1}, {root + "\\file.txt", true, 1},
        {root, false, 0},                {root, true, 1},
        {root + "\\missing", false, 0},  {root + "\\missing", true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathExists(c.path.c_str(), c.acceptFolders), c.expected)
            << c.path << " acceptFolders " << c.acceptFolders;
        // The uninstaller's wide paths get the same answer.
        std::wstring wide(c.path.begin(), c.path.end());
        EXPECT_EQ(pathExists(wide.c_str(), c.acceptFolders), c.expected)
            << "wide " << c.path << " acceptFolders " << c.acceptFolders;
    }
    EXPECT_EQ(pathExists(L"", true), 0);
}

// A reinstall while a program holds one of the two files it must replace:
// refused with a box naming that file, as the installation writes it.
TEST_F(ProbeTest, ProgramsHeldByARunningProgramAreRefusedByName) {
    std::string target = root + "\\installed";
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    writeFile(target + "\\oview.exe", "viewer");
    writeFile(target + "\\ovremove.exe", "uninstaller");
    struct Case {
        std::string typed;
        const char* held; // nullptr: nothing runs
        int expected;
    } cases[] = {
        {target, nullptr, 0},
        {root + "\\new", nullptr, 0},
        {target, "oview.exe", 9},
        {target + "\\\\", "ovremove.exe", 9}, // named as written: without the trailing backslashes
    };
    for (const Case& c : cases) {
        rec.boxes.clear();
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.held) {
            // Sharing for reading alone makes each attempt to open the file for writing or
            // deleting fail while this handle is open, much as with a running program.
            held = CreateFileA((target + "\\" + c.held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE) << c.held;
        }
        setTarget(c.typed);
        EXPECT_EQ(checkProgramsNotInUse(), c.expected) << c.typed;
        // Closed before the box is checked, so a failure does not leave the file held in the next
        // case or in TearDown.
        if (held != INVALID_HANDLE_VALUE) {
            CloseHandle(held);
        }
        if (c.expected == 0) {
            EXPECT_TRUE(rec.boxes.empty()) << c.typed;
            continue;
        }
        expectOneBox(rec, "Cannot write into Installation Path",
                     "The file\n\n" + target + "\\" + c.held +
                         "\n\nis in use by a running program.\n\nPlease close Orvel View Demo, then press the install "
                         "button again.");
    }
    // The check must only look: neither file may have been written to or removed while it was
    // tried.
    EXPECT_EQ(readFile(target + "\\oview.exe"), "viewer");
    EXPECT_EQ(readFile(target + "\\ovremove.exe"), "uninstaller");
}

// The folder as Windows resolves it, before every rule: completion, the
// probe, the installation, its records and its links all see this text.
TEST(TargetFolderText, NormalisedAsWindowsResolvesIt) {
    struct Case {
        const char* typed;
        const char* folder;
    } cases[] = {
        {"C:\\dot1\\ovdemo.", "C:\\dot1\\ovdemo"},
        {"C:\\dot2\\\\ovdemo", "C:\\dot2\\ovdemo"},
        {"C:\\dot3\\x\\..\\ovdemo", "C:\\dot3\\ovdemo"},
        {"C:\\\\", "C:\\ovdemo"},                      // completed once normalised
        {"C:\\.", "C:\\ovdemo"},
        {"C:\\..\\..", "C:\\ovdemo"},                  // nothing is above the root
        {"C:\\app/ovdemo/", "C:\\app\\ovdemo\\"},      // forward slashes after the drive; one trailing stays
        {"C:\\app\\ovdemo\\\\\\", "C:\\app\\ovdemo\\"},
        {"C:\\a.\\b..\\.\\c", "C:\\a\\b\\c"},
        {"C:\\a\\...\\b", "C:\\a\\...\\b"},            // dots only: left for the name rules
        {"C:\\new\\..\\app\\ovdemo", "C:\\app\\ovdemo"},
        {"C:\\app\\sp ", "C:\\app\\sp "},              // a blank stays, and is refused
        {"c:/app", "c:/app"},                          // refused by the drive-letter rule, as before
        {"\\\\server\\share\\..", "\\\\server\\share\\.."},
        {"C:", "C:\\ovdemo"},
    };
    for (const Case& c : cases) {
        char folder[64];
        copyBounded(folder, c.typed, sizeof folder);
        completeTargetFolder(folder);
        EXPECT_STREQ(folder, c.folder) << "typed: " << c.typed;
    }
}

namespace {

// Marks the first bytes of two-byte letters in code page 932, 0x81 to 0x9F and 0xE0 to 0xFC. The
// table is passed to the rules by hand, so the result does not depend on the code page of the
// machine that runs the test.
LeadBytes codePage932() {
    LeadBytes table = {};
    for (int b = 0x81; b <= 0x9F; b++) {
        table.lead[b] = 1;
    }
    for (int b = 0xE0; b <= 0xFC; b++) {
        table.lead[b] = 1;
    }
    return table;
}

} // namespace

// ソ is 83 5C, 表 95 5C, ポ 83 7C: their second bytes are no backslash and no
// bar in code page 932.
TEST(TargetFolderText, TwoByteLettersStayWholeInCodePage932) {
    const LeadBytes cp932 = codePage932();
    struct Case {
        const char* typed;
        const char* folder;
    } cases[] = {
        {"C:\\\x83\x5C.", "C:\\\x83\x5C"},
        {"C:\\\x95\x5C\\x\\..", "C:\\\x95\x5C"},
        {"C:\\\x83\x5C/\x95\x5C\\\\", "C:\\\x83\x5C\\\x95\x5C\\"},
        {"C:\\\x83\x5C", "C:\\\x83\x5C"}, // its second byte is no trailing backslash
    };
    for (const Case& c : cases) {
        char folder[64];
        copyBounded(folder, c.typed, sizeof folder);
        normaliseTargetFolder(folder, cp932);
        EXPECT_STREQ(folder, c.folder) << testing::PrintToString(std::string(c.typed));
    }
    char name[64];
    EXPECT_EQ(findUnusableName("C:\\\x83\x7C\\\x83\x5C", name, sizeof name, cp932), kFolderNameUsable);
    EXPECT_EQ(findUnusableName("C:\\\x83\x7C", name, sizeof name, LeadBytes{}), kFolderNameForbiddenLetter);
}

namespace {

std::string nameText(FolderNameFault fault, const std::string& name) {
    switch (fault) {
    case kFolderNameDevice:
        return "The name \"" + name +
               "\" belongs to a device in Windows and cannot be a folder's name.\n\nPlease choose another name.";
    case kFolderNameForbiddenLetter:
        return "The name \"" + name +
               "\" holds a character that Windows does not allow in a folder's name:\n< > : \" | ? * or a control "
               "character such as a tab.\n\nPlease choose another name.";
    case kFolderNameEndsInBlank:
        return "The name \"" + name +
               "\" ends in a blank, which Windows drops from a folder's name.\n\nPlease remove the blank or choose "
               "another name.";
    // Reached for kFolderNameDotsOnly, the one fault in the table below without a case of its own.
    default:
        return "The name \"" + name +
               "\" is made of dots only, which Windows does not take as a folder's name.\n\nPlease choose another "
               "name.";
    }
}

// The names in folder.
std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    // A folder that cannot be listed gives an empty list, which the caller's comparison with its
    // one file then reports.
    if (h == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

} // namespace

// Names Windows cannot create are refused as the wrong path they are, each
// saying what is wrong, before anything is made.
TEST_F(ProbeTest, UnusableNamesAreRefusedBeforeAnythingIsMade) {
    writeFile(root + "\\file", "a file of the user's");
    struct Case {
        std::string typed;
        FolderNameFault fault;
        // The one part of the path at fault, as the message must quote it: for NUL\x that is NUL,
        // not x and not the whole path. The part is quoted as typed, with its extension or blank.
        std::string name;
    } cases[] = {
        {root + "\\sp ", kFolderNameEndsInBlank, "sp "},
        {root + "\\CON", kFolderNameDevice, "CON"},
        {root + "\\NUL\\x", kFolderNameDevice, "NUL"},
        {root + "\\COM1.txt", kFolderNameDevice, "COM1.txt"},
        {root + "\\lpt9", kFolderNameDevice, "lpt9"},
        {root + "\\aux .log", kFolderNameDevice, "aux .log"},
        {root + "\\a\"b", kFolderNameForbiddenLetter, "a\"b"},
        {root + "\\a*b", kFolderNameForbiddenLetter, "a*b"},
        {root + "\\a?b\\c", kFolderNameForbiddenLetter, "a?b"},
        {root + "\\a\tb", kFolderNameForbiddenLetter, "a\tb"},
        {root + "\\a|b", kFolderNameForbiddenLetter, "a|b"},
        {root + "\\a:b", kFolderNameForbiddenLetter, "a:b"},
        {root + "\\a<b>", kFolderNameForbiddenLetter, "a<b>"},
        {root + "\\...", kFolderNameDotsOnly, "..."},
    };
    for (const Case& c : cases) {
        rec.boxes.clear();
        setTarget(c.typed);
        // Completion must leave the faulty names as they are: it drops a dot at the end of a name,
        // but not the blank of "sp " or a name of three dots, so that the rules still see them.
        completeTargetFolder(installerState.targetFolder);
        EXPECT_EQ(checkDriveLetter(), 9) << c.typed;
        expectOneBox(rec, "Wrong Installation Path", nameText(c.fault, c.name));
    }
    // Usable names close to those.
    for (const std::string& typed : {root + "\\console", root + "\\COM10", root + "\\a b", root + "\\.hidden",
                                     root + "\\x.y", root + "\\COM0"}) {
        rec.boxes.clear();
        setTarget(typed);
        // COM10 and console are accepted, so a name that merely begins like a device's is no
        // device; a dot is allowed in front and in the middle.
        EXPECT_EQ(checkDriveLetter(), 0) << typed;
        EXPECT_TRUE(rec.boxes.empty()) << typed;
    }
    // The rules only judge; a refusal or acceptance leaves root with the single file written
    // above.
    std::vector<std::string> left = listFolder(root);
    EXPECT_EQ(left, std::vector<std::string>{"file"}) << "the rules made something";
}

TEST_F(ProbeTest, FileOnTheWayAndPathsTooLongAreRefusedByName) {
    writeFile(root + "\\file", "a file of the user's");
    // Counts root, one backslash and the filling to exactly 246 characters: with a root of 10 that
    // makes 235 letters L. tooLong is one more, 247, so the pair pins the limit from both sides.
    const std::string longest = root + "\\" + std::string(246 - root.size() - 1, 'L');
    const std::string tooLong = longest + "M";
    struct Case {
        // With the file higher up the path, the message names the file and not the folder typed:
        // file\sub\x is refused because of file.
        std::string typed;
        std::string text; // "" when accepted
    } cases[] = {
        {root + "\\file", root + "\\file\n\nis a file, not a folder: nothing can be installed in it.\n\n"
                                 "Please choose another folder."},
        {root + "\\file\\sub\\x", root + "\\file\n\nis a file, not a folder: nothing can be installed in it.\n\n"
                                         "Please choose another folder."},
        {tooLong, "This folder's path has 247 characters; Windows takes at most 246 here.\n\n"
                  "Please choose a shorter path."},
        {longest, ""},
    };
    for (const Case& c : cases) {
        rec.boxes.clear();
        setTarget(c.typed);
        EXPECT_EQ(checkDriveLetter(), c.text.empty() ? 0 : 9) << c.typed;
        if (c.text.empty()) {
            EXPECT_TRUE(rec.boxes.empty());
        } else {
            expectOneBox(rec, "Wrong Installation Path", c.text);
        }
    }
    EXPECT_EQ(readFile(root + "\\file"), "a file of the user's");
}
