#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>

#include <string>

#include "cases.h"
#include "install.h"
#include "installcheck.h"
#include "installerstate.h"
#include "installlog.h"
#include "installtool.h"
#include "linkfiles.h"
#include "msgboxes.h"
#include "oscalls.h"
#include "override.h"
#include "payload.h"
#include "scratch.h"
#include "usermessages.h"
#include "winstate.h"

namespace {

// Failures on the way to one file, chosen by the end of its path.
std::string failOpenOf, shortWriteOf, failFlushOf, failCloseOf;
// The write, flush and close fakes get a FILE pointer without a path, so they go by the file
// created last. This holds as long as one program is finished before the next is created.
std::string lastOpened;
std::string openedPaths;

// An empty tail matches nothing, so a cleared failure choice leaves every file alone. With
// "ovremove.exe" as the tail, "S:\install\Orvel App\ovremove.exe" matches.
bool endsWith(const std::string& s, const std::string& tail) {
    return !tail.empty() && s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int stagedCount; // programs written under a new name so far
// Folders only pretended: a handle on one is a handle on S:\, whose final
// path is the pretended folder's.
std::string pretendedFolder;
HANDLE pretendedHandle = INVALID_HANDLE_VALUE;

// The programs are created as new files, each under a new name in its folder
// first: the uninstaller, then the viewer. Such a file goes by the name of
// the program it becomes.
HANDLE WINAPI fakeCreateFile(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes,
                             DWORD disposition, DWORD flags, HANDLE templ) {
    if (!pretendedFolder.empty() && disposition == OPEN_EXISTING && ansiText(path) == pretendedFolder) {
        pretendedHandle = osDefaults.createFileW(L"S:\\", access, share, attributes, disposition, flags, templ);
        return pretendedHandle;
    }
    if (disposition == CREATE_NEW) {
        lastOpened = ansiText(path);
        if (endsWith(lastOpened, ".new")) {
            lastOpened = lastOpened.substr(0, lastOpened.rfind('\\') + 1) +
                         (stagedCount++ == 0 ? "ovremove.exe" : "oview.exe");
        }
        openedPaths += lastOpened + "\n";
        if (endsWith(lastOpened, failOpenOf)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
    }
    return osDefaults.createFileW(path, access, share, attributes, disposition, flags, templ);
}

// A short write really puts half the items into the file and returns that smaller count, as on a
// full disk. Asked for 1000 items, it writes 500, so a partly written file exists that the
// installer has to remove.
size_t fakeWrite(const void* data, size_t size, size_t count, FILE* f) {
    if (endsWith(lastOpened, shortWriteOf)) {
        return osDefaults.fileWrite(data, size, count / 2, f);
    }
    return osDefaults.fileWrite(data, size, count, f);
}

// The buffered tail finds the disk full; the close after it does not say so,
// as with Wine's C library.
int fakeFlush(FILE* f) {
    // The real flush runs first and only its result is replaced, so the data is in the file
    // although the caller is told otherwise.
    int rc = osDefaults.fileFlush(f);
    return endsWith(lastOpened, failFlushOf) ? EOF : rc;
}

// The file is really closed even when failure is reported. A handle left open would keep the
// installer from deleting the file afterwards, which the failure tests expect it to do.
int fakeClose(FILE* f) {
    int rc = osDefaults.fileClose(f);
    return endsWith(lastOpened, failCloseOf) ? EOF : rc;
}

std::string failKeysWith;  // registry keys whose creation fails
std::string failValueNamed; // a value name whose write fails
// Makes each value write fail while keys can still be created, which separates a key that cannot
// be had from a value that cannot be set.
bool failAllValues;

LSTATUS WINAPI fakeCreateKey(HKEY root, LPCSTR subKey, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                             LPSECURITY_ATTRIBUTES sa, PHKEY result, LPDWORD disposition) {
    // Matches any part of the key's path, with letter case. The check for an empty choice is
    // needed because strstr finds an empty text in every string, which would fail all keys.
    if (!failKeysWith.empty() && strstr(subKey, failKeysWith.c_str())) {
        return ERROR_ACCESS_DENIED;
    }
    return osDefaults.regCreateKeyEx(root, subKey, reserved, cls, options, access, sa, result, disposition);
}

LSTATUS WINAPI fakeSetValue(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    if (failAllValues || (!failValueNamed.empty() && failValueNamed == name)) {
        return ERROR_ACCESS_DENIED;
    }
    return osDefaults.regSetValueEx(key, name, reserved, type, data, size);
}

// Reports success without making a folder, for paths too long to create for real.
BOOL WINAPI pretendCreated(LPCSTR, LPSECURITY_ATTRIBUTES) {
    return TRUE;
}

DWORD WINAPI pretendedFinalPath(HANDLE file, LPWSTR out, DWORD size, DWORD flags) {
    if (file != pretendedHandle) {
        return osDefaults.getFinalPathNameByHandleW(file, out, size, flags);
    }
    std::string final = "\\\\?\\" + pretendedFolder;
    if (final.size() >= size) {
        return (DWORD)final.size() + 1;
    }
    for (size_t i = 0; i <= final.size(); i++) {
        out[i] = (wchar_t)(unsigned char)final.c_str()[i];
    }
    return (DWORD)final.size();
}

struct InstallTest : testing::Test {
    MessageBoxRecorder boxes;
    Override<decltype(os.createFileW)> cf{os.createFileW, fakeCreateFile};
    Override<decltype(os.fileWrite)> w{os.fileWrite, fakeWrite};
    Override<decltype(os.fileFlush)> fl{os.fileFlush, fakeFlush};
    Override<decltype(os.fileClose)> c{os.fileClose, fakeClose};
    Override<decltype(os.regCreateKeyEx)> k{os.regCreateKeyEx, fakeCreateKey};
    Override<decltype(os.regSetValueEx)> v{os.regSetValueEx, fakeSetValue};
    std::string root = freshScratchPath("install");
    std::string target = root + "\\Orvel App";

    void SetUp() override {
        failOpenOf = shortWriteOf = failFlushOf = failCloseOf = failKeysWith = failValueNamed = "";
        failAllValues = false;
        stagedCount = 0;
        pretendedFolder.clear();
        pretendedHandle = INVALID_HANDLE_VALUE;
        openedPaths.clear();
        boxes.boxes.clear();
        removeInstallationTraces();
        installTool.asAdmin = 0;
        setTarget(target, true);
    }
    void TearDown() override {
        removeInstallationTraces();
        removeTree(root);
    }
    static void setTarget(const std::string& folder, bool desktopIcon) {
        snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", folder.c_str());
        installerState.desktopIcon = desktopIcon;
        installerState.createdFolderCount = 0; // a new run of the installer has made nothing yet
    }
    std::string onlyMessage() {
        EXPECT_EQ(boxes.boxes.size(), 1u);
        if (boxes.boxes.empty()) {
            return "";
        }
        const ShownBox& b = boxes.boxes[0];
        EXPECT_EQ(b.caption, "Error - Installation Failed");
        EXPECT_EQ(b.type, (UINT)MB_OK);
        EXPECT_EQ(b.owner, nullptr);
        return b.text;
    }
};

const char kCannotWriteFile[] = "Cannot write file:\n%s\nPlease try a different folder.";
const char kCannotFullyWrite[] =
    "Cannot fully write to:\n%s\nMaybe the disk is full?\nPlease cleanup the target volume\nor try a different folder.";

// Forms the expected message from the same pattern for any path. The buffer is large enough for
// the longest target used below, so the expected text itself is never cut.
std::string withPath(const char* fmt, const std::string& path) {
    char buf[2048];
    snprintf(buf, sizeof buf, fmt, path.c_str());
    return buf;
}

} // namespace

TEST_F(InstallTest, InstallsIntoANewFolder) {
    ASSERT_EQ(installOnly(), 0);
    EXPECT_TRUE(boxes.boxes.empty());

    EXPECT_EQ(readFile(target + "\\oview.exe"), payloadText(viewerPayload));
    EXPECT_EQ(readFile(target + "\\ovremove.exe"), payloadText(uninstallerPayload));
    EXPECT_FALSE(fileExists(target + "\\oviewtmp.exe"));

    std::string uninstaller = target + "\\ovremove.exe";
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir"), target);
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, ""), "Remove Orvel View entries");
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayIcon"), uninstaller);
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Orvel View Demo");
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayVersion"), "1.5.8");
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "Publisher"), "Tamberlin Technologies");
    // a folder with a blank: quoted, so the system cannot take "S:\install\Orvel" for the program
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "\"" + uninstaller + "\"");
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "URLInfoAbout").rfind("https://", 0), 0u);
    // What deployment tools and the list's details read.
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString"), "\"" + uninstaller + "\" /S");
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation"), target);
    long long programs = (long long)(payloadText(viewerPayload).size() + payloadText(uninstallerPayload).size());
    EXPECT_EQ(regDword(HKEY_LOCAL_MACHINE, kUninstallKey, "EstimatedSize"), (programs + 1023) / 1024);
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallDate").size(), 8u);
    EXPECT_EQ(regDword(HKEY_LOCAL_MACHINE, kUninstallKey, "NoModify"), 1);
    EXPECT_EQ(regDword(HKEY_LOCAL_MACHINE, kUninstallKey, "NoRepair"), 1);

    LinkInfo link;
    ASSERT_TRUE(readLink(commonStartMenuFolder() + "\\Orvel View Demo.lnk", &link));
    EXPECT_EQ(link.target, target + "\\oview.exe");
    EXPECT_EQ(link.workDir, "");
    ASSERT_TRUE(readLink(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk", &link));
    EXPECT_EQ(link.target, uninstaller);
    EXPECT_FALSE(folderExists(userStartMenuFolder())) << "the all-users Start menu took both";

    ASSERT_TRUE(readLink(userDesktopLink(), &link));
    EXPECT_EQ(link.target, target + "\\oview.exe");
    EXPECT_EQ(link.workDir, target);
    EXPECT_EQ(link.arguments, "");
    EXPECT_EQ(link.description, "");
    EXPECT_FALSE(fileExists(commonDesktopLink()));
}

TEST_F(InstallTest, WithoutTheDesktopIconNoDesktopShortcutIsMade) {
    setTarget(target, false);
    ASSERT_EQ(installOnly(), 0);
    EXPECT_FALSE(fileExists(userDesktopLink()));
    EXPECT_FALSE(fileExists(commonDesktopLink()));
}

TEST_F(InstallTest, TrailingBackslashesAreStrippedEverywhere) {
    setTarget(target + "\\\\", true);
    ASSERT_EQ(installOnly(), 0);
    EXPECT_STREQ(installerState.targetFolder, target.c_str());
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir"), target);
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayIcon"), target + "\\ovremove.exe");
    LinkInfo link;
    ASSERT_TRUE(readLink(userDesktopLink(), &link));
    EXPECT_EQ(link.workDir, target);
}

TEST_F(InstallTest, InstallingOverAnEarlierInstallationReplacesTheFiles) {
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    writeFile(target + "\\oview.exe", "an older viewer, much longer than nothing at all");
    writeFile(target + "\\ovremove.exe", "old");
    writeFile(target + "\\settings.ini", "the user's own");
    ASSERT_EQ(installOnly(), 0);
    ASSERT_EQ(installOnly(), 0) << "and once more over it";
    EXPECT_EQ(readFile(target + "\\oview.exe"), payloadText(viewerPayload));
    EXPECT_EQ(readFile(target + "\\ovremove.exe"), payloadText(uninstallerPayload));
    EXPECT_EQ(readFile(target + "\\settings.ini"), "the user's own");
}

// An installation into another folder moves the product: once it is
// complete, the earlier installation's programs, its links and the folders it
// created go when empty, as the uninstaller would take them; the user's files
// and what is not ours stay, and the log says what went.
struct MoveCase {
    const char* name;
    bool usersFile;       // the earlier folder holds a file of the user's
    bool desktopIcon;     // the new installation makes a desktop link
    bool userStartMenu;   // the earlier links lay in the user's Start menu
    bool otherBuild;      // the earlier uninstaller is another build of ours: other bytes, our version block
    friend void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }
};
const MoveCase kMoveCases[] = {
    {"EmptiedFolderGoes", false, true, false, false},
    {"UsersFileKeepsTheFolder", true, true, false, false},
    {"WithoutADesktopIconOurOldLinkGoes", false, false, false, false},
    {"LinksInTheUsersStartMenuGo", false, true, true, false},
    {"AnotherBuildOfOurUninstallerGoes", false, true, false, true},
};

struct MoveTest : InstallTest, testing::WithParamInterface<MoveCase> {};

std::string logOf(const std::string& path) {
    closeLog();
    return readFile(path);
}

TEST_P(MoveTest, RemovesTheEarlierInstallationOnceTheNewOneIsComplete) {
    const MoveCase& c = GetParam();
    std::string earlier = root + "\\earlier";
    std::string later = root + "\\later";
    setTarget(earlier, true);
    ASSERT_EQ(runInstallation(), 0);
    if (c.usersFile) {
        writeFile(earlier + "\\notes.txt", "the user's own");
    }
    if (c.otherBuild) {
        // A byte of the DOS stub's text changed: the version block stays.
        std::string other = readFile(earlier + "\\ovremove.exe");
        size_t at = other.find("DOS mode");
        ASSERT_NE(at, std::string::npos);
        other[at] = 'd';
        writeFile(earlier + "\\ovremove.exe", other);
    }
    if (c.userStartMenu) {
        // As an installation without the rights for the all-users Start menu left them.
        ASSERT_TRUE(MoveFileA(commonStartMenuFolder().c_str(), userStartMenuFolder().c_str()));
    }
    std::string log = root + "\\move.log";
    std::wstring wideLog(log.begin(), log.end());
    ASSERT_TRUE(openLog(wideLog.c_str()));
    setTarget(later, c.desktopIcon);
    ASSERT_EQ(runInstallation(), 0);
    std::string text = logOf(log);
    EXPECT_TRUE(boxes.boxes.empty());

    // The new installation is whole, and the records name it.
    EXPECT_TRUE(readFile(later + "\\oview.exe") == payloadText(viewerPayload));
    EXPECT_TRUE(readFile(later + "\\ovremove.exe") == payloadText(uninstallerPayload));
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation"), later);
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir"), later);
    EXPECT_EQ(linkTarget(commonStartMenuFolder() + "\\Orvel View Demo.lnk"), later + "\\oview.exe");
    EXPECT_EQ(linkTarget(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk"), later + "\\ovremove.exe");
    EXPECT_EQ(linkTarget(userDesktopLink()), c.desktopIcon ? later + "\\oview.exe" : "<no link>");

    // The earlier one is gone but for the user's file.
    EXPECT_FALSE(fileExists(earlier + "\\oview.exe"));
    EXPECT_FALSE(fileExists(earlier + "\\ovremove.exe"));
    EXPECT_EQ(folderExists(earlier), c.usersFile);
    if (c.usersFile) {
        EXPECT_EQ(readFile(earlier + "\\notes.txt"), "the user's own");
        EXPECT_NE(text.find("of the earlier installation, left in place as it holds other files: " + earlier),
                  std::string::npos)
            << text;
    }
    EXPECT_FALSE(folderExists(userStartMenuFolder())) << "emptied of the earlier links, it goes";
    EXPECT_TRUE(folderExists(root)) << "it holds the new installation";
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "CreatedFolders"), later + "|" + root);
    EXPECT_NE(text.find("earlier installation in " + earlier + ": removed once this one is complete"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("removed from the earlier installation: " + earlier + "\\oview.exe"), std::string::npos)
        << text;
    EXPECT_NE(text.find("removed from the earlier installation: " + earlier + "\\ovremove.exe"), std::string::npos)
        << text;
    EXPECT_LT(text.find("installed into " + later), text.find("removed from the earlier installation"))
        << "the earlier installation goes only once the new one is complete";
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveTest, testing::ValuesIn(kMoveCases), ByCaseName());

// What is not ours stays: in the earlier folder a viewer without our stamp
// and an uninstaller of other bytes without our version block, and links of
// our names to a program that is there in another folder.
TEST_F(InstallTest, MovingLeavesWhatIsNotOurs) {
    std::string earlier = root + "\\earlier";
    std::string later = root + "\\later";
    std::string elsewhere = root + "\\elsewhere";
    setTarget(earlier, false);
    ASSERT_EQ(runInstallation(), 0);
    writeFile(earlier + "\\oview.exe", "another maker's viewer");
    writeFile(earlier + "\\ovremove.exe", "an uninstaller of other bytes, without a version block");
    ASSERT_TRUE(CreateDirectoryA(elsewhere.c_str(), nullptr));
    writeFile(elsewhere + "\\oview.exe", "a viewer that is there");
    ASSERT_TRUE(CreateDirectoryA(userStartMenuFolder().c_str(), nullptr));
    std::string userLink = userStartMenuFolder() + "\\Orvel View Demo.lnk";
    ASSERT_TRUE(writeLink(userLink, (elsewhere + "\\oview.exe").c_str()));
    ASSERT_TRUE(writeLink(userDesktopLink(), (elsewhere + "\\oview.exe").c_str()));

    setTarget(later, false);
    ASSERT_EQ(runInstallation(), 0);
    EXPECT_EQ(readFile(earlier + "\\oview.exe"), "another maker's viewer");
    EXPECT_EQ(readFile(earlier + "\\ovremove.exe"), "an uninstaller of other bytes, without a version block");
    EXPECT_EQ(linkTarget(userLink), elsewhere + "\\oview.exe");
    EXPECT_EQ(linkTarget(userDesktopLink()), elsewhere + "\\oview.exe");
    EXPECT_TRUE(readFile(later + "\\oview.exe") == payloadText(viewerPayload));
}

// Another name for the folder of the existing installation is an update in
// place: nothing of it is removed.
TEST_F(InstallTest, AnotherNameForTheSameFolderIsAnUpdateInPlace) {
    setTarget(target, true);
    ASSERT_EQ(runInstallation(), 0);
    std::string upper = target;
    for (char& ch : upper) {
        ch = (char)toupper((unsigned char)ch);
    }
    for (const std::string& name : {upper, root + "\\.\\Orvel App"}) {
        SCOPED_TRACE(name);
        setTarget(name, true);
        ASSERT_EQ(runInstallation(), 0);
        EXPECT_TRUE(readFile(target + "\\oview.exe") == payloadText(viewerPayload));
        EXPECT_TRUE(readFile(target + "\\ovremove.exe") == payloadText(uninstallerPayload));
        EXPECT_TRUE(fileExists(userDesktopLink()));
    }
}

// The uninstall entry names the folders this installation created, and
// those an earlier one into the same place created; never a folder that was
// there before.
TEST_F(InstallTest, RecordsTheFoldersItCreated) {
    std::string deeper = target + "\\two\\levels";
    std::string made = deeper + "|" + target + "\\two|" + target + "|" + root;
    setTarget(deeper, true);
    ASSERT_EQ(installOnly(), 0);
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "CreatedFolders"), made);

    // Again into the same folder: nothing is created, the record stays.
    ASSERT_EQ(installOnly(), 0);
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "CreatedFolders"), made);

    // Into a folder the user made: not recorded; below it, what is new.
    removeInstallationTraces();
    std::string usersFolder = target + "\\users";
    ASSERT_TRUE(CreateDirectoryA(usersFolder.c_str(), nullptr));
    setTarget(usersFolder, true);
    ASSERT_EQ(installOnly(), 0);
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "CreatedFolders"), "");
    setTarget(usersFolder + "\\new", true);
    ASSERT_EQ(installOnly(), 0);
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "CreatedFolders"), usersFolder + "\\new");
}

TEST_F(InstallTest, InstallPathRecordFailuresStopBeforeTheEntryAndLinks) {
    struct Case {
        const char* what;
        const char* failKey;
        bool failValues;
        const char* suffix;
    } cases[] = {
        {"key neither created nor opened", "Tamberlin", false, ""},
        {"key opened, value not set", "", true, ", RC=11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        failKeysWith = c.failKey;
        failAllValues = c.failValues;
        EXPECT_EQ(installOnly(), 9);
        std::string expected = std::string("Cannot store install path (missing access rights") + c.suffix +
                               ").\n\nOn Windows XP, make sure to run this installer\nusing \"Run As\" with an "
                               "Administrator account.\n";
        EXPECT_EQ(onlyMessage(), expected);
        // Recorded only after both programs are written whole; nothing after it.
        EXPECT_EQ(readFile(target + "\\oview.exe"), payloadText(viewerPayload));
        EXPECT_EQ(readFile(target + "\\ovremove.exe"), payloadText(uninstallerPayload));
        EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "<missing>");
        EXPECT_FALSE(fileExists(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk"));
        EXPECT_FALSE(fileExists(commonStartMenuFolder() + "\\Orvel View Demo.lnk"));
        EXPECT_FALSE(fileExists(userDesktopLink()));
    }
}

TEST_F(InstallTest, FolderThatCannotBeCreatedRecordsNothing) {
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    writeFile(target, "a file where the folder should be");
    EXPECT_EQ(installOnly(), 9);
    EXPECT_EQ(onlyMessage(), "Cannot install to:\n" + target + "\nPlease try a different folder.");
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir"), "<missing>");
    EXPECT_EQ(readFile(target), "a file where the folder should be");
}

namespace {

struct FileFailureCase {
    const char* name;
    // Points at one of the global choices above, so a single test body can drive each kind of
    // failure by storing the file's name there.
    std::string* failure;
    const char* file;
    const char* message;
    friend void PrintTo(const FileFailureCase& c, std::ostream* out) { *out << c.name; }
};

const FileFailureCase kFileFailures[] = {
    {"UninstallerNotOpened", &failOpenOf, "ovremove.exe", kCannotWriteFile},
    {"UninstallerWrittenShort", &shortWriteOf, "ovremove.exe", kCannotFullyWrite},
    {"UninstallerNotFlushed", &failFlushOf, "ovremove.exe", kCannotFullyWrite},
    {"UninstallerNotClosed", &failCloseOf, "ovremove.exe", kCannotFullyWrite},
    {"ViewerNotOpened", &failOpenOf, "oview.exe", kCannotWriteFile},
    {"ViewerWrittenShort", &shortWriteOf, "oview.exe", kCannotFullyWrite},
    {"ViewerNotFlushed", &failFlushOf, "oview.exe", kCannotFullyWrite},
    {"ViewerNotClosed", &failCloseOf, "oview.exe", kCannotFullyWrite},
};

struct FileFailureTest : InstallTest, testing::WithParamInterface<FileFailureCase> {};

} // namespace

TEST_P(FileFailureTest, LeavesWhatEarlierStepsMadeAndRecordsNothing) {
    const FileFailureCase& c = GetParam();
    *c.failure = c.file;
    std::string failing = target + "\\" + c.file;
    EXPECT_EQ(installOnly(), 9);
    EXPECT_EQ(onlyMessage(), withPath(c.message, failing));
    EXPECT_FALSE(fileExists(failing)) << "no partly written file stays";

    // The records and the entry would name a folder without a working
    // installation: they come only once both programs are written whole.
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir"), "<missing>");
    // Neither program replaces anything before both are written whole.
    EXPECT_TRUE(folderExists(target));
    EXPECT_EQ(namesIn(target), std::vector<std::string>{}) << "no program, and no file under a new name";
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "<missing>");
    EXPECT_FALSE(fileExists(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk"));
    EXPECT_FALSE(fileExists(commonStartMenuFolder() + "\\Orvel View Demo.lnk"));
    EXPECT_FALSE(fileExists(userDesktopLink()));
}

INSTANTIATE_TEST_SUITE_P(Files, FileFailureTest, testing::ValuesIn(kFileFailures), ByCaseName());

TEST_F(InstallTest, FailingUninstallRegistrationDoesNotStopTheInstallation) {
    failKeysWith = "Uninstall";
    ASSERT_EQ(installOnly(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "<missing>");
    EXPECT_EQ(readFile(target + "\\oview.exe"), payloadText(viewerPayload));
    EXPECT_TRUE(fileExists(commonStartMenuFolder() + "\\Orvel View Demo.lnk"));
}

TEST_F(InstallTest, LongestTargetFolderGivesWholePathsAndMessages) {
    // 551 characters: no path or message may be cut. Folder creation is only
    // pretended, and the uninstaller cannot be opened, so the message shows
    // the longest path the sequence forms.
    std::string longTarget = "S:\\" + std::string(200, 'a') + "\\" + std::string(200, 'b') + "\\";
    longTarget += std::string(551 - longTarget.size(), 'c');
    ASSERT_EQ(longTarget.size(), 551u);
    setTarget(longTarget, true);
    Override<decltype(os.createDirectory)> mk{os.createDirectory, pretendCreated};
    Override<decltype(os.getFinalPathNameByHandleW)> fp{os.getFinalPathNameByHandleW, pretendedFinalPath};
    pretendedFolder = longTarget;
    failOpenOf = "ovremove.exe";
    EXPECT_EQ(installOnly(), 9);
    EXPECT_EQ(onlyMessage(), withPath(kCannotWriteFile, longTarget + "\\ovremove.exe"));
}

TEST_F(InstallTest, AMessageIsCutAfter1014Characters) {
    std::string longText(1500, 'm');
    tellUser(kInstallErrorCaption, MB_OK, "%s", longText.c_str());
    EXPECT_EQ(onlyMessage(), longText.substr(0, 1014));
}

// An update over an earlier installation whose program another process
// holds open: without leave to delete it, the program cannot be replaced,
// and the update fails leaving both earlier programs and the records as they
// were. With that leave, Windows lets the update replace it; Wine refuses to
// replace any file that is open, so here either outcome is whole.
TEST_F(InstallTest, AProgramHeldOpenIsReplacedWholeOrNotAtAll) {
    struct Case {
        const char* file;
        DWORD share;
        bool mayUpdate; // on Windows it updates
    } cases[] = {
        {"ovremove.exe", FILE_SHARE_READ, false},
        {"oview.exe", FILE_SHARE_READ, false},
        {"ovremove.exe", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.mayUpdate ? ", shared for deletion" : ", not shared for deletion"));
        removeInstallationTraces();
        removeTree(root);
        setTarget(target, true);
        ASSERT_EQ(installOnly(), 0);
        // The earlier installation's own programs: another build of each.
        std::string olderViewer = payloadText(viewerPayload) + "an earlier build";
        std::string olderUninstaller = payloadText(uninstallerPayload) + "an earlier build";
        writeFile(target + "\\oview.exe", olderViewer);
        writeFile(target + "\\ovremove.exe", olderUninstaller);
        std::string entry = regString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");

        std::string held = target + "\\" + c.file;
        HANDLE reader = CreateFileA(held.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        boxes.boxes.clear();
        setTarget(target, true);
        int rc = installOnly();
        char first[16] = "";
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(reader, first, 2, &read, nullptr) && read == 2) << "the reader reads on";
        CloseHandle(reader);
        if (c.mayUpdate && rc == 0) {
            EXPECT_TRUE(readFile(target + "\\oview.exe") == payloadText(viewerPayload));
            EXPECT_TRUE(readFile(target + "\\ovremove.exe") == payloadText(uninstallerPayload));
        } else {
            EXPECT_EQ(rc, 9);
            EXPECT_EQ(onlyMessage(), withPath(kCannotWriteFile, held));
            EXPECT_TRUE(readFile(target + "\\oview.exe") == olderViewer) << "the earlier viewer changed";
            EXPECT_TRUE(readFile(target + "\\ovremove.exe") == olderUninstaller) << "the earlier uninstaller changed";
        }
        EXPECT_EQ(namesIn(target), (std::vector<std::string>{"oview.exe", "ovremove.exe"}))
            << "a file under a new name stays";
        EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), entry);
        EXPECT_TRUE(fileExists(commonStartMenuFolder() + "\\Orvel View Demo.lnk"));
    }
}
