// What users do to an installer, tried on the built one: any text typed into
// the folder field, full and read-only drives, a second press of a button
// while the first one waits on a box, and installing again. Each case must end
// in a clear message or a correct installation, with nothing written outside
// the folder that was named. The drives T: (small) and R: (read-only) come
// from the media fixture (tests/e2e/media).
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "cases.h"
#include "driver.h"
#include "installcheck.h"
#include "installersession.h"
#include "payload.h"
#include "scratch.h"
#include "winstate.h"

namespace {

const char kTextRoot[] = "S:\\ovtext";   // every typed folder lies below it
const char kAgainRoot[] = "S:\\ovagain"; // the repeated installations
const char kSmallDrive[] = "T:";
const char kReadOnlyDrive[] = "R:";

std::string cannotFullyWrite(const std::string& path) {
    return "Cannot fully write to:\n" + path +
           "\nMaybe the disk is full?\nPlease cleanup the target volume\nor try a different folder.";
}

// Every file and folder in folder, by full path; below it too when deep.
void listInto(const std::string& folder, bool deep, std::set<std::string>* out) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") {
            continue;
        }
        std::string path = folder + "\\" + name;
        out->insert(path);
        if (deep && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            listInto(path, true, out);
        }
    } while (FindNextFileA(h, &found));
    FindClose(h);
}

std::string currentFolder() {
    char path[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof path, path);
    std::string s = path;
    while (!s.empty() && s.back() == '\\') {
        s.pop_back();
    }
    return s;
}

// What the installer could write to by mistake: all of S:, and the top of
// Wine's C: and of the folder the installer runs in (it inherits ours).
struct Places {
    std::set<std::string> paths;
    static Places now() {
        Places p;
        listInto("S:", true, &p.paths);
        listInto("C:", false, &p.paths);
        listInto(currentFolder(), false, &p.paths);
        return p;
    }
};

bool isBelow(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '\\';
}

// Everything that appeared since before must be folder, a folder on the way
// to it, or inside it; with an empty folder nothing may appear.
void expectNothingNewOutside(const Places& before, const std::string& folder) {
    for (const std::string& path : Places::now().paths) {
        if (before.paths.count(path)) {
            continue;
        }
        bool allowed = !folder.empty() && (path == folder || isBelow(folder, path) || isBelow(path, folder));
        EXPECT_TRUE(allowed) << path << " appeared, outside " << (folder.empty() ? "(nothing named)" : folder);
    }
}

int payloadSize(const unsigned char* (*payload)(int*)) {
    int size = 0;
    payload(&size);
    return size;
}

std::string repeat(char c, size_t n) {
    return std::string(n, c);
}

struct FaultsE2E : InstallerSession {
    FaultsE2E() {
        // programFilesTarget(): where an unguarded second press would install.
        ownFolders = {kTextRoot, kAgainRoot, programFilesTarget()};
        ownCleanUp = emptySmallDrive;
    }

    static void emptySmallDrive() {
        std::set<std::string> left;
        listInto(kSmallDrive, false, &left);
        for (const std::string& path : left) {
            removeTree(path);
        }
    }

    // Skips, saying why, when the fixture could not mount T: and R:.
    static bool mediaMissing(std::string* why) {
        if (GetFileAttributesA("T:\\") != INVALID_FILE_ATTRIBUTES &&
            GetFileAttributesA("R:\\existing") != INVALID_FILE_ATTRIBUTES) {
            return false;
        }
        *why = readFile(wineHostPath(OV_MEDIA_DIR) + "\\skip-reason");
        if (why->empty()) {
            *why = "the drives T: and R: are not mapped (the media fixture did not run)";
        }
        return true;
    }

    // Fills T: so that exactly freeUnits allocation units stay free.
    static void leaveFreeOnSmallDrive(ULONGLONG freeUnits, ULONGLONG unit) {
        emptySmallDrive();
        ULARGE_INTEGER available, total, free;
        ASSERT_TRUE(GetDiskFreeSpaceExA("T:\\", &available, &total, &free));
        ASSERT_GE(available.QuadPart, freeUnits * unit) << "T: is too small for this case";
        std::string filler((size_t)(available.QuadPart - freeUnits * unit), 'f');
        HANDLE h = CreateFileA("T:\\filler", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        BOOL ok = filler.empty() || WriteFile(h, filler.data(), (DWORD)filler.size(), &written, nullptr);
        CloseHandle(h);
        ASSERT_TRUE(ok && written == filler.size());
        ASSERT_TRUE(GetDiskFreeSpaceExA("T:\\", &available, &total, &free));
        ASSERT_EQ(available.QuadPart, freeUnits * unit) << "T: does not count its space in whole units";
    }

    static ULONGLONG smallDriveUnit() {
        DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
        if (!GetDiskFreeSpaceA("T:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) {
            return 0;
        }
        return (ULONGLONG)sectorsPerCluster * bytesPerSector;
    }

    // Posts a character to edit behind everything posted to the program so
    // far, and waits until the edit shows it: by then the program has taken
    // every message posted before it.
    static bool drainPosted(HWND edit) {
        std::string before = windowText(edit);
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(edit, EM_SETSEL, before.size(), before.size(), SMTO_ABORTIFHUNG, kWaitShown, &ignored);
        PostMessageA(edit, WM_CHAR, '#', 1);
        return waitUntil([&] { return windowText(edit) == before + "#"; }, kWaitShown);
    }

    size_t messageBoxesShown() { return installer.visibleWindows(isMessageBox).size(); }
    size_t folderDialogsShown() { return installer.visibleWindows(isFolderDialog).size(); }
};

// Folder texts typed into the field, each with what it must give. Outcomes
// that Wine gives where Windows would differ are noted.
enum Outcome { kWrongPath, kUnusableName, kCannotWrite, kInstalls };
struct TypedFolder {
    const char* name;
    std::string typed;
    Outcome outcome;
    // kCannotWrite: the folder its message names (normalised and
    // completed). kUnusableName: the text of its message. kInstalls: the
    // folder recorded and shown in the links, as Windows resolves it.
    std::string folder;
    // Where files and folders may appear: the folder as the file system
    // lists it, or "" when nothing may appear at all.
    std::string mayMake;
    // kInstalls: whether the links can be made.
    bool linked;
    friend void PrintTo(const TypedFolder& c, std::ostream* out) { *out << c.name; }
};

std::string forbiddenLetter(const std::string& name) {
    return "The name \"" + name +
           "\" holds a character that Windows does not allow in a folder's name:\n< > : \" | ? * or a control "
           "character such as a tab.\n\nPlease choose another name.";
}

std::string deviceName(const std::string& name) {
    return "The name \"" + name +
           "\" belongs to a device in Windows and cannot be a folder's name.\n\nPlease choose another name.";
}

std::string tooLongPath(size_t letters) {
    return "This folder's path has " + std::to_string(letters) +
           " characters; Windows takes at most 246 here.\n\nPlease choose a shorter path.";
}

std::vector<TypedFolder> typedFolders() {
    const std::string root = kTextRoot;
    const std::string missing = unmappedDrive() + "\\x";
    // The narrow file calls take paths of up to 259 characters on Windows; a
    // link holds a target of up to 259: a folder of 246 characters is the
    // longest whose "\ovremove.exe" fits both, and the longest accepted.
    const std::string linkable = root + "\\" + repeat('L', 259 - 13 - root.size() - 1);
    const std::string tooLong = linkable + "M";
    const std::string deep = root + "\\" + repeat('a', 200) + "\\" + repeat('b', 200) + "\\";
    const std::string full551 = deep + repeat('c', 551 - deep.size());
    const std::string typed600 = deep + repeat('c', 600 - deep.size());
    const std::string umlaut = root + "\\\xDC" "bung";
    return {
        // Not a drive, a colon and a backslash: refused before anything is made.
        {"UncPath", "\\\\server\\share\\x", kWrongPath, "", "", false},
        {"Relative", "app\\x", kWrongPath, "", "", false},
        {"RootedWithoutDrive", "\\ovtext", kWrongPath, "", "", false},
        {"DriveWithoutBackslash", "c:tools", kWrongPath, "", "", false},
        {"ForwardSlash", "c:/x", kWrongPath, "", "", false},
        {"LeadingBlank", " S:\\ovtext", kWrongPath, "", "", false},
        {"Empty", "", kWrongPath, "", "", false},
        // Trailing backslashes are dropped before anything is recorded.
        {"TrailingBackslash", root + "\\trail\\", kInstalls, root + "\\trail", root + "\\trail", true},
        {"TrailingBackslashes", root + "\\trail\\\\\\", kInstalls, root + "\\trail", root + "\\trail", true},
        // A letter of the system's code page (cp1252 here).
        {"CodePageLetter", umlaut, kInstalls, umlaut, umlaut, true},
        // Names Windows does not allow: refused by name, before anything is made.
        {"Star", root + "\\a*b", kUnusableName, forbiddenLetter("a*b"), "", false},
        {"QuestionMark", root + "\\a?b", kUnusableName, forbiddenLetter("a?b"), "", false},
        {"LessThan", root + "\\a<b", kUnusableName, forbiddenLetter("a<b"), "", false},
        {"GreaterThan", root + "\\a>b", kUnusableName, forbiddenLetter("a>b"), "", false},
        {"Bar", root + "\\a|b", kUnusableName, forbiddenLetter("a|b"), "", false},
        {"Quote", root + "\\a\"b", kUnusableName, forbiddenLetter("a\"b"), "", false},
        // Wine would make a folder "a:b"; Windows takes it for a stream.
        {"Colon", root + "\\a:b", kUnusableName, forbiddenLetter("a:b"), "", false},
        {"DeviceCon", root + "\\CON", kUnusableName, deviceName("CON"), "", false},
        {"DeviceNulOnTheWay", root + "\\NUL\\x", kUnusableName, deviceName("NUL"), "", false},
        {"DeviceNulTxt", root + "\\nul.txt", kUnusableName, deviceName("nul.txt"), "", false},
        {"DeviceCom1Txt", root + "\\COM1.txt", kUnusableName, deviceName("COM1.txt"), "", false},
        // Windows drops a trailing blank, which would install into another
        // folder than the one named.
        {"TrailingBlank", root + "\\sp ", kUnusableName,
         "The name \"sp \" ends in a blank, which Windows drops from a folder's name.\n\n"
         "Please remove the blank or choose another name.",
         "", false},
        // Resolved as Windows resolves it: files, records and links all name
        // the one folder.
        {"TrailingDot", root + "\\dir.", kInstalls, root + "\\dir", root + "\\dir", true},
        {"DoubledBackslash", root + "\\dot2\\\\ovdemo", kInstalls, root + "\\dot2\\ovdemo",
         root + "\\dot2\\ovdemo", true},
        {"DotDot", root + "\\dot3\\x\\..\\ovdemo", kInstalls, root + "\\dot3\\ovdemo",
         root + "\\dot3\\ovdemo", true},
        {"ForwardSlashesAfterTheDrive", root + "/fw/ovdemo", kInstalls, root + "\\fw\\ovdemo",
         root + "\\fw\\ovdemo", true},
        // A drive that does not exist.
        {"MissingDrive", missing, kCannotWrite, missing, "", false},
        // Lengths: up to 246 characters every path of the installation fits
        // the 8-bit calls and a link; longer ones are refused by their length.
        {"Length246", linkable, kInstalls, linkable, linkable, true},
        {"Length247", tooLong, kUnusableName, tooLongPath(247), "", false},
        {"Length551", full551, kUnusableName, tooLongPath(551), "", false},
        {"Length600", typed600, kUnusableName, tooLongPath(551), "", false},
        // A file where a folder on the way should be.
        {"FileOnTheWay", root + "\\file\\sub", kUnusableName,
         root + "\\file\n\nis a file, not a folder: nothing can be installed in it.\n\nPlease choose another folder.",
         "", false},
    };
}

struct FaultsTypedFolderE2E : FaultsE2E, testing::WithParamInterface<TypedFolder> {};

TEST_P(FaultsTypedFolderE2E, FolderTextTypedIntoTheField) {
    const TypedFolder& c = GetParam();
    SCOPED_TRACE("typed \"" + c.typed + "\" (" + std::to_string(c.typed.size()) + " characters)");
    ASSERT_TRUE(CreateDirectoryA(kTextRoot, nullptr));
    writeFile(std::string(kTextRoot) + "\\file", "a file of the user's");
    Places before = Places::now();

    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(installTo(c.typed));
    if (c.outcome == kInstalls) {
        HWND done = waitForCompletionPage();
        ASSERT_TRUE(done) << installer.failure;
        pressEscape(done);
        ASSERT_NO_FATAL_FAILURE(expectExitCode(0));
        expectFilesAndRecords(c.folder);
        if (c.linked) {
            expectLinks(c.folder, kUserDesktop);
        } else {
            expectNoLinks();
        }
        EXPECT_TRUE(folderExists(c.mayMake)) << c.mayMake;
    } else {
        if (c.outcome == kWrongPath) {
            ASSERT_NO_FATAL_FAILURE(expectBox("Wrong Installation Path", kWrongPathText));
        } else if (c.outcome == kUnusableName) {
            ASSERT_NO_FATAL_FAILURE(expectBox("Wrong Installation Path", c.folder));
        } else {
            ASSERT_NO_FATAL_FAILURE(expectBox("Cannot write into Installation Path", probeMessage(c.folder)));
        }
        ASSERT_TRUE(IsWindowVisible(page)) << "the main page closed";
        EXPECT_EQ(windowText(item(kFolderField)), c.typed);
        expectNothingInstalled();
    }
    expectNothingNewOutside(before, c.mayMake);
    EXPECT_EQ(readFile(std::string(kTextRoot) + "\\file"), "a file of the user's");
    if (installer.running()) {
        pressEscape(page);
        expectExitCode(1602);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, FaultsTypedFolderE2E, testing::ValuesIn(typedFolders()), ByCaseName());

// Typed letters that the system's code page (cp1252 here) cannot hold: the
// folder is refused as it stands, never installed under near letters, and
// nothing is made anywhere.
TEST_F(FaultsE2E, FolderNamesWithLettersOutsideTheCodePageAreRefused) {
    const std::wstring typed[] = {
        L"C:\\\u0141\u00f3d\u017a \u014csaka\\OV",                          // Łódź Ōsaka: best fit gives Lódz Osaka
        L"C:\\\u041f\u0440\u0438\u043b\u043e\u0436\u0435\u043d\u0438\u044f\\OV", // Приложения
        L"S:\\ovtext\\caf\u00e9 \u0434\u043e\u043c",                              // one letter of each
    };
    ASSERT_TRUE(CreateDirectoryA(kTextRoot, nullptr));
    ASSERT_NO_FATAL_FAILURE(open());
    for (const std::wstring& folder : typed) {
        SCOPED_TRACE(testing::Message() << "case " << (&folder - typed));
        Places before = Places::now();
        ASSERT_TRUE(typeWideText(item(kFolderField), folder));
        click(item(kInstallSelected));
        ASSERT_NO_FATAL_FAILURE(expectBox("Wrong Installation Path",
                                          "The name of this folder has letters that this installer cannot use.\n\n"
                                          "Please choose another folder."));
        ASSERT_TRUE(IsWindowVisible(page)) << "the main page closed";
        EXPECT_TRUE(windowTextW(item(kFolderField)) == folder) << "the field changed";
        expectNothingInstalled();
        expectNothingNewOutside(before, "");
    }
    EXPECT_FALSE(folderExists("C:\\L\xF3" "dz Osaka")) << "installed under near letters";
    pressEscape(page);
    expectExitCode(1602);
}

TEST_F(FaultsE2E, FullAndReadOnlyDrivesAreRefusedByTheProbe) {
    std::string why;
    if (mediaMissing(&why)) {
        GTEST_SKIP() << why;
    }
    ULONGLONG unit = smallDriveUnit();
    ASSERT_GT(unit, 0u);
    ASSERT_NO_FATAL_FAILURE(leaveFreeOnSmallDrive(0, unit));
    std::set<std::string> readOnlyBefore;
    listInto(kReadOnlyDrive, true, &readOnlyBefore);

    struct Case {
        std::string typed;
        std::string folder; // as the message names it
    } cases[] = {
        {"R:\\ovdemo", "R:\\ovdemo"},     // no folder can be made there
        {"R:\\existing", "R:\\existing"}, // no file can be written into it
        {"R:", "R:\\ovdemo"},
        {"T:\\ovdemo", "T:\\ovdemo"},     // full: the probe's bytes find no room
    };
    ASSERT_NO_FATAL_FAILURE(open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_NO_FATAL_FAILURE(installTo(c.typed));
        ASSERT_NO_FATAL_FAILURE(expectBox("Cannot write into Installation Path", probeMessage(c.folder)));
        ASSERT_TRUE(IsWindowVisible(page)) << "the main page closed";
        EXPECT_EQ(windowText(item(kFolderField)), c.typed);
    }
    pressEscape(page);
    expectExitCode(1602);
    expectNothingInstalled();

    std::set<std::string> readOnlyAfter;
    listInto(kReadOnlyDrive, true, &readOnlyAfter);
    EXPECT_EQ(readOnlyAfter, readOnlyBefore);
    // A refusal leaves nothing behind: the folder the probe made goes again.
    std::set<std::string> small;
    listInto(kSmallDrive, true, &small);
    EXPECT_EQ(small, (std::set<std::string>{"T:\\filler"}));
}

// The probe needs one unit, and gives it back. The C library writes the
// whole units of a large write at once and keeps the rest in its buffer
// until the file is closed: two units short, the write itself comes out
// short; one unit short, only the buffered tail fails, at its flush.
struct DiskFullCase {
    const char* name;
    bool viewerFails;      // else the uninstaller, the first file written
    ULONGLONG unitsShort;  // of what the files up to the failing one need
    friend void PrintTo(const DiskFullCase& c, std::ostream* out) { *out << c.name; }
};

const DiskFullCase kDiskFullCases[] = {
    {"UninstallerTwoUnitsShort", false, 2},
    {"ViewerOneUnitShort", true, 1},
};

struct FaultsDiskFullE2E : FaultsE2E, testing::WithParamInterface<DiskFullCase> {};

TEST_P(FaultsDiskFullE2E, DiskThatFillsUpDuringTheInstallationLeavesNoPartFile) {
    const DiskFullCase& c = GetParam();
    std::string why;
    if (mediaMissing(&why)) {
        GTEST_SKIP() << why;
    }
    ULONGLONG unit = smallDriveUnit();
    ASSERT_GT(unit, 0u);
    ULONGLONG uninstallerUnits = (payloadSize(uninstallerPayload) + unit - 1) / unit;
    ULONGLONG viewerUnits = (payloadSize(viewerPayload) + unit - 1) / unit;
    ASSERT_GE(uninstallerUnits, 3u) << "the uninstaller is too small to fill a disk with";
    ASSERT_GE(viewerUnits, 2u);
    const std::string folder = "T:\\ovdemo";
    const std::string uninstaller = folder + "\\ovremove.exe";
    const std::string viewer = folder + "\\oview.exe";
    const std::string failing = c.viewerFails ? viewer : uninstaller;
    ULONGLONG freeUnits = uninstallerUnits + (c.viewerFails ? viewerUnits : 0) - c.unitsShort;

    ASSERT_NO_FATAL_FAILURE(leaveFreeOnSmallDrive(freeUnits, unit));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(installTo(folder));
    ASSERT_NO_FATAL_FAILURE(expectBox("Error - Installation Failed", cannotFullyWrite(failing)));
    expectExitCode(1603);

    // Neither program is put in place before both are written whole.
    std::set<std::string> left;
    listInto(folder, true, &left);
    EXPECT_EQ(left, std::set<std::string>{}) << "a partly written file, a program, or the probe file, was left";
    // No record, entry or link names a folder that holds no viewer.
    expectNothingInstalled();
}

// An update on a drive with room for one new program only: it ends with 112
// and leaves the working installation as it was, its programs byte for
// byte, and nothing beside them.
TEST_F(FaultsE2E, AnUpdateOnAFullDriveLeavesTheWorkingInstallation) {
    std::string why;
    if (mediaMissing(&why)) {
        GTEST_SKIP() << why;
    }
    ULONGLONG unit = smallDriveUnit();
    ASSERT_GT(unit, 0u);
    const std::string folder = "T:\\ovdemo";
    const std::string viewer = folder + "\\oview.exe";
    const std::string uninstaller = folder + "\\ovremove.exe";
    ASSERT_EQ(runUnattended("/S /D=" + folder), 0u);
    // The working installation's programs: an earlier build of each.
    std::string olderViewer = payloadText(viewerPayload) + "an earlier build";
    std::string olderUninstaller = payloadText(uninstallerPayload) + "an earlier build";
    writeFile(viewer, olderViewer);
    writeFile(uninstaller, olderUninstaller);

    // Room for the new uninstaller beside the installation, not for the viewer.
    ULONGLONG uninstallerUnits = (payloadSize(uninstallerPayload) + unit - 1) / unit;
    ULARGE_INTEGER available, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExA("T:\\", &available, &total, &free));
    ASSERT_GE(available.QuadPart, (uninstallerUnits + 1) * unit) << "T: is too small for this case";
    writeFile("T:\\filler", std::string((size_t)(available.QuadPart - (uninstallerUnits + 1) * unit), 'f'));
    std::string log = logFile("update.log");
    EXPECT_EQ(runUnattended("/S /LOG=" + log + " /D=" + folder), 112u);
    std::string text = logText(log);
    EXPECT_NE(text.find(cannotFullyWrite(viewer)), std::string::npos) << text;
    EXPECT_TRUE(readFile(viewer) == olderViewer) << "the working viewer changed";
    EXPECT_TRUE(readFile(uninstaller) == olderUninstaller) << "the working uninstaller changed";
    std::set<std::string> left;
    listInto(folder, true, &left);
    EXPECT_EQ(left, (std::set<std::string>{viewer, uninstaller})) << "a file beside the programs";
    // With room again, the update goes ahead.
    DeleteFileA("T:\\filler");
    EXPECT_EQ(runUnattended("/S /D=" + folder), 0u);
    EXPECT_TRUE(readFile(viewer) == payloadText(viewerPayload));
    EXPECT_TRUE(readFile(uninstaller) == payloadText(uninstallerPayload));
    std::string command;
    ASSERT_TRUE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", &command));
    EXPECT_EQ(command, "\"" + uninstaller + "\"");
}

INSTANTIATE_TEST_SUITE_P(Files, FaultsDiskFullE2E, testing::ValuesIn(kDiskFullCases), ByCaseName());

TEST_F(FaultsE2E, ASecondPressWhileTheFirstOneWaitsIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(open());
    HWND field = item(kFolderField);

    // A folder the drive-letter rule refuses: its box waits for OK. The page
    // stays enabled under it, so the presses reach the page.
    ASSERT_NO_FATAL_FAILURE(installTo("ovdemo"));
    HWND box = installer.waitForMessageBox(kWaitWindow);
    ASSERT_TRUE(box) << installer.failure;
    for (int id : {kInstallSelected, kInstallProgramFiles, kBrowse}) {
        click(item(id));
    }
    ASSERT_TRUE(drainPosted(field)) << windowText(field);
    EXPECT_EQ(messageBoxesShown(), 1u);
    EXPECT_EQ(folderDialogsShown(), 0u);
    EXPECT_EQ(windowText(field), "ovdemo#") << "the Program Files button was carried out";
    pressOk(box);
    ASSERT_TRUE(installer.waitForClose(box, kWaitWindow)) << installer.failure;
    ASSERT_TRUE(drainPosted(field));
    EXPECT_EQ(messageBoxesShown(), 0u) << "a press was kept and carried out later";

    // The folder dialog: the page is its owner and disabled, but a posted
    // command still reaches it.
    click(item(kBrowse));
    HWND dialog = installer.waitForWindow(isFolderDialog, "folder dialog", kWaitWindow);
    ASSERT_TRUE(dialog) << installer.failure;
    for (int id : {kInstallSelected, kInstallProgramFiles, kBrowse}) {
        click(item(id));
    }
    ASSERT_TRUE(drainPosted(field)) << windowText(field);
    EXPECT_EQ(folderDialogsShown(), 1u);
    EXPECT_EQ(messageBoxesShown(), 0u);
    click(control(dialog, IDCANCEL));
    ASSERT_TRUE(installer.waitForClose(dialog, kWaitWindow)) << installer.failure;

    // Once nothing waits any more, the buttons work again.
    ASSERT_NO_FATAL_FAILURE(installTo("ovdemo"));
    ASSERT_NO_FATAL_FAILURE(expectBox("Wrong Installation Path", kWrongPathText));
    pressEscape(page);
    expectExitCode(1602);
    expectNothingInstalled();
}

TEST_F(FaultsE2E, InstallingAgainAndThenElsewhereLeavesConsistentInstallations) {
    const std::string first = std::string(kAgainRoot) + "\\first";
    const std::string second = std::string(kAgainRoot) + "\\second";
    struct Run {
        std::string folder;
        Desktop desktop;
    } runs[] = {
        {first, kUserDesktop},
        {first, kUserDesktop},
        {second, kDesktopLinkNotChecked}, // checked below
    };
    for (const Run& run : runs) {
        const std::string& folder = run.folder;
        SCOPED_TRACE(folder);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(installTo(folder));
        HWND done = waitForCompletionPage();
        ASSERT_TRUE(done) << installer.failure;
        pressEscape(done);
        expectExitCode(0);
        expectInstalled(folder, run.desktop);

        std::set<std::string> links;
        listInto(commonStartMenuFolder(), true, &links);
        EXPECT_EQ(links.size(), 2u) << "the Start menu holds more than the two links";
        std::set<std::string> files;
        listInto(folder, true, &files);
        EXPECT_EQ(files, (std::set<std::string>{folder + "\\oview.exe", folder + "\\ovremove.exe"}));
    }
    // The earlier installation is gone with the folder it made; our desktop
    // shortcut to its viewer now leads to the new one.
    EXPECT_FALSE(folderExists(first));
    LinkInfo link;
    EXPECT_TRUE(readLink(userDesktopLink(), &link));
    EXPECT_TRUE(samePath(link.target, second + "\\oview.exe")) << link.target;
    EXPECT_TRUE(samePath(link.workDir, second)) << link.workDir;
}

} // namespace

TEST_F(FaultsE2E, UnattendedRunsOnTheReadOnlyAndTheFullDrive) {
    std::string why;
    if (mediaMissing(&why)) {
        GTEST_SKIP() << why;
    }
    ULONGLONG unit = smallDriveUnit();
    ASSERT_GT(unit, 0u);
    std::string log = logFile("readonly.log");
    EXPECT_EQ(runUnattended("/S /LOG=" + log + " /D=R:\\existing"), 5u);
    std::string text = logText(log);
    std::string message = probeMessage("R:\\existing");
    EXPECT_NE(text.find("message \"Cannot write into Installation Path\":\n" + message), std::string::npos) << text;
    EXPECT_NE(text.find("exit code 5: "), std::string::npos) << text;

    // Room for the uninstaller, not for the viewer.
    ULONGLONG uninstallerUnits = (payloadSize(uninstallerPayload) + unit - 1) / unit;
    ASSERT_NO_FATAL_FAILURE(leaveFreeOnSmallDrive(uninstallerUnits + 1, unit));
    log = logFile("full.log");
    EXPECT_EQ(runUnattended("/S /LOG=" + log + " /D=T:\\ovdemo"), 112u);
    text = logText(log);
    EXPECT_NE(text.find(cannotFullyWrite("T:\\ovdemo\\oview.exe")), std::string::npos) << text;
    EXPECT_NE(text.find("exit code 112: the disk is full"), std::string::npos) << text;
    expectNothingInstalled();
}

// Installed as a user would, then a second installation fails on the full
// drive: the first stays the installation that the records, the entry and
// the links name, and it can still be removed from the list.
TEST_F(FaultsE2E, FailedSecondInstallationLeavesTheFirstOneRecorded) {
    std::string why;
    if (mediaMissing(&why)) {
        GTEST_SKIP() << why;
    }
    ULONGLONG unit = smallDriveUnit();
    ASSERT_GT(unit, 0u);
    const std::string first = std::string(kAgainRoot) + "\\B";
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(installTo(first));
    ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());

    ULONGLONG uninstallerUnits = (payloadSize(uninstallerPayload) + unit - 1) / unit;
    ASSERT_NO_FATAL_FAILURE(leaveFreeOnSmallDrive(uninstallerUnits + 1, unit));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(installTo("T:\\ovdemo"));
    ASSERT_NO_FATAL_FAILURE(expectBox("Error - Installation Failed", cannotFullyWrite("T:\\ovdemo\\oview.exe")));
    expectExitCode(1603);
    expectInstalled(first, kUserDesktop);

    // Removed from the list as the system does it: the entry's command.
    std::string command;
    ASSERT_TRUE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", &command));
    EXPECT_EQ(command, "\"" + first + "\\ovremove.exe\"");
    std::string viewer = first + "\\oview.exe";
    EXPECT_TRUE(fileExists(viewer));
}
