// The uninstaller as the system runs it: a real installation on the scratch
// drive, the recorded uninstall command started as a process of its own, and
// its message boxes found and answered the way a user would.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <stdio.h>

#include <list>
#include <set>
#include <string>
#include <vector>

#include "cmdline.h"
#include "driver.h"
#include "fileinuse.h"
#include "install.h"
#include "installcheck.h"
#include "installerstate.h"
#include "installtool.h"
#include "linkfiles.h"
#include "msgboxes.h"
#include "payload.h"
#include "scratch.h"
#include "winstate.h"

namespace {

const char kCaption[] = "Orvel View Demo Uninstall";
const DWORD kBoundMs = 60 * 1000; // a bound for waiting, never a measure

bool isUninstallBox(HWND w) {
    return isMessageBox(w) && windowText(w) == kCaption;
}

// The environment of this program with TEMP and TMP set to temp, as a block
// for a program started with it.
std::wstring environmentWithTemp(const std::wstring& temp) {
    std::wstring env;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* v = block; *v; v += wcslen(v) + 1) {
        if (_wcsnicmp(v, L"TEMP=", 5) != 0 && _wcsnicmp(v, L"TMP=", 4) != 0) {
            env += v;
            env.push_back(L'\0');
        }
    }
    FreeEnvironmentStringsW(block);
    env += L"TEMP=" + temp;
    env.push_back(L'\0');
    env += L"TMP=" + temp;
    env.push_back(L'\0');
    return env; // the string's own zero ends the block
}

// The program's exit code, or -1 when it did not end within the bound.
long exitOf(DrivenProgram& program) {
    DWORD code = 0;
    return program.waitForExit(kBoundMs, &code) ? (long)code : -1;
}

// The uninstaller's box of program, once it shows; null (and the program
// killed) when none showed within the bound.
HWND boxOf(DrivenProgram& program) {
    return program.waitForWindow(isUninstallBox, "box \"" + std::string(kCaption) + "\"", kBoundMs);
}

// After a button of box was pressed: the next box of program, once box has
// gone; null when none showed within the bound.
HWND nextBox(DrivenProgram& program, HWND box) {
    return program.waitForClose(box, kBoundMs) ? boxOf(program) : nullptr;
}

std::string tempFolder() {
    char path[MAX_PATH + 1];
    GetTempPathA(sizeof path, path);
    return path;
}

// The uninstaller's temporary copies now in the temporary folder.
std::set<std::string> temporaryCopies() {
    std::set<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((tempFolder() + "ovremove-*.exe").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            names.insert(fd.cFileName);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    return names;
}

// Waits (bounded) until the temporary folder holds no copy beyond before.
std::set<std::string> copiesLeftBeyond(const std::set<std::string>& before) {
    std::set<std::string> extra;
    waitUntil(
        [&] {
            extra.clear();
            for (const std::string& n : temporaryCopies()) {
                if (!before.count(n)) {
                    extra.insert(n);
                }
            }
            return extra.empty();
        },
        kBoundMs);
    return extra;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lines of a box's text from the one after heading to the next empty one.
std::set<std::string> section(const std::string& text, const std::string& heading) {
    std::set<std::string> lines;
    size_t at = text.find(heading + "\n");
    if (at == std::string::npos) {
        return lines;
    }
    size_t pos = at + heading.size() + 1;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (line.empty()) {
            break;
        }
        lines.insert(line);
        if (end == std::string::npos) {
            break;
        }
        pos = end + 1;
    }
    return lines;
}

// ---- the fixture: a fresh installation ----

struct UninstallTest : testing::Test {
    MessageBoxRecorder installBoxes;
    std::string root = freshScratchPath("uninst");
    std::string target = root + "\\Orvel App";
    std::list<DrivenProgram> programs; // ours, ended at the end if still running
    std::set<std::string> copiesBefore = temporaryCopies();

    void SetUp() override {
        removeInstallationTraces();
        installTool.asAdmin = 0;
        snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
        installerState.desktopIcon = true;
        ASSERT_EQ(runInstallation(), 0);
        ASSERT_TRUE(installBoxes.boxes.empty());
        ASSERT_TRUE(fileExists(userDesktopLink()));
    }

    void TearDown() override {
        // A box left open by a failed check: answer it so its program ends.
        for (int i = 0; i < 10; i++) {
            HWND box = waitForAnyWindow(isUninstallBox, 0);
            if (!box) {
                break;
            }
            pressButton(box, IDNO);
            pressButton(box, IDCANCEL);
            Sleep(200);
        }
        for (DrivenProgram& program : programs) {
            program.waitForExit(2000, nullptr); // killed when still running
        }
        programs.clear();
        removeInstallationTraces();
        removeTree(root);
    }

    // Starts a command line as the system would, with TEMP and TMP set to
    // temp when given.
    DrivenProgram& start(const std::string& commandLine, const std::wstring& temp = L"") {
        programs.emplace_back();
        DrivenProgram& program = programs.back();
        EXPECT_TRUE(program.start(commandLine, temp.empty() ? L"" : environmentWithTemp(temp))) << program.failure;
        return program;
    }

    static bool waitUntilNoCopyIn(const std::wstring& folder) {
        return waitUntil(
            [&] {
                WIN32_FIND_DATAW fd;
                HANDLE h = FindFirstFileW((folder + L"\\ovremove-*.exe").c_str(), &fd);
                if (h == INVALID_HANDLE_VALUE) {
                    return true;
                }
                FindClose(h);
                return false;
            },
            kBoundMs);
    }

    static void setInstallDir(const std::string& folder) {
        HKEY h;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kInstallDirKey, 0, KEY_SET_VALUE, &h), ERROR_SUCCESS);
        RegSetValueExA(h, "InstallDir", 0, REG_SZ, (const BYTE*)folder.c_str(), (DWORD)folder.size() + 1);
        RegCloseKey(h);
    }

    // The names of the files (not folders) in folder.
    static std::set<std::string> filesIn(const std::string& folder) {
        std::set<std::string> names;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    names.insert(fd.cFileName);
                }
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        return names;
    }

    std::string uninstallCommand() {
        return regString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
    }

    // Runs command, answers its question with answer; returns the text of the
    // question and the exit code of the process that asked.
    long askAndAnswer(const std::string& command, int answer, std::string* question) {
        DrivenProgram& asking = start(command);
        HWND box = boxOf(asking);
        if (!box) {
            ADD_FAILURE() << "no question from " << command << ": " << asking.failure;
            return -1;
        }
        *question = readMessageBox(box).text;
        EXPECT_TRUE(control(box, IDYES) && control(box, IDNO)) << *question;
        pressButton(box, answer);
        return exitOf(asking);
    }

    // After Yes: the temporary copy's final report, closed with OK; returns
    // its text and sets the copy's exit code.
    std::string finalReport(long* exitCode) {
        *exitCode = -1;
        HWND box = waitForAnyWindow(isUninstallBox, kBoundMs);
        if (!box) {
            ADD_FAILURE() << "no report of the removal";
            return "";
        }
        programs.emplace_back();
        DrivenProgram& copy = programs.back();
        EXPECT_TRUE(copy.adopt(box)) << copy.failure;
        std::string text = readMessageBox(box).text;
        pressOk(box);
        *exitCode = exitOf(copy);
        return text;
    }

    // Runs the recorded uninstall command and answers Yes.
    std::string uninstall(long* copyExit, std::string* question = nullptr) {
        std::string asked;
        EXPECT_EQ(askAndAnswer(uninstallCommand(), IDYES, &asked), 0);
        if (question) {
            *question = asked;
        }
        return finalReport(copyExit);
    }

    void expectInstallationWhole() {
        EXPECT_TRUE(fileExists(target + "\\oview.exe"));
        EXPECT_TRUE(fileExists(target + "\\ovremove.exe"));
        EXPECT_TRUE(fileExists(commonStartMenuFolder() + "\\Orvel View Demo.lnk"));
        EXPECT_TRUE(fileExists(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk"));
        EXPECT_TRUE(fileExists(userDesktopLink()));
        EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Orvel View Demo");
        EXPECT_EQ(regString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir"), target);
    }

    void expectInstallationGone() {
        EXPECT_FALSE(fileExists(target + "\\oview.exe"));
        EXPECT_FALSE(fileExists(target + "\\ovremove.exe"));
        EXPECT_FALSE(folderExists(commonStartMenuFolder()));
        EXPECT_FALSE(folderExists(userStartMenuFolder()));
        EXPECT_FALSE(fileExists(userDesktopLink()));
        EXPECT_FALSE(fileExists(commonDesktopLink()));
        EXPECT_FALSE(regKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
        EXPECT_FALSE(regKeyExists(HKEY_CURRENT_USER, kInstallDirKey));
    }
};

} // namespace

TEST_F(UninstallTest, RemovesWhatTheInstallerMadeAndKeepsTheUsersFiles) {
    writeFile(target + "\\settings.ini", "[view]\nzoom=2\n");
    std::string command = uninstallCommand();
    ASSERT_EQ(command, "\"" + target + "\\ovremove.exe\"");

    long copyExit = 0;
    std::string question;
    std::string report = uninstall(&copyExit, &question);
    EXPECT_TRUE(contains(question, target)) << question;
    EXPECT_EQ(copyExit, 0) << report;

    expectInstallationGone();
    EXPECT_FALSE(regKeyExists(HKEY_CURRENT_USER, "Software\\Tamberlin"));
    // The user's file stays, and so does its folder.
    EXPECT_EQ(readFile(target + "\\settings.ini"), "[view]\nzoom=2\n");

    EXPECT_EQ(report.rfind("Orvel View Demo has been removed.\n", 0), 0u) << report;
    std::set<std::string> removed = {target + "\\oview.exe",
                                     target + "\\ovremove.exe",
                                     commonStartMenuFolder() + "\\Orvel View Demo.lnk",
                                     commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk",
                                     commonStartMenuFolder(),
                                     userDesktopLink(),
                                     std::string("HKEY_LOCAL_MACHINE\\") + kUninstallKey,
                                     std::string("HKEY_CURRENT_USER\\") + kInstallDirKey + "\\InstallDir",
                                     std::string("HKEY_CURRENT_USER\\") + kInstallDirKey,
                                     "HKEY_CURRENT_USER\\Software\\Tamberlin"};
    EXPECT_EQ(section(report, "Removed:"), removed) << report;
    EXPECT_FALSE(contains(report, "Could not be removed")) << report;
    EXPECT_EQ(section(report, "Left in place, because they hold other files:"), std::set<std::string>{target})
        << report;
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());

    // Run again, from a copy elsewhere: there is nothing left to remove, and
    // the copy does not remove itself.
    std::string again = root + "\\again\\ovremove.exe";
    CreateDirectoryA((root + "\\again").c_str(), nullptr);
    writeFile(again, payloadText(uninstallerPayload));
    DrivenProgram& uninstaller = start("\"" + again + "\"");
    HWND box = boxOf(uninstaller);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(readMessageBox(box).text, "Orvel View Demo is not installed: there is nothing to remove.");
    pressButton(box, IDOK);
    EXPECT_EQ(exitOf(uninstaller), 1);
    EXPECT_TRUE(fileExists(again));
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}

TEST_F(UninstallTest, DecliningChangesNothing) {
    std::string question;
    EXPECT_EQ(askAndAnswer(uninstallCommand(), IDNO, &question), 2);
    EXPECT_TRUE(contains(question, "\n" + target + "\n")) << question;
    expectInstallationWhole();
    EXPECT_EQ(temporaryCopies(), copiesBefore);
}

// With extensions hidden, as Windows has it by default, the user's documents
// show the same name as the desktop link; they and a link of that name that
// leads elsewhere are the user's and stay, on either desktop.
TEST_F(UninstallTest, LeavesTheUsersDesktopItemsOfTheSameName) {
    HiddenExtensions hidden;
    std::string userDesktop = specialFolder(CSIDL_DESKTOPDIRECTORY);
    std::string commonDesktop = specialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    std::vector<std::string> usersItems;
    for (const std::string& desktop : {userDesktop, commonDesktop}) {
        for (const char* name : {"Orvel View Demo.txt", "Orvel View Demo.docx", "Orvel View Demo.pdf",
                                 "Orvel View Demo", "Orvel View Demo.url"}) {
            usersItems.push_back(desktop + "\\" + name);
            writeFile(usersItems.back(), "the user's own\r\n");
        }
    }
    ASSERT_TRUE(writeLink(commonDesktopLink(), "C:\\windows\\notepad.exe")); // the user's own link

    long copyExit = 0;
    std::string report = uninstall(&copyExit);
    EXPECT_EQ(copyExit, 0) << report;

    for (const std::string& item : usersItems) {
        EXPECT_EQ(readFile(item), "the user's own\r\n") << item;
        removeTree(item);
    }
    LinkInfo link;
    ASSERT_TRUE(readLink(commonDesktopLink(), &link));
    EXPECT_TRUE(_stricmp(link.target.c_str(), "C:\\windows\\notepad.exe") == 0) << link.target;
    EXPECT_FALSE(fileExists(userDesktopLink()));
    std::set<std::string> removed = section(report, "Removed:");
    EXPECT_EQ(removed.count(userDesktopLink()), 1u) << report;
    for (const std::string& item : removed) {
        EXPECT_TRUE(item.find("Desktop") == std::string::npos || item == userDesktopLink()) << report;
    }
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}

// The uninstaller removes the installation in the folder it was started
// from. A record that names another folder is removed only when that folder
// no longer holds the product; the user's own program of the viewer's name
// is not the product.
TEST_F(UninstallTest, RemovesTheInstallationItWasStartedFromAndNoOtherFolder) {
    std::string usersFolder = root + "\\users program";
    ASSERT_TRUE(CreateDirectoryA(usersFolder.c_str(), nullptr));
    writeFile(usersFolder + "\\oview.exe", "MZ the user's own oview.exe");
    setInstallDir(usersFolder);

    long copyExit = 0;
    std::string report = uninstall(&copyExit);
    EXPECT_EQ(copyExit, 0) << report;
    expectInstallationGone();
    EXPECT_EQ(readFile(usersFolder + "\\oview.exe"), "MZ the user's own oview.exe");
    std::set<std::string> removed = section(report, "Removed:");
    EXPECT_EQ(removed.count(target + "\\oview.exe"), 1u) << report;
    EXPECT_EQ(removed.count(std::string("HKEY_CURRENT_USER\\") + kInstallDirKey + "\\InstallDir"), 1u) << report;
    for (const std::string& item : removed) {
        EXPECT_EQ(item.find(usersFolder), std::string::npos) << report;
    }
}

// A second installation keeps its records: the removal of the first says so.
// Started from a folder without an installation, the uninstaller removes
// nothing and names the installation.
TEST_F(UninstallTest, RecordsOfAnotherInstallationStay) {
    std::string second = root + "\\Second";
    ASSERT_TRUE(CreateDirectoryA(second.c_str(), nullptr));
    for (const char* file : {"\\oview.exe", "\\ovremove.exe"}) {
        ASSERT_TRUE(CopyFileA((target + file).c_str(), (second + file).c_str(), FALSE));
    }
    setInstallDir(second);

    std::string stray = root + "\\stray";
    ASSERT_TRUE(CreateDirectoryA(stray.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA((target + "\\ovremove.exe").c_str(), (stray + "\\ovremove.exe").c_str(), FALSE));
    DrivenProgram& uninstaller = start("\"" + stray + "\\ovremove.exe\"");
    HWND box = boxOf(uninstaller);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(readMessageBox(box).text, "Orvel View Demo is not installed in this uninstaller's folder: there is nothing to "
                            "remove here.\n\nIt is installed in\n" +
                                target + "\nRemove it with the uninstaller in that folder.");
    pressButton(box, IDOK);
    EXPECT_EQ(exitOf(uninstaller), 1);

    long copyExit = 0;
    std::string report = uninstall(&copyExit);
    EXPECT_EQ(copyExit, 0) << report;
    EXPECT_FALSE(fileExists(target + "\\oview.exe"));
    EXPECT_FALSE(fileExists(target + "\\ovremove.exe"));
    EXPECT_TRUE(fileExists(second + "\\oview.exe"));
    EXPECT_TRUE(fileExists(second + "\\ovremove.exe"));
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir"), second);
    EXPECT_FALSE(regKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_EQ(section(report, "Left in place, because they belong to the installation in " + second + ":"),
              std::set<std::string>{std::string("HKEY_CURRENT_USER\\") + kInstallDirKey + "\\InstallDir"})
        << report;
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}

// An installation moved by hand is removed from where it is now; the records
// name a folder that no longer holds it, so they go too.
TEST_F(UninstallTest, RemovesAnInstallationMovedByHand) {
    std::string moved = root + "\\Moved";
    ASSERT_TRUE(MoveFileA(target.c_str(), moved.c_str()));
    std::string question;
    EXPECT_EQ(askAndAnswer("\"" + moved + "\\ovremove.exe\"", IDYES, &question), 0);
    EXPECT_TRUE(contains(question, "\n" + moved + "\n")) << question;
    long copyExit = 0;
    std::string report = finalReport(&copyExit);
    EXPECT_EQ(copyExit, 0) << report;
    EXPECT_FALSE(fileExists(moved + "\\oview.exe"));
    EXPECT_FALSE(fileExists(moved + "\\ovremove.exe"));
    EXPECT_FALSE(regKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(regKeyExists(HKEY_CURRENT_USER, kInstallDirKey));
    EXPECT_EQ(section(report, "Removed:").count(moved + "\\oview.exe"), 1u) << report;
    // Its links lead to the folder it left: they go with the records. The
    // folder it was moved to is the user's; the one the installation created
    // around it holds it.
    expectInstallationGone();
    EXPECT_TRUE(folderExists(moved));
    EXPECT_EQ(section(report, "Left in place, because they hold other files:"), std::set<std::string>{root})
        << report;
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}

// A user whose temporary folder has letters outside the system's code page
// (a Cyrillic user name on a Western system) can remove the program.
TEST_F(UninstallTest, WorksWithATemporaryFolderOutsideTheCodePage) {
    std::wstring temp = L"S:\\uninst\\\u0412\u0440\u0435\u043c\u0435\u043d\u043d\u044b\u0435 \u0444\u0430\u0439\u043b\u044b";
    ASSERT_TRUE(CreateDirectoryW(temp.c_str(), nullptr));
    DrivenProgram& uninstaller = start(uninstallCommand(), temp);
    HWND box = boxOf(uninstaller);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(control(box, IDYES)) << readMessageBox(box).text;
    pressButton(box, IDYES);
    EXPECT_EQ(exitOf(uninstaller), 0);

    long copyExit = 0;
    std::string report = finalReport(&copyExit);
    EXPECT_EQ(copyExit, 0) << report;
    EXPECT_EQ(report.rfind("Orvel View Demo has been removed.\n", 0), 0u) << report;
    expectInstallationGone();
    // The copy ran from there, and has its own file deleted once it ended.
    EXPECT_TRUE(waitUntilNoCopyIn(temp)) << "a copy is left in the temporary folder";
}

// An installation into a special folder: its programs and links go, the
// folder stays, though the removal leaves it empty.
TEST_F(UninstallTest, NeverRemovesASpecialFolder) {
    std::string desktop = specialFolder(CSIDL_DESKTOPDIRECTORY);
    ASSERT_FALSE(desktop.empty());
    removeInstallationTraces(); // the fixture's installation made a desktop link
    ASSERT_TRUE(filesIn(desktop).empty()) << "the test's desktop must start empty";
    snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", desktop.c_str());
    ASSERT_EQ(runInstallation(), 0);
    ASSERT_EQ(filesIn(desktop), (std::set<std::string>{"oview.exe", "ovremove.exe", "Orvel View Demo.lnk"}));

    long copyExit = 0;
    std::string report = uninstall(&copyExit);
    EXPECT_EQ(copyExit, 0) << report;
    EXPECT_TRUE(folderExists(desktop));
    EXPECT_TRUE(filesIn(desktop).empty());
    std::set<std::string> removed = section(report, "Removed:");
    EXPECT_EQ(removed.count(desktop), 0u) << report;
    EXPECT_EQ(removed.count(desktop + "\\oview.exe"), 1u) << report;
    EXPECT_EQ(removed.count(userDesktopLink()), 1u) << report;
    EXPECT_FALSE(contains(report, "Could not be removed")) << report;
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}

// ---- what the removal may touch ----

// An installation into folder, in place of the fixture's.
static void installInto(const std::string& folder, const std::string& fixtureRoot) {
    removeInstallationTraces();
    removeTree(fixtureRoot);
    snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", folder.c_str());
    installerState.desktopIcon = true;
    ASSERT_EQ(runInstallation(), 0);
}

// As an installation made before the entry named the folders it created.
static void forgetCreatedFolders() {
    HKEY h;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_SET_VALUE, &h), ERROR_SUCCESS);
    RegDeleteValueA(h, "CreatedFolders");
    RegCloseKey(h);
}

static std::string profileFolder() {
    return specialFolder(CSIDL_PROFILE);
}

// Known folders of the user and of all users, real folders or links of
// Wine's to the test's home: each stays, though an installation there
// (recorded or from before the record) leaves it empty.
TEST_F(UninstallTest, NeverRemovesAKnownFolder) {
    struct Case {
        std::string folder;
        bool withRecord;
    } cases[] = {
        {profileFolder() + "\\Downloads", true},
        {profileFolder() + "\\Downloads", false},
        {profileFolder() + "\\Saved Games", false},
        {specialFolder(CSIDL_COMMON_MUSIC), false},
        {profileFolder() + "\\Links", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + (c.withRecord ? " (recorded)" : " (no record)"));
        ASSERT_TRUE(folderExists(c.folder));
        removeInstallationTraces();
        std::set<std::string> before = filesIn(c.folder);
        installInto(c.folder, root);
        if (!c.withRecord) {
            forgetCreatedFolders();
        }
        long copyExit = 0;
        std::string report = uninstall(&copyExit);
        EXPECT_EQ(copyExit, 0) << report;
        EXPECT_TRUE(folderExists(c.folder));
        EXPECT_EQ(filesIn(c.folder), before);
        EXPECT_EQ(section(report, "Removed:").count(c.folder), 0u) << report;
        EXPECT_EQ(section(report, "Removed:").count(c.folder + "\\oview.exe"), 1u) << report;
        EXPECT_FALSE(contains(report, "Left in place")) << report;
    }
}

// C:\Documents and Settings leads to C:\users, as on Windows: through it the
// desktop (under Wine a link of its own) and Saved Games (a real folder) are
// the same folders, whichever name the installation and the removal take.
TEST_F(UninstallTest, FoldersAreComparedAsTheFileSystemResolvesThem) {
    std::string profile = profileFolder();
    ASSERT_EQ(_strnicmp(profile.c_str(), "C:\\users\\", 9), 0) << profile;
    std::string linkedProfile = "C:\\Documents and Settings\\" + profile.substr(9);
    ASSERT_TRUE(folderExists(linkedProfile)) << "the prefix needs its C:\\Documents and Settings link";
    for (const char* known : {"Desktop", "Saved Games"}) {
        std::string linked = linkedProfile + "\\" + known;
        std::string real = profile + "\\" + known;
        for (const std::string& removeFrom : {linked, real}) {
            SCOPED_TRACE("installed into " + linked + ", removed from " + removeFrom);
            installInto(linked, root);
            forgetCreatedFolders(); // its own folder would be the only one to remove
            long copyExit = 0;
            std::string question;
            EXPECT_EQ(askAndAnswer("\"" + removeFrom + "\\ovremove.exe\"", IDYES, &question), 0);
            std::string report = finalReport(&copyExit);
            EXPECT_EQ(copyExit, 0) << report;
            EXPECT_TRUE(folderExists(real));
            EXPECT_FALSE(fileExists(real + "\\oview.exe"));
            // The records and links name the linked folder: they are ours all the same.
            expectInstallationGone();
            EXPECT_EQ(section(report, "Removed:").count(removeFrom), 0u) << report;
            EXPECT_FALSE(contains(report, "Left in place")) << report;
            EXPECT_FALSE(contains(report, "Could not be removed")) << report;
        }
    }
}

// Only the folders the installation created go, innermost first, when
// empty; a folder the user made before stays, even when left empty.
TEST_F(UninstallTest, RemovesOnlyTheFoldersTheInstallationCreated) {
    removeInstallationTraces();
    std::string usersFolder = root + "\\made by the user";
    ASSERT_TRUE(CreateDirectoryA(usersFolder.c_str(), nullptr));
    std::string deep = usersFolder + "\\first\\second";
    struct Case {
        std::string target;
        std::vector<std::string> gone;
    } cases[] = {
        {usersFolder, {}},
        {deep, {deep, usersFolder + "\\first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        installInto(c.target, target); // the fixture's folder goes, the user's stays
        long copyExit = 0;
        std::string report = uninstall(&copyExit);
        EXPECT_EQ(copyExit, 0) << report;
        EXPECT_TRUE(folderExists(usersFolder));
        std::set<std::string> removed = section(report, "Removed:");
        for (const std::string& folder : c.gone) {
            EXPECT_FALSE(folderExists(folder)) << folder;
            EXPECT_EQ(removed.count(folder), 1u) << report;
        }
        EXPECT_EQ(removed.count(usersFolder), 0u) << report;
        EXPECT_EQ(removed.count(root), 0u) << report;
        EXPECT_FALSE(contains(report, "Left in place")) << report;
    }
}

// Installed into the Start menu's own folder of our name: that folder is
// the installation's and the Start menu's at once, and is named once.
TEST_F(UninstallTest, NamesAFolderOnce) {
    std::string menu = commonStartMenuFolder();
    installInto(menu, root);
    long copyExit = 0;
    std::string report = uninstall(&copyExit);
    EXPECT_EQ(copyExit, 0) << report;
    EXPECT_FALSE(folderExists(menu));
    EXPECT_EQ(section(report, "Removed:").count(menu), 1u) << report;
    int lines = 0;
    for (size_t at = 0; at <= report.size();) {
        size_t end = report.find('\n', at);
        end = end == std::string::npos ? report.size() : end;
        lines += report.compare(at, end - at, menu) == 0;
        at = end + 1;
    }
    EXPECT_EQ(lines, 1) << report;
    EXPECT_FALSE(contains(report, "Left in place")) << report;
}

// Items of the user's where ours would be are neither removed nor named as
// something to delete by hand.
TEST_F(UninstallTest, TheUsersItemsOfOurNamesAreNotNamed) {
    ASSERT_TRUE(DeleteFileA((target + "\\oview.exe").c_str()));
    ASSERT_TRUE(CreateDirectoryA((target + "\\oview.exe").c_str(), nullptr));
    writeFile(target + "\\oview.exe\\letter.txt", "the user's own");
    std::string usersFile = specialFolder(CSIDL_PROGRAMS) + "\\Orvel View Demo";
    writeFile(usersFile, "the user's own");

    long copyExit = 0;
    std::string report = uninstall(&copyExit);
    removeTree(usersFile);
    EXPECT_EQ(copyExit, 0) << report;
    EXPECT_EQ(report.rfind("Orvel View Demo has been removed.\n", 0), 0u) << report;
    EXPECT_FALSE(contains(report, "Could not be removed")) << report;
    EXPECT_FALSE(contains(report, "could not be examined")) << report;
    EXPECT_FALSE(contains(report, target + "\\oview.exe") || contains(report, usersFile)) << report;
    EXPECT_EQ(readFile(target + "\\oview.exe\\letter.txt"), "the user's own");
    EXPECT_FALSE(fileExists(target + "\\ovremove.exe"));
}

// A subkey in the uninstall entry goes with it.
TEST_F(UninstallTest, RemovesTheUninstallEntryWithWhatItHolds) {
    HKEY h;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKey) + "\\Extra").c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(h, "Note", 0, REG_SZ, (const BYTE*)"x", 2);
    RegCloseKey(h);
    long copyExit = 0;
    std::string report = uninstall(&copyExit);
    EXPECT_EQ(copyExit, 0) << report;
    EXPECT_FALSE(regKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_EQ(section(report, "Removed:").count(std::string("HKEY_LOCAL_MACHINE\\") + kUninstallKey), 1u) << report;
}

TEST_F(UninstallTest, WithoutTheRecordFindsTheInstallationInItsOwnFolder) {
    // Another user has no record of the folder; the maker's key holds another
    // product of theirs.
    HKEY h;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kInstallDirKey, 0, KEY_SET_VALUE, &h), ERROR_SUCCESS);
    RegDeleteValueA(h, "InstallDir");
    RegCloseKey(h);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tamberlin\\Other Product", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(h);
    // Shortcuts also where an installation with other rights puts them: on
    // all users' desktop, and in the user's own Start menu.
    ASSERT_TRUE(CopyFileA(userDesktopLink().c_str(), commonDesktopLink().c_str(), FALSE));
    std::string userLink = userStartMenuFolder() + "\\Orvel View Demo.lnk";
    ASSERT_TRUE(CreateDirectoryA(userStartMenuFolder().c_str(), nullptr));
    ASSERT_TRUE(CopyFileA((commonStartMenuFolder() + "\\Orvel View Demo.lnk").c_str(), userLink.c_str(), FALSE));

    long copyExit = 0;
    std::string question;
    std::string report = uninstall(&copyExit, &question);
    EXPECT_TRUE(contains(question, "\n" + target + "\n")) << question;
    EXPECT_EQ(copyExit, 0) << report;

    expectInstallationGone();
    EXPECT_FALSE(folderExists(target)); // empty now, so it goes too
    std::set<std::string> removed = section(report, "Removed:");
    for (const std::string& item : {target, userDesktopLink(), commonDesktopLink(), userLink, userStartMenuFolder()}) {
        EXPECT_EQ(removed.count(item), 1u) << item << " not in:\n" << report;
    }
    EXPECT_EQ(removed.count(std::string("HKEY_CURRENT_USER\\") + kInstallDirKey + "\\InstallDir"), 0u) << report;
    EXPECT_TRUE(regKeyExists(HKEY_CURRENT_USER, "Software\\Tamberlin\\Other Product"));
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
    deleteRegTree(HKEY_CURRENT_USER, "Software\\Tamberlin");
}

TEST_F(UninstallTest, NamesWhatItCouldNotRemove) {
    // A program (a virus scanner, say) holds the viewer's file: it lets
    // others read and write it, so the viewer counts as closed, but not
    // delete it.
    HANDLE inUse = CreateFileA((target + "\\oview.exe").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);

    long copyExit = 0;
    std::string report = uninstall(&copyExit);
    CloseHandle(inUse);

    EXPECT_EQ(copyExit, 9) << report;
    EXPECT_EQ(report.rfind("Orvel View Demo could not be removed completely.", 0), 0u) << report;
    EXPECT_EQ(section(report, "Could not be removed (close Orvel View Demo if it runs, then delete these by hand):"),
              std::set<std::string>{target + "\\oview.exe"})
        << report;
    EXPECT_TRUE(fileExists(target + "\\oview.exe"));
    // Everything else is gone all the same.
    EXPECT_FALSE(fileExists(target + "\\ovremove.exe"));
    EXPECT_FALSE(regKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(fileExists(userDesktopLink()));
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}

TEST_F(UninstallTest, AsksToCloseTheRunningViewerBeforeRemovingAnything) {
    // The installed viewer, open on a file of the user's, holds its own file.
    std::string document = root + "\\notes.txt";
    writeFile(document, "notes\r\n");
    std::string viewerPath = target + "\\oview.exe";
    DrivenProgram& viewerProgram = start("\"" + viewerPath + "\" \"" + document + "\"");
    HWND viewer =
        viewerProgram.waitForWindow([](HWND w) { return className(w) == "OrvelViewMain"; }, "viewer", kBoundMs);
    ASSERT_NE(viewer, nullptr) << viewerProgram.failure;
    ASSERT_TRUE(fileInUse(viewerPath.c_str()));

    // Cancel ends as declined, with nothing copied or removed: in the
    // uninstaller the user starts (after its question) and in the copy it
    // hands over to, since the viewer may be started again in between.
    std::string copy = tempFolder() + "ovremove-inuse-0.exe";
    ASSERT_TRUE(CopyFileA((target + "\\ovremove.exe").c_str(), copy.c_str(), FALSE));
    struct Start {
        const char* who;
        std::string command;
        bool asksFirst;
    } starts[] = {
        {"the uninstaller", uninstallCommand(), true},
        {"its copy", "\"" + copy + "\" /removefrom \"" + target + "\"", false},
    };
    for (const Start& s : starts) {
        DrivenProgram& uninstaller = start(s.command);
        HWND box = boxOf(uninstaller);
        ASSERT_NE(box, nullptr) << s.who;
        if (s.asksFirst) {
            EXPECT_TRUE(control(box, IDYES)) << readMessageBox(box).text;
            pressButton(box, IDYES);
            box = nextBox(uninstaller, box);
            ASSERT_NE(box, nullptr) << s.who;
        }
        std::string text = readMessageBox(box).text;
        EXPECT_EQ(text, "Orvel View Demo is running: its file\n" + viewerPath +
                            "\nis in use and cannot be removed.\n\nPlease close Orvel View Demo, then press Retry.")
            << s.who;
        EXPECT_TRUE(control(box, IDRETRY) && control(box, IDCANCEL)) << s.who;
        pressButton(box, IDCANCEL);
        EXPECT_EQ(exitOf(uninstaller), 2) << s.who;
        expectInstallationWhole();
    }
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>()) << "the copy removes its own file";

    // Retry asks again while the viewer runs; once it is closed, Retry goes
    // on and everything is removed as usual.
    DrivenProgram& uninstaller = start(uninstallCommand());
    HWND box = boxOf(uninstaller);
    ASSERT_NE(box, nullptr);
    pressButton(box, IDYES);
    box = nextBox(uninstaller, box);
    ASSERT_NE(box, nullptr);
    pressButton(box, IDRETRY);
    box = nextBox(uninstaller, box);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(contains(readMessageBox(box).text, viewerPath)) << readMessageBox(box).text;
    PostMessageA(viewer, WM_CLOSE, 0, 0);
    EXPECT_EQ(exitOf(viewerProgram), 0);
    pressButton(box, IDRETRY);
    EXPECT_EQ(exitOf(uninstaller), 0);

    long copyExit = -1;
    std::string report = finalReport(&copyExit);
    EXPECT_EQ(copyExit, 0) << report;
    EXPECT_EQ(report.rfind("Orvel View Demo has been removed.\n", 0), 0u) << report;
    EXPECT_FALSE(contains(report, "Could not be removed")) << report;
    expectInstallationGone();
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}

// ---- the command lines between the uninstaller and its copy ----

TEST(UninstallerCommandLine, ReadsWhatTheCopyIsAskedToDo) {
    struct Case {
        const wchar_t* line;
        int kind;
        const wchar_t* folder;
        unsigned long long waitFor;
    } cases[] = {
        {L"\"S:\\Orvel App\\ovremove.exe\"", kPlainStart, L"", 0},
        {L"S:\\app\\ovremove.exe /S other", kPlainStart, L"", 0},
        {L"\"C:\\t\\ovremove-1f-0.exe\" /removefrom \"S:\\Orvel App\" /waitfor 124", kCopyStart, L"S:\\Orvel App",
         124},
        {L"\"C:\\\u0412\u0440\u0435\u043c\\c.exe\" /removefrom \"S:\\\u041f\u0440\u0438\" /waitfor 8", kCopyStart,
         L"S:\\\u041f\u0440\u0438", 8},
        {L"\"C:\\t\\c.exe\" /removefrom \"\" /waitfor 8", kCopyStart, L"", 8},
        {L"\"C:\\t\\c.exe\" /removefrom \"S:\\a\"", kCopyStart, L"S:\\a", 0},
        {L"\"C:\\t\\c.exe\" /removefrom", kBadCopyStart, L"", 0},
        {L"\"C:\\t\\c.exe\" /removefrom \"S:\\Orvel App /waitfor 12", kBadCopyStart, L"", 0},
        {L"\"C:\\t\\c.exe\" /removefrom \"S:\\a\" /waitfor 12x", kBadCopyStart, L"S:\\a", 0},
        {L"\"C:\\t\\c.exe\" /removefrom \"S:\\a\" /waitfor 99999999999999999999999", kBadCopyStart, L"S:\\a", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << &c - cases);
        CopyArgs args;
        EXPECT_EQ(parseCommandLine(c.line, &args), c.kind);
        EXPECT_EQ(std::wstring(args.folder), c.folder);
        EXPECT_EQ(args.waitFor, c.waitFor);
    }
}

TEST(UninstallerCommandLine, BuildsQuotedCommandsOrNone) {
    wchar_t out[512];
    const wchar_t* copy = L"C:\\\u0412\u0440\u0435\u043c\u0435\u043d\u043d\u044b\u0435 Dir\\ovremove-1f-0.exe";
    ASSERT_TRUE(buildCopyCommand(out, 512, copy, L"S:\\Orvel App", 124));
    EXPECT_EQ(std::wstring(out), L"\"" + std::wstring(copy) + L"\" /removefrom \"S:\\Orvel App\" /waitfor 124");
    CopyArgs args;
    EXPECT_EQ(parseCommandLine(out, &args), kCopyStart);
    EXPECT_EQ(std::wstring(args.folder), L"S:\\Orvel App");
    EXPECT_EQ(args.waitFor, 124u);

    // A closing backslash would escape the quote; a quote would end the path.
    EXPECT_FALSE(buildCopyCommand(out, 512, L"C:\\t\\c.exe", L"S:\\", 1));
    EXPECT_EQ(std::wstring(out), L"");
    EXPECT_FALSE(buildCopyCommand(out, 512, L"C:\\t\\c.exe", L"S:\\a\"b", 1));
    EXPECT_FALSE(buildCopyCommand(out, 20, L"C:\\t\\c.exe", L"S:\\Orvel App", 1));
    EXPECT_EQ(std::wstring(out), L"");

    ASSERT_TRUE(buildCleanupCommand(out, 512, L"C:\\windows\\system32\\cmd.exe", L"C:\\windows\\system32\\ping.exe",
                                    L"ovremove-1f-0.exe"));
    EXPECT_EQ(std::wstring(out),
              L"\"C:\\windows\\system32\\cmd.exe\" /d /q /c set /p w= & del /f /q \"ovremove-1f-0.exe\" & "
              L"\"C:\\windows\\system32\\ping.exe\" -n 3 127.0.0.1 & del /f /q \"ovremove-1f-0.exe\"");
    // cmd would expand or split on these.
    for (const wchar_t* name : {L"a%TEMP%.exe", L"a&b.exe", L"a^b.exe", L"a\"b.exe", L"x\\a.exe", L""}) {
        EXPECT_FALSE(buildCleanupCommand(out, 512, L"C:\\w\\cmd.exe", L"C:\\w\\ping.exe", name)) << name;
    }
    EXPECT_FALSE(buildCleanupCommand(out, 40, L"C:\\w\\cmd.exe", L"C:\\w\\ping.exe", L"a.exe"));
}
