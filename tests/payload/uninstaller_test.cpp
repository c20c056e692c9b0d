// The uninstaller as the system runs it: a real installation on the scratch
// drive, the recorded uninstall command started as a process of its own, and
// its message boxes found and answered the way a user would.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <sddl.h>
#include <shlobj.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "cmdline.h"
#include "driver.h"
#include "evidence.h"
#include "exitcodes.h"
#include "faults.h"
#include "fileinuse.h"
#include "handover.h"
#include "helptext.h"
#include "install.h"
#include "installcheck.h"
#include "installerstate.h"
#include "installtool.h"
#include "linkfiles.h"
#include "msgboxes.h"
#include "oscalls.h"
#include "override.h"
#include "payload.h"
#include "productlock.h"
#include "removallog.h"
#include "removalrun.h"
#include "scratch.h"
#include "selfdeletion.h"
#include "usermessages.h"
#include "winstate.h"

namespace {

const char kCaption[] = "Orvel View Demo Uninstall";
const DWORD kBoundMs = 60 * 1000; // a bound for waiting, never a measure
// The suite's own bound, before the test command's (tests/CMakeLists.txt).
const DWORD kSuiteLimitMs = 540 * 1000;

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

// The running test's name, for the evidence of a wait that ran out.
std::string testName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
    for (char& c : name) {
        if (c == '/') {
            c = '-';
        }
    }
    return name;
}

// A wait that ran out: the picture of the display, the programs and the
// run's logs are saved before the programs are killed; says where.
std::string evidence(const std::string& what) {
    return "; evidence in " + saveEvidence(testName() + "-" + what);
}

// The program's exit code, once it has ended; -1 (with evidence saved) when
// it did not end within the bound. A box it shows instead of ending (an error
// it tells the user of, which nobody answers) fails the test at once with its
// text, and is answered. A box that shows already (one just answered, still
// closing) is not one.
long exitOf(DrivenProgram& program) {
    std::vector<HWND> answered = program.visibleWindows(isUninstallBox);
    HWND box = nullptr;
    waitUntil(
        [&] {
            box = nullptr;
            for (HWND w : program.visibleWindows(isUninstallBox)) {
                if (std::find(answered.begin(), answered.end(), w) == answered.end()) {
                    box = w;
                }
            }
            return box || !program.running();
        },
        kBoundMs);
    if (box) {
        ADD_FAILURE() << "instead of ending, the program shows: " << readMessageBox(box).text;
        pressOk(box);
    } else if (program.running()) {
        ADD_FAILURE() << "the program did not end" << evidence("no-end");
    }
    DWORD code = 0;
    return program.waitForExit(box ? kBoundMs : 0, &code) ? (long)code : -1;
}

// The uninstaller's box of program, once it shows; null (and the program
// killed, with evidence saved) when none showed within the bound.
HWND boxOf(DrivenProgram& program) {
    HWND box = nullptr;
    waitUntil(
        [&] {
            std::vector<HWND> boxes = program.visibleWindows(isUninstallBox);
            box = boxes.empty() ? nullptr : boxes[0];
            return box || !program.running();
        },
        kBoundMs);
    if (!box && program.running()) {
        ADD_FAILURE() << "no box of the uninstaller" << evidence("no-box");
    }
    return box ? box : program.waitForWindow(isUninstallBox, "box \"" + std::string(kCaption) + "\"", 0);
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

// The uninstaller's temporary copies now in the temporary folder: their
// folders, and copies put there by hand.
std::set<std::string> temporaryCopies() {
    std::set<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((tempFolder() + "ovremove-*").c_str(), &fd);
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

    // Each run the fixture starts writes a log of its own there, unless its
    // command names one: a run that hangs leaves it with the evidence.
    std::string logFolder = freshScratchPath("uninst-logs");

    void SetUp() override {
        static bool watching = false;
        if (!watching) {
            // Before the test command's own limit for the suite.
            watchSuite(kSuiteLimitMs);
            watching = true;
        }
        setEvidenceFolder(wineHostPath(OV_EVIDENCE_DIR));
        forgetEvidenceLogs();
        ASSERT_TRUE(CreateDirectoryA(logFolder.c_str(), nullptr));
        removeInstallationTraces();
        installTool.asAdmin = 0;
        snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
        installerState.desktopIcon = true;
        ASSERT_EQ(installOnly(), 0);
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
        forgetEvidenceLogs();
        removeTree(logFolder);
    }

    // Starts a command line as the system would, with TEMP and TMP set to
    // temp when given.
    DrivenProgram& start(const std::string& commandLine, const std::wstring& temp = L"") {
        programs.emplace_back();
        DrivenProgram& program = programs.back();
        EXPECT_TRUE(program.start(withLog(commandLine), temp.empty() ? L"" : environmentWithTemp(temp)))
            << program.failure;
        return program;
    }

    // An uninstaller's command line with a log of its own, unless it names
    // one; any other program's as it is.
    int runs = 0;
    std::string withLog(const std::string& commandLine) {
        if (!contains(commandLine, "ovremove.exe") || contains(commandLine, "/LOG=")) {
            return commandLine;
        }
        std::string log = logFolder + "\\run" + std::to_string(++runs) + ".log";
        noteEvidenceLog(log);
        return commandLine + " \"/LOG=" + log + "\"";
    }

    static bool waitUntilNoCopyIn(const std::wstring& folder) {
        return waitUntil(
            [&] {
                WIN32_FIND_DATAW fd;
                HANDLE h = FindFirstFileW((folder + L"\\ovremove-*").c_str(), &fd);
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
    // its text and sets the copy's exit code. While it shows, the copy runs:
    // its folder is added to copyFolders.
    std::vector<std::string> copyFolders;
    std::string finalReport(long* exitCode) {
        *exitCode = -1;
        HWND box = waitForAnyWindow(isUninstallBox, kBoundMs);
        if (!box) {
            ADD_FAILURE() << "no report of the removal" << evidence("no-report");
            return "";
        }
        programs.emplace_back();
        DrivenProgram& copy = programs.back();
        EXPECT_TRUE(copy.adopt(box)) << copy.failure;
        std::string text = readMessageBox(box).text;
        for (const std::string& name : temporaryCopies()) {
            if (!copiesBefore.count(name)) {
                copyFolders.push_back(name);
            }
        }
        pressOk(box);
        *exitCode = exitOf(copy);
        return text;
    }

    // Runs the recorded uninstall command and answers Yes; the uninstaller
    // ends once the removal has, with its code (expected: originalExit).
    std::string uninstall(long* copyExit, std::string* question = nullptr, long originalExit = 0) {
        std::string asked;
        EXPECT_EQ(askAndAnswer(uninstallCommand(), IDYES, &asked), originalExit);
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
    EXPECT_EQ(exitOf(uninstaller), 1605);
    EXPECT_TRUE(fileExists(again));
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}

TEST_F(UninstallTest, DecliningChangesNothing) {
    std::string question;
    EXPECT_EQ(askAndAnswer(uninstallCommand(), IDNO, &question), 1602);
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
    EXPECT_EQ(exitOf(uninstaller), 1605);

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
    ASSERT_EQ(installOnly(), 0);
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
    installerState.createdFolderCount = 0; // a new run of the installer has made nothing yet
    ASSERT_EQ(installOnly(), 0);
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

// The record is only text in the registry: of the folders it names, only the
// installation's own folder and those above it go, compared as the file
// system resolves them. An empty folder elsewhere stays, and the report says
// why; a drive root goes unnamed.
TEST_F(UninstallTest, RemovesOnlyRecordedFoldersThatHoldTheInstallation) {
    removeInstallationTraces();
    std::string outer = root + "\\outer";
    std::string deep = outer + "\\inner";
    installInto(deep, target);
    std::string elsewhere = root + "\\empty project";
    std::string beside = outer + "-beside";
    for (const std::string& folder : {elsewhere, beside}) {
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    }
    // The installation's folder under another text that leads to it.
    std::string sameByAnotherName = outer + "\\.\\inner\\";
    std::string record = sameByAnotherName + "|" + elsewhere + "|" + beside + "|" + outer + "|S:";
    HKEY h;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_SET_VALUE, &h), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(h, "CreatedFolders", 0, REG_SZ, (const BYTE*)record.c_str(), (DWORD)record.size() + 1),
              ERROR_SUCCESS);
    RegCloseKey(h);

    long copyExit = -1;
    std::string report = uninstall(&copyExit);
    EXPECT_EQ(copyExit, 0) << report;
    EXPECT_FALSE(folderExists(deep));
    EXPECT_FALSE(folderExists(outer));
    EXPECT_TRUE(folderExists(elsewhere));
    EXPECT_TRUE(folderExists(beside));
    EXPECT_EQ(section(report, "Left in place, because they are neither the installation's folder nor a folder above "
                              "it:"),
              (std::set<std::string>{elsewhere, beside}))
        << report;
    std::set<std::string> removed = section(report, "Removed:");
    EXPECT_EQ(removed.count(sameByAnotherName), 1u) << report;
    EXPECT_EQ(removed.count(outer), 1u) << report;
    EXPECT_FALSE(contains(report, "S:\n")) << report;
    RemoveDirectoryA(elsewhere.c_str());
    RemoveDirectoryA(beside.c_str());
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
    std::string report = uninstall(&copyExit, nullptr, 1603);
    CloseHandle(inUse);

    EXPECT_EQ(copyExit, 1603) << report;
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

// The lines of a box's text as the box holds it, every letter included.
std::set<std::wstring> wideLinesOf(HWND box) {
    static wchar_t text[1 << 15];
    text[0] = L'\0';
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(GetDlgItem(box, 0xFFFF), WM_GETTEXT, sizeof text / sizeof text[0], (LPARAM)text,
                        SMTO_ABORTIFHUNG, kBoundMs, &copied);
    std::set<std::wstring> lines;
    std::wstring all = text;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(L'\n', start);
        lines.insert(all.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// An installation moved to a folder whose name the code page (1252 here)
// cannot hold: the check for a running viewer works on the wide path, so the
// uninstaller still asks, and Cancel removes nothing.
TEST_F(UninstallTest, AsksToCloseTheViewerAlsoInAFolderTheCodePageLacks) {
    const std::wstring wideTarget(target.begin(), target.end());
    const std::wstring moved = std::wstring(root.begin(), root.end()) + L"\\\u041f\u0440\u043e\u0441\u043c\u043e\u0442\u0440";
    ASSERT_TRUE(MoveFileW(wideTarget.c_str(), moved.c_str()));
    {
        DrivenProgram viewerProgram;
        ASSERT_TRUE(viewerProgram.start(L"\"" + moved + L"\\oview.exe\"")) << viewerProgram.failure;
        HWND viewer =
            viewerProgram.waitForWindow([](HWND w) { return className(w) == "OrvelViewMain"; }, "viewer", kBoundMs);
        ASSERT_NE(viewer, nullptr) << viewerProgram.failure;

        programs.emplace_back();
        DrivenProgram& uninstaller = programs.back();
        ASSERT_TRUE(uninstaller.start(L"\"" + moved + L"\\ovremove.exe\"")) << uninstaller.failure;
        HWND box = boxOf(uninstaller);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(control(box, IDYES)) << readMessageBox(box).text;
        // Both boxes name the folder with every letter: a text passed to an
        // 8-bit box has the code page's near letters, another folder's name.
        EXPECT_EQ(wideLinesOf(box).count(moved), 1u) << "the question names another folder";
        pressButton(box, IDYES);
        box = nextBox(uninstaller, box);
        ASSERT_NE(box, nullptr);
        std::string text = readMessageBox(box).text;
        EXPECT_TRUE(contains(text, "is in use and cannot be removed.")) << text;
        EXPECT_EQ(wideLinesOf(box).count(moved + L"\\oview.exe"), 1u) << "the box names another file";
        EXPECT_TRUE(control(box, IDRETRY) && control(box, IDCANCEL)) << text;
        pressButton(box, IDCANCEL);
        EXPECT_EQ(exitOf(uninstaller), kRemoveExitDeclined);
        EXPECT_NE(GetFileAttributesW((moved + L"\\oview.exe").c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_NE(GetFileAttributesW((moved + L"\\ovremove.exe").c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(regKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
        PostMessageA(viewer, WM_CLOSE, 0, 0);
        EXPECT_EQ(exitOf(viewerProgram), 0);
    }
    ASSERT_TRUE(MoveFileW(moved.c_str(), wideTarget.c_str()));
    expectInstallationWhole();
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
    // uninstaller the user starts (after its question) and in the removal
    // that its copy runs, since the viewer may be started again in between.
    const std::string running = "Orvel View Demo is running: its file\n" + viewerPath +
                                "\nis in use and cannot be removed.\n\nPlease close Orvel View Demo, then press Retry.";
    {
        MessageBoxRecorder boxes; // answers neither Retry nor Cancel: as Cancel
        RemovalArgs handedOver = {};
        std::wstring wideTarget(target.begin(), target.end());
        std::wstring copy = wideTarget + L"\\ovremove.exe";
        EXPECT_EQ(runRemoval(wideTarget.c_str(), copy.c_str(), handedOver), 1602);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, running);
        EXPECT_EQ(boxes.boxes[0].type & MB_TYPEMASK, (UINT)MB_RETRYCANCEL);
        expectInstallationWhole();
    }
    struct Start {
        const char* who;
        std::string command;
        bool asksFirst;
    } starts[] = {
        {"the uninstaller", uninstallCommand(), true},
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
        EXPECT_EQ(readMessageBox(box).text, running) << s.who;
        EXPECT_TRUE(control(box, IDRETRY) && control(box, IDCANCEL)) << s.who;
        pressButton(box, IDCANCEL);
        EXPECT_EQ(exitOf(uninstaller), 1602) << s.who;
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

// ---- unattended, as deployment tools remove it ----

// The recorded quiet command, split into its program and its arguments as a
// package manager splits it.
std::vector<std::string> splitCommand(const std::string& command) {
    std::vector<std::string> words;
    int count = 0;
    std::wstring wide(command.begin(), command.end());
    wchar_t** argv = CommandLineToArgvW(wide.c_str(), &count);
    for (int i = 0; argv && i < count; i++) {
        char word[MAX_PATH * 2];
        WideCharToMultiByte(CP_ACP, 0, argv[i], -1, word, sizeof word, nullptr, nullptr);
        words.push_back(word);
    }
    LocalFree(argv);
    return words;
}

// The log's text, if it is UTF-8 with its byte order mark; "<no log>" else.
std::string logText(const std::string& path) {
    std::string bytes = fileExists(path) ? readFile(path) : "";
    return bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : "<no log>";
}

std::string utf8Of(const std::wstring& text) {
    char bytes[4 * MAX_PATH];
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
    return n > 0 ? std::string(bytes) : "<not converted>";
}

// An installation moved to a folder whose name the code page (1252 here)
// cannot hold: the report and the log name what was removed with every
// letter, not bent to near ones (which would name another folder).
TEST_F(UninstallTest, ReportsAndLogsAFolderTheCodePageLacksWithEveryLetter) {
    const std::wstring wideRoot(root.begin(), root.end());
    const std::wstring parent = wideRoot + L"\\\u0141\u00f3d\u017a";
    const std::wstring moved = parent + L"\\ov";
    ASSERT_TRUE(CreateDirectoryW(parent.c_str(), nullptr));
    ASSERT_TRUE(MoveFileW(std::wstring(target.begin(), target.end()).c_str(), moved.c_str()));
    const std::string log = root + "\\remove.log";

    programs.emplace_back();
    DrivenProgram& uninstaller = programs.back();
    ASSERT_TRUE(uninstaller.start(L"\"" + moved + L"\\ovremove.exe\" \"/LOG=" + wideRoot + L"\\remove.log\""))
        << uninstaller.failure;
    HWND box = boxOf(uninstaller);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(control(box, IDYES)) << readMessageBox(box).text;
    EXPECT_EQ(wideLinesOf(box).count(moved), 1u) << "the question names another folder";
    pressButton(box, IDYES);
    EXPECT_EQ(exitOf(uninstaller), 0);

    HWND report = waitForAnyWindow(isUninstallBox, kBoundMs);
    ASSERT_NE(report, nullptr) << "no report of the removal";
    programs.emplace_back();
    DrivenProgram& copy = programs.back();
    EXPECT_TRUE(copy.adopt(report)) << copy.failure;
    ASSERT_TRUE(IsWindowUnicode(report));
    std::set<std::wstring> lines = wideLinesOf(report);
    pressOk(report);
    EXPECT_EQ(exitOf(copy), 0);
    const std::wstring viewer = moved + L"\\oview.exe";
    const std::wstring own = moved + L"\\ovremove.exe";
    EXPECT_EQ(lines.count(viewer), 1u) << utf8Of(*lines.begin());
    EXPECT_EQ(lines.count(own), 1u);

    std::string text = logText(log);
    EXPECT_TRUE(contains(text, "\r\n" + utf8Of(viewer) + "\r\n")) << text;
    EXPECT_TRUE(contains(text, "\r\n" + utf8Of(own) + "\r\n")) << text;
    EXPECT_FALSE(contains(text, "L\xC3\xB3" "dz")) << text;

    EXPECT_EQ(GetFileAttributesW(viewer.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(waitUntil([&] { return GetFileAttributesW(own.c_str()) == INVALID_FILE_ATTRIBUTES; }, kBoundMs));
    RemoveDirectoryW(moved.c_str());
    EXPECT_TRUE(RemoveDirectoryW(parent.c_str())) << "the folder above the installation stays empty";
}

bool noUninstallBoxShows() {
    return waitForAnyWindow(isUninstallBox, 0) == nullptr;
}

TEST_F(UninstallTest, QuietCommandEndsWhenTheRemovalHasFinished) {
    std::string quiet = regString(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString");
    std::vector<std::string> words = splitCommand(quiet);
    ASSERT_EQ(words, (std::vector<std::string>{target + "\\ovremove.exe", "/S"})) << quiet;
    std::string log = root + "\\logs\\remove.log";
    ASSERT_TRUE(CreateDirectoryA((root + "\\logs").c_str(), nullptr));

    DrivenProgram& uninstaller = start("\"" + words[0] + "\" " + words[1] + " \"/LOG=" + log + "\"");
    EXPECT_EQ(exitOf(uninstaller), 0);
    // Everything but the uninstaller's own file and its folder is gone when
    // the process ends; they follow a moment later.
    EXPECT_FALSE(regKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(regKeyExists(HKEY_CURRENT_USER, kInstallDirKey));
    EXPECT_FALSE(fileExists(userDesktopLink()));
    EXPECT_FALSE(folderExists(commonStartMenuFolder()));
    EXPECT_FALSE(fileExists(target + "\\oview.exe"));
    std::string text = logText(log);
    EXPECT_EQ(text.rfind("Orvel View Demo has been removed.\r\n\r\nRemoved:\r\n", 0), 0u) << text;
    EXPECT_TRUE(contains(text, "\r\n" + target + "\\oview.exe\r\n")) << text;
    EXPECT_TRUE(contains(text, "\r\nExit code: 0\r\n")) << text;
    EXPECT_TRUE(waitUntil([&] { return !folderExists(target); }, kBoundMs)) << "the folder stays";
    EXPECT_TRUE(waitUntil([&] { return contains(logText(log), "Once the uninstaller had ended:"); }, kBoundMs));
    text = logText(log);
    EXPECT_TRUE(contains(text, "Once the uninstaller had ended:\r\nRemoved:\r\n" + target + "\\ovremove.exe\r\n" +
                                   target + "\r\n"))
        << text;
    EXPECT_TRUE(noUninstallBoxShows());
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}

// Unattended, each way a removal does not happen ends with its own code and
// no box; the log names the code.
TEST_F(UninstallTest, QuietCommandWithNothingToRemoveOrTheViewerRunning) {
    std::string log = root + "\\remove.log";
    std::string quiet = regString(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString");

    // A folder without the product.
    std::string elsewhere = root + "\\elsewhere";
    ASSERT_TRUE(CreateDirectoryA(elsewhere.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA((target + "\\ovremove.exe").c_str(), (elsewhere + "\\ovremove.exe").c_str(), FALSE));
    removeInstallationTraces();
    DrivenProgram& stray = start("\"" + elsewhere + "\\ovremove.exe\" /S /LOG=" + log);
    EXPECT_EQ(exitOf(stray), 1605);
    EXPECT_TRUE(fileExists(elsewhere + "\\ovremove.exe"));
    EXPECT_EQ(logText(log),
              "Orvel View Demo is not installed: there is nothing to remove.\r\n\r\nExit code: 1605\r\n");

    // The viewer runs: nothing is removed.
    snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
    ASSERT_EQ(installOnly(), 0);
    std::string document = root + "\\notes.txt";
    writeFile(document, "notes\r\n");
    DrivenProgram& viewerProgram = start("\"" + target + "\\oview.exe\" \"" + document + "\"");
    ASSERT_NE(viewerProgram.waitForWindow([](HWND w) { return className(w) == "OrvelViewMain"; }, "viewer", kBoundMs),
              nullptr);
    DrivenProgram& uninstaller = start(quiet + " /LOG=" + log);
    EXPECT_EQ(exitOf(uninstaller), 32);
    expectInstallationWhole();
    std::string text = logText(log);
    EXPECT_EQ(text.rfind("Orvel View Demo is running: its file\r\n" + target + "\\oview.exe\r\n", 0), 0u) << text;
    EXPECT_TRUE(contains(text, "\r\n\r\nExit code: 32\r\n")) << text;
    EXPECT_TRUE(noUninstallBoxShows());
    EXPECT_EQ(temporaryCopies(), copiesBefore) << "nothing was handed over";
}

// The command line is read as the installer reads it: unattended, a word it
// does not understand ends the run with 87 and nothing removed; otherwise it
// is ignored. /? shows the switches and the exit codes, and nothing else.
TEST_F(UninstallTest, CommandLineReadAsTheInstallerReadsIt) {
    std::string log = root + "\\my logs\\remove.log";
    ASSERT_TRUE(CreateDirectoryA((root + "\\my logs").c_str(), nullptr));
    DrivenProgram& quiet = start(uninstallCommand() + " /NOSUCHSWITCH /S /LOG=" + log);
    EXPECT_EQ(exitOf(quiet), 87);
    expectInstallationWhole();
    EXPECT_EQ(logText(log), "Not understood, so nothing was removed:\r\n/NOSUCHSWITCH\r\n\r\nExit code: 87\r\n");
    EXPECT_TRUE(noUninstallBoxShows());
    EXPECT_EQ(temporaryCopies(), copiesBefore) << "nothing was handed over";

    for (const char* help : {" /?", " /HELP /LOG="}) {
        SCOPED_TRACE(help);
        DrivenProgram& helped = start(uninstallCommand() + help + (help[2] == 'H' ? log : ""));
        HWND box = boxOf(helped);
        ASSERT_NE(box, nullptr);
        MessageBoxContents shown = readMessageBox(box);
        EXPECT_EQ(shown.caption, "Orvel View Demo Uninstall");
        EXPECT_EQ(shown.text, kUninstallerHelp);
        pressOk(box);
        EXPECT_EQ(exitOf(helped), 0);
        expectInstallationWhole();
    }
    EXPECT_EQ(logText(log).rfind("ovremove.exe [/S] [/LOG=file]\r\n", 0), 0u) << logText(log);

    // Interactive, the word is ignored and the question comes as always.
    DrivenProgram& asked = start(uninstallCommand() + " /NOSUCHSWITCH");
    HWND question = boxOf(asked);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(readMessageBox(question).text.rfind("Remove Orvel View Demo from this computer?", 0), 0u);
    pressButton(question, IDNO);
    EXPECT_EQ(exitOf(asked), 1602);
    expectInstallationWhole();
}

// One removal at a time: while one uninstaller asks, another one says so and
// ends, unattended or not.
TEST_F(UninstallTest, ASecondUninstallerSaysThatTheRemovalRuns) {
    DrivenProgram& first = start(uninstallCommand());
    HWND question = boxOf(first);
    ASSERT_NE(question, nullptr);

    std::string log = root + "\\second.log";
    DrivenProgram& quiet = start(uninstallCommand() + " /S /LOG=" + log);
    EXPECT_EQ(exitOf(quiet), 1618);
    std::string busy = "Orvel View Demo is being removed already.\r\n\r\nPlease wait until that removal has finished.";
    EXPECT_EQ(logText(log), busy + "\r\n\r\nExit code: 1618\r\n");

    DrivenProgram& second = start(uninstallCommand());
    HWND box = boxOf(second);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(readMessageBox(box).text,
              "Orvel View Demo is being removed already.\n\nPlease wait until that removal has finished.");
    pressOk(box);
    EXPECT_EQ(exitOf(second), 1618);

    pressButton(question, IDNO);
    EXPECT_EQ(exitOf(first), 1602);
    expectInstallationWhole();
}

// Installations and removals share the lock: an installation waits while a
// removal asks, a removal while an installation runs; each says which.
TEST_F(UninstallTest, AnInstallationAndARemovalNeverRunAtOnce) {
    DrivenProgram& first = start(uninstallCommand());
    HWND question = boxOf(first);
    ASSERT_NE(question, nullptr);
    {
        MessageBoxRecorder boxes;
        snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
        EXPECT_EQ(runInstallation(), kInstallExitBusy);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text,
                  "Orvel View Demo is being removed.\n\nPlease press the install button again when the removal has "
                  "finished.");
    }
    pressButton(question, IDNO);
    EXPECT_EQ(exitOf(first), 1602);

    // This process installs, as far as the uninstaller can tell.
    LockTaker holder;
    ASSERT_EQ(takeProductLock(kLockForInstallation, &holder), kLockTaken);
    struct LetGo {
        ~LetGo() { releaseProductLock(); } // also when a check ends the test early
    } letGo;
    std::string log = root + "\\during.log";
    DrivenProgram& quiet = start(uninstallCommand() + " /S /LOG=" + log);
    EXPECT_EQ(exitOf(quiet), 1618);
    const std::string installing = "Orvel View Demo is being installed.\n\nPlease wait until the installation has "
                                   "finished, then start the removal again.";
    std::string logged = installing;
    for (size_t at = 0; (at = logged.find('\n', at)) != std::string::npos; at += 2) {
        logged.replace(at, 1, "\r\n");
    }
    EXPECT_EQ(logText(log), logged + "\r\n\r\nExit code: 1618\r\n");
    DrivenProgram& second = start(uninstallCommand());
    HWND box = boxOf(second);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(readMessageBox(box).text, installing);
    pressOk(box);
    EXPECT_EQ(exitOf(second), 1618);
    releaseProductLock();
    expectInstallationWhole();
}

// The copy holds the lock on once the uninstaller that started it has ended:
// while its report shows, an installation still waits.
TEST_F(UninstallTest, TheCopyHoldsTheLockAfterTheUninstallerHasEnded) {
    std::string question;
    ASSERT_EQ(askAndAnswer(uninstallCommand(), IDYES, &question), 0);
    ASSERT_NE(waitForAnyWindow(isUninstallBox, kBoundMs), nullptr) << "no report of the removal";
    {
        MessageBoxRecorder boxes;
        snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
        EXPECT_EQ(runInstallation(), kInstallExitBusy);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.rfind("Orvel View Demo is being removed.", 0), 0u) << boxes.boxes[0].text;
    }
    long copyExit = -1;
    finalReport(&copyExit);
    EXPECT_EQ(copyExit, 0);
    expectInstallationGone();
}

// Where the lock's name is a global one (a system without private
// namespaces), another user may hold it with a list that shuts us out:
// that is a removal held off, never one without the lock.
TEST_F(UninstallTest, ALockNameThatShutsUsOutHoldsTheRemovalOff) {
    bool offered = false;
    HANDLE squatter = squatLockName(&offered);
    if (offered) {
        GTEST_SKIP() << "this system offers private namespaces: no other user can hold the lock's name";
    }
    ASSERT_TRUE(squatter);
    std::string log = root + "\\squatted.log";
    DrivenProgram& quiet = start(uninstallCommand() + " /S /LOG=" + log);
    EXPECT_EQ(exitOf(quiet), 1618);
    EXPECT_EQ(logText(log), "Orvel View Demo is being removed already.\r\n\r\nPlease wait until that removal has "
                            "finished.\r\n\r\nExit code: 1618\r\n");
    CloseHandle(squatter);
    expectInstallationWhole();
}

// The copy runs from a folder of its own whose name nobody can know before:
// another one for each removal.
TEST_F(UninstallTest, EachRemovalCopiesToAFolderOfItsOwn) {
    for (int run = 0; run < 2; run++) {
        if (run > 0) {
            snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
            ASSERT_EQ(installOnly(), 0);
        }
        long copyExit = -1;
        std::string report = uninstall(&copyExit);
        EXPECT_EQ(copyExit, 0) << report;
        expectInstallationGone();
        ASSERT_EQ(copyFolders.size(), (size_t)run + 1) << "the copy's folder was not seen";
        EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
    }
    for (const std::string& name : copyFolders) {
        EXPECT_EQ(name.size(), std::string("ovremove-").size() + 32) << name;
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 9), std::string::npos) << name;
    }
    EXPECT_NE(copyFolders[0], copyFolders[1]);
}

// ---- the command lines between the uninstaller and its copy ----

TEST(UninstallerCommandLine, ReadsTheSwitchesAndWhatTheCopyIsAskedToDo) {
    struct Case {
        const wchar_t* line;
        int kind;
        const wchar_t* folder;
        unsigned long long waitFor;
        unsigned long long result;
        bool quiet;
        const wchar_t* log;
    } cases[] = {
        {L"\"S:\\Orvel App\\ovremove.exe\"", kPlainStart, L"", 0, 0, false, L""},
        {L"S:\\app\\ovremove.exe /S other", kPlainStart, L"", 0, 0, true, L""},
        {L"S:\\app\\ovremove.exe /s", kPlainStart, L"", 0, 0, true, L""},
        {L"S:\\app\\ovremove.exe /SS /S2", kPlainStart, L"", 0, 0, false, L""},
        {L"\"S:\\Orvel App\\ovremove.exe\" /S /LOG=C:\\logs\\remove.log", kPlainStart, L"", 0, 0, true,
         L"C:\\logs\\remove.log"},
        // Quotes anywhere in an argument, as package managers write them.
        {L"ovremove.exe /log=\"C:\\my logs\\r.log\" /S", kPlainStart, L"", 0, 0, true, L"C:\\my logs\\r.log"},
        {L"ovremove.exe \"/LOG=C:\\my logs\\r.log\"", kPlainStart, L"", 0, 0, false, L"C:\\my logs\\r.log"},
        {L"ovremove.exe /LOG=\"C:\\\u0416\u0443\u0440\u043d\u0430\u043b\\a.log\"", kPlainStart, L"", 0, 0, false,
         L"C:\\\u0416\u0443\u0440\u043d\u0430\u043b\\a.log"},
        {L"ovremove.exe /LOG=a\\\"b", kPlainStart, L"", 0, 0, false, L""}, // no name holds a quote
        {L"\"C:\\t\\ovremove-1f\\ovremove-1f.exe\" /removefrom \"S:\\Orvel App\" /waitfor 124 /result 88",
         kCopyStart, L"S:\\Orvel App", 124, 88, false, L""},
        {L"\"C:\\\u0412\u0440\u0435\u043c\\c.exe\" /removefrom \"S:\\\u041f\u0440\u0438\" /waitfor 8 /result 9 /S "
         L"/LOG=\"C:\\l.log\"",
         kCopyStart, L"S:\\\u041f\u0440\u0438", 8, 9, true, L"C:\\l.log"},
        {L"\"C:\\t\\c.exe\" /removefrom \"\" /waitfor 8", kCopyStart, L"", 8, 0, false, L""},
        {L"\"C:\\t\\c.exe\" /removefrom \"S:\\a\"", kCopyStart, L"S:\\a", 0, 0, false, L""},
        {L"\"C:\\t\\c.exe\" /removefrom", kBadCopyStart, L"", 0, 0, false, L""},
        {L"\"C:\\t\\c.exe\" /removefrom \"S:\\Orvel App /waitfor 12", kBadCopyStart, L"", 0, 0, false, L""},
        {L"\"C:\\t\\c.exe\" /removefrom \"S:\\a\" /waitfor 12x", kBadCopyStart, L"", 0, 0, false, L""},
        {L"\"C:\\t\\c.exe\" /removefrom \"S:\\a\" /result", kBadCopyStart, L"", 0, 0, false, L""},
        {L"\"C:\\t\\c.exe\" /removefrom \"S:\\a\" /waitfor 99999999999999999999999", kBadCopyStart, L"", 0, 0, false,
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << &c - cases);
        RemovalArgs args;
        EXPECT_EQ(parseCommandLine(c.line, &args), c.kind);
        EXPECT_EQ(std::wstring(args.folder), c.folder);
        EXPECT_EQ(args.waitFor, c.waitFor);
        EXPECT_EQ(args.result, c.result);
        EXPECT_EQ(args.quiet, c.quiet);
        EXPECT_EQ(std::wstring(args.logPath), c.log);
    }
    // What it does not understand is counted and named, for the log.
    RemovalArgs args;
    EXPECT_EQ(parseCommandLine(L"ovremove.exe /S other \"two words\" /LOG=C:\\r.log", &args), kPlainStart);
    EXPECT_EQ(args.notUnderstood, 2);
    EXPECT_EQ(std::wstring(args.unread), L"other\n\"two words\"");
    EXPECT_EQ(std::wstring(args.logPath), L"C:\\r.log");
    EXPECT_EQ(parseCommandLine(L"ovremove.exe /?", &args), kPlainStart);
    EXPECT_TRUE(args.help);
    EXPECT_EQ(args.notUnderstood, 0);
    // A copy's line is the uninstaller's own: anything amiss in it is broken.
    EXPECT_EQ(parseCommandLine(L"c.exe /removefrom \"S:\\a\" /waitfor 8 /result 9 extra", &args), kBadCopyStart);
}

TEST(UninstallerCommandLine, BuildsQuotedCommandsOrNone) {
    wchar_t out[512];
    const wchar_t* copy = L"C:\\\u0412\u0440\u0435\u043c\u0435\u043d\u043d\u044b\u0435 Dir\\ovremove-1f-0.exe";
    RemovalArgs args = {};
    wcscpy(args.folder, L"S:\\Orvel App");
    args.waitFor = 124;
    args.result = 7;
    ASSERT_TRUE(buildCopyCommand(out, 512, copy, args));
    EXPECT_EQ(std::wstring(out),
              L"\"" + std::wstring(copy) + L"\" /removefrom \"S:\\Orvel App\" /waitfor 124 /result 7");
    args.quiet = true;
    wcscpy(args.logPath, L"C:\\my logs\\r.log");
    ASSERT_TRUE(buildCopyCommand(out, 512, copy, args));
    EXPECT_EQ(std::wstring(out), L"\"" + std::wstring(copy) +
                                     L"\" /removefrom \"S:\\Orvel App\" /waitfor 124 /result 7 /S /LOG=\"C:\\my "
                                     L"logs\\r.log\"");
    RemovalArgs back;
    args.logHandle = 316;
    ASSERT_TRUE(buildCopyCommand(out, 512, copy, args));
    EXPECT_EQ(parseCommandLine(out, &back), kCopyStart);
    EXPECT_EQ(back.logHandle, 316u);
    args.logHandle = 0;
    ASSERT_TRUE(buildCopyCommand(out, 512, copy, args));
    EXPECT_EQ(parseCommandLine(out, &back), kCopyStart);
    EXPECT_EQ(back.logHandle, 0u);
    EXPECT_EQ(std::wstring(back.folder), L"S:\\Orvel App");
    EXPECT_EQ(back.waitFor, 124u);
    EXPECT_EQ(back.result, 7u);
    EXPECT_TRUE(back.quiet);
    EXPECT_EQ(std::wstring(back.logPath), L"C:\\my logs\\r.log");

    // A closing backslash would escape the quote; a quote would end the path.
    struct Bad {
        const wchar_t* folder;
        const wchar_t* log;
    } bad[] = {{L"S:\\", L""}, {L"S:\\a\"b", L""}, {L"S:\\a", L"C:\\logs\\"}, {L"S:\\a", L"C:\\a\"b.log"}};
    for (const Bad& b : bad) {
        RemovalArgs a = {};
        wcscpy(a.folder, b.folder);
        wcscpy(a.logPath, b.log);
        EXPECT_FALSE(buildCopyCommand(out, 512, L"C:\\t\\c.exe", a)) << b.folder << " " << b.log;
        EXPECT_EQ(std::wstring(out), L"");
    }
    EXPECT_FALSE(buildCopyCommand(out, 20, L"C:\\t\\c.exe", args));
    EXPECT_EQ(std::wstring(out), L"");

    const wchar_t* cmd = L"C:\\windows\\system32\\cmd.exe";
    const wchar_t* ping = L"C:\\windows\\system32\\ping.exe";
    ASSERT_TRUE(buildCleanupCommand(out, 512, cmd, ping, L"ovremove-1f", L"ovremove-1f.exe"));
    EXPECT_EQ(std::wstring(out),
              L"\"C:\\windows\\system32\\cmd.exe\" /d /q /c set /p w= & del /f /q \"ovremove-1f\\ovremove-1f.exe\" "
              L"& rd \"ovremove-1f\" & \"C:\\windows\\system32\\ping.exe\" -n 3 127.0.0.1 & del /f /q "
              L"\"ovremove-1f\\ovremove-1f.exe\" & rd \"ovremove-1f\"");
    ASSERT_TRUE(buildCleanupCommand(out, 512, cmd, ping, L"", L"ovremove-1f-0.exe"));
    EXPECT_EQ(std::wstring(out),
              L"\"C:\\windows\\system32\\cmd.exe\" /d /q /c set /p w= & del /f /q \"ovremove-1f-0.exe\" & "
              L"\"C:\\windows\\system32\\ping.exe\" -n 3 127.0.0.1 & del /f /q \"ovremove-1f-0.exe\"");
    // cmd would expand or split on these.
    for (const wchar_t* name : {L"a%TEMP%.exe", L"a&b.exe", L"a^b.exe", L"a\"b.exe", L"x\\a.exe", L""}) {
        EXPECT_FALSE(buildCleanupCommand(out, 512, L"C:\\w\\cmd.exe", L"C:\\w\\ping.exe", L"", name)) << name;
        EXPECT_FALSE(buildCleanupCommand(out, 512, L"C:\\w\\cmd.exe", L"C:\\w\\ping.exe", name[0] ? name : L"a\\b",
                                         L"a.exe"))
            << name;
    }
    EXPECT_FALSE(buildCleanupCommand(out, 40, L"C:\\w\\cmd.exe", L"C:\\w\\ping.exe", L"", L"a.exe"));
}

// ---- the hand-over to the copy, at the platform boundary ----

namespace {

// What the hand-over did at the boundary: the folder it made and the list it
// gave it, and what it started and whether that was held.
struct HandOverSeen {
    std::wstring folder;
    bool listOk = false;
    std::string listProblem;
    std::wstring started;
    bool heldAgainstWriting = false;
    bool heldAgainstDeleting = false;
    std::string startedBytes;
} seen;

// The list must name the Administrators group as owner, take nothing from
// the folder above, and let only administrators and the system in.
std::string listProblem(const SECURITY_ATTRIBUTES* sa) {
    if (!sa || !sa->lpSecurityDescriptor) {
        return "no descriptor";
    }
    PSECURITY_DESCRIPTOR sd = sa->lpSecurityDescriptor;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(sd, &owner, &defaulted) || !owner ||
        !IsWellKnownSid(owner, WinBuiltinAdministratorsSid)) {
        return "the owner is not Administrators";
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorControl(sd, &control, &revision) || !(control & SE_DACL_PROTECTED)) {
        return "the list takes entries from the folder above";
    }
    BOOL present = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted) || !present || !dacl) {
        return "no list";
    }
    std::set<std::string> whom;
    for (DWORD i = 0; i < dacl->AceCount; i++) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (!GetAce(dacl, i, (void**)&ace) || ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) {
            return "an entry that is not an allowing one";
        }
        PSID sid = &ace->SidStart;
        if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) {
            whom.insert("Administrators");
        } else if (IsWellKnownSid(sid, WinLocalSystemSid)) {
            whom.insert("SYSTEM");
        } else {
            return "an entry for someone else";
        }
        if ((ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) !=
            (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) {
            return "an entry the copy does not inherit";
        }
    }
    return whom == std::set<std::string>{"Administrators", "SYSTEM"} ? "" : "not both Administrators and SYSTEM";
}

BOOL WINAPI recordFolder(LPCWSTR path, LPSECURITY_ATTRIBUTES sa) {
    seen.folder = path;
    seen.listProblem = listProblem(sa);
    return osDefaults.createDirectoryW(path, sa);
}

// Starts nothing: looks at the copy as it is at the start, and fails.
BOOL WINAPI recordStart(LPCWSTR app, LPWSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID,
                        LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION) {
    seen.started = app;
    HANDLE w = CreateFileW(app, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    seen.heldAgainstWriting = w == INVALID_HANDLE_VALUE;
    if (w != INVALID_HANDLE_VALUE) {
        CloseHandle(w);
    }
    HANDLE d = CreateFileW(app, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    seen.heldAgainstDeleting = d == INVALID_HANDLE_VALUE;
    if (d != INVALID_HANDLE_VALUE) {
        CloseHandle(d);
    }
    HANDLE r = CreateFileW(app, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    char buffer[4096];
    DWORD got = 0;
    while (r != INVALID_HANDLE_VALUE && ReadFile(r, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        seen.startedBytes.append(buffer, got);
    }
    if (r != INVALID_HANDLE_VALUE) {
        CloseHandle(r);
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// The copy's held handle is the open for reading that shares reading only.
HANDLE WINAPI failTheHold(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                          DWORD flags, HANDLE templ) {
    if (access == GENERIC_READ && share == FILE_SHARE_READ && disposition == OPEN_EXISTING) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    return osDefaults.createFileW(path, access, share, sa, disposition, flags, templ);
}

// The copy a wait gave up on is stopped: here the "copy" may be this test
// itself, which must not be.
std::vector<UINT> stopsSeen;
BOOL WINAPI recordStop(HANDLE, UINT code) {
    stopsSeen.push_back(code);
    return TRUE;
}

struct HandOverTest : testing::Test {
    Override<decltype(os.terminateProcess)> stops{os.terminateProcess, recordStop};
    std::string root = freshScratchPath("handover");
    std::wstring own;
    std::string ownBytes = std::string("MZ the uninstaller's bytes ") + std::string(100000, 'x');
    RemovalArgs request = {};
    MessageBoxRecorder boxes;
    std::set<std::string> copiesBeforeTest = temporaryCopies();

    void SetUp() override {
        seen = HandOverSeen();
        stopsSeen.clear();
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        writeFile(root + "\\ovremove.exe", ownBytes);
        own = std::wstring(root.begin(), root.end()) + L"\\ovremove.exe";
    }
    void TearDown() override { removeTree(root); }

    int handOver(bool* told) { return handOverToCopy(own.c_str(), L"S:\\Orvel App", request, told); }
};

std::string narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

} // namespace

TEST_F(HandOverTest, TheCopysFolderIsMadeWithItsListAndTheCopyIsHeldUntilItStarts) {
    Override<decltype(os.createDirectoryW)> d{os.createDirectoryW, recordFolder};
    Override<decltype(os.createProcessW)> p{os.createProcessW, recordStart};
    std::vector<std::wstring> folders;
    for (int run = 0; run < 2; run++) {
        bool told = true;
        EXPECT_EQ(handOver(&told), kRemoveExitFailed);
        EXPECT_FALSE(told);
        EXPECT_EQ(seen.listProblem, "") << "the copy's folder";
        std::wstring temp(MAX_PATH + 1, L'\0');
        temp.resize(GetTempPathW(MAX_PATH + 1, &temp[0]));
        ASSERT_EQ(seen.folder.rfind(temp + L"ovremove-", 0), 0u) << narrow(seen.folder);
        std::wstring name = seen.folder.substr(temp.size());
        EXPECT_EQ(seen.started, seen.folder + L"\\" + name + L".exe");
        EXPECT_TRUE(seen.heldAgainstWriting);
        EXPECT_TRUE(seen.heldAgainstDeleting);
        EXPECT_TRUE(seen.startedBytes == ownBytes) << "the copy holds other bytes";
        // Nothing is left of a copy that could not start.
        EXPECT_FALSE(folderExists(narrow(seen.folder)));
        folders.push_back(seen.folder);
        seen = HandOverSeen();
    }
    EXPECT_NE(folders[0], folders[1]);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("Cannot start the removal: the uninstaller could not be started from\n", 0), 0u)
        << boxes.boxes[0].text;
}

// Without its folder, or when the copy cannot be held, nothing is started.
TEST_F(HandOverTest, NothingStartsWithoutTheFolderOrTheHold) {
    Override<decltype(os.createProcessW)> p{os.createProcessW, recordStart};
    {
        Override<decltype(os.createDirectoryW)> d{os.createDirectoryW,
                                                  [](LPCWSTR, LPSECURITY_ATTRIBUTES) -> BOOL {
                                                      SetLastError(ERROR_ACCESS_DENIED);
                                                      return FALSE;
                                                  }};
        bool told = true;
        EXPECT_EQ(handOver(&told), kRemoveExitFailed);
    }
    {
        Override<decltype(os.createDirectoryW)> d{os.createDirectoryW, recordFolder};
        Override<decltype(os.createFileW)> f{os.createFileW, failTheHold};
        bool told = true;
        EXPECT_EQ(handOver(&told), kRemoveExitFailed);
        EXPECT_FALSE(seen.folder.empty());
        EXPECT_FALSE(folderExists(narrow(seen.folder))) << "the unheld copy's folder stays";
    }
    EXPECT_TRUE(seen.started.empty()) << narrow(seen.started);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    for (const ShownBox& box : boxes.boxes) {
        EXPECT_EQ(box.text.rfind("Cannot start the removal: the uninstaller could not be copied into the temporary "
                                 "folder\n",
                                 0),
                  0u)
            << box.text;
    }
}

namespace {

// Stands in for the copy's start: the copy is there and held, and "runs":
// it tells the uninstaller through the pipe it was given that it removed
// everything.
int startsSeen;
BOOL WINAPI startAsTheCopy(LPCWSTR app, LPWSTR command, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL inherit,
                           DWORD flags, LPVOID, LPCWSTR, LPSTARTUPINFOW si, LPPROCESS_INFORMATION pi) {
    startsSeen++;
    // Exactly the handles it is given, and none of this process's output.
    EXPECT_TRUE(flags & EXTENDED_STARTUPINFO_PRESENT);
    EXPECT_TRUE((si->dwFlags & STARTF_USESTDHANDLES) && !si->hStdInput && !si->hStdOutput && !si->hStdError);
    HANDLE w = CreateFileW(app, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(w, INVALID_HANDLE_VALUE) << "the copy is not held";
    if (w != INVALID_HANDLE_VALUE) {
        CloseHandle(w);
    }
    EXPECT_TRUE(inherit);
    RemovalArgs args;
    EXPECT_EQ(parseCommandLine(command, &args), kCopyStart);
    int code = kRemoveExitRemoved;
    DWORD written = 0;
    EXPECT_TRUE(WriteFile((HANDLE)(uintptr_t)args.result, &code, sizeof code, &written, nullptr));
    // A process and a thread handle for the caller to close.
    DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &pi->hProcess, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &pi->hThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return TRUE;
}

} // namespace

namespace {

// The copy's start fails first with failedWith, then (unless always) starts.
DWORD failedWith;
bool failsAlways;
int startsTried;
BOOL WINAPI startAfterAFailure(LPCWSTR app, LPWSTR command, LPSECURITY_ATTRIBUTES pa, LPSECURITY_ATTRIBUTES ta,
                               BOOL inherit, DWORD flags, LPVOID env, LPCWSTR dir, LPSTARTUPINFOW si,
                               LPPROCESS_INFORMATION pi) {
    if (++startsTried == 1 || failsAlways) {
        SetLastError(failedWith);
        return FALSE;
    }
    return startAsTheCopy(app, command, pa, ta, inherit, flags, env, dir, si, pi);
}

} // namespace

// A start that failed before the copy ran, for a reason that passes (Wine
// under load, a scanner that still reads the program just written), is tried
// once more; any other failure, or a second one, tells the user with its
// code.
TEST_F(HandOverTest, AStartThatFailedForAPassingReasonIsTriedOnceMore) {
    Override<decltype(os.createProcessW)> p{os.createProcessW, startAfterAFailure};
    struct Case {
        DWORD error;
        bool always;
        int code;
        int tries;
    } cases[] = {
        {ERROR_INTERNAL_ERROR, false, kRemoveExitRemoved, 2},
        {ERROR_SHARING_VIOLATION, false, kRemoveExitRemoved, 2},
        {ERROR_INTERNAL_ERROR, true, kRemoveExitFailed, 2},
        {ERROR_ACCESS_DENIED, false, kRemoveExitFailed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.error) + (c.always ? ", always" : ", once"));
        failedWith = c.error;
        failsAlways = c.always;
        startsTried = 0;
        startsSeen = 0;
        boxes.boxes.clear();
        bool told = false;
        EXPECT_EQ(handOver(&told), c.code);
        EXPECT_EQ(startsTried, c.tries);
        if (c.code == kRemoveExitRemoved) {
            EXPECT_TRUE(told);
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text.rfind("Cannot start the removal: the uninstaller could not be started", 0),
                      0u);
            EXPECT_TRUE(contains(boxes.boxes[0].text, "(error " + std::to_string(c.error) + ")"))
                << boxes.boxes[0].text;
        }
        for (const std::string& name : temporaryCopies()) {
            if (!copiesBeforeTest.count(name)) {
                removeTree(tempFolder() + name);
            }
        }
    }
}

// A pipe end that could not be kept from being inherited could go to another
// program and keep the pipe open: there is no pipe then, and no copy starts.
TEST_F(HandOverTest, NoCopyStartsWhenThePipesOwnEndWouldBeInherited) {
    Override<decltype(os.createProcessW)> p{os.createProcessW, startAsTheCopy};
    Override<decltype(os.setHandleInformation)> h{os.setHandleInformation, [](HANDLE, DWORD, DWORD) -> BOOL {
                                                      SetLastError(ERROR_INVALID_HANDLE);
                                                      return FALSE;
                                                  }};
    startsSeen = 0;
    bool told = true;
    EXPECT_EQ(handOver(&told), kRemoveExitFailed);
    EXPECT_FALSE(told);
    EXPECT_EQ(startsSeen, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("Cannot start the removal: the uninstaller could not be started from\n", 0), 0u)
        << boxes.boxes[0].text;
    EXPECT_EQ(temporaryCopies(), copiesBeforeTest) << "a copy that never started is left";
}

// Every platform call of the hand-over failing in turn: it ends with the
// copy telling its code, or with 1603 and one of its messages, and never
// starts a copy it could not make, hold or check; what it made for a copy
// that did not start is gone.
TEST_F(HandOverTest, EveryCallFailingInTurnIsHandled) {
    Override<decltype(os.createProcessW)> p{os.createProcessW, startAsTheCopy};
    std::set<std::string> before = temporaryCopies();
    auto cleanUp = [&] {
        for (const std::string& name : temporaryCopies()) {
            if (!before.count(name)) {
                removeTree(tempFolder() + name);
            }
        }
    };
    std::vector<const char*> calls;
    {
        FaultInjector faults;
        bool told = false;
        EXPECT_EQ(handOver(&told), kRemoveExitRemoved);
        EXPECT_TRUE(told);
        calls = faults.names;
    }
    EXPECT_TRUE(boxes.boxes.empty());
    cleanUp();
    const int k = (int)calls.size();
    ASSERT_GT(k, 0);
    const char* messages[] = {"Cannot start the removal: ", "The removal ended without telling whether it succeeded.",
                              "The removal did not finish: "};
    int handedOver = 0;
    for (int n = 1; n <= k; n++) {
        SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(k) + " fails: " + calls[n - 1]);
        boxes.boxes.clear();
        startsSeen = 0;
        bool told = false;
        int code = -1;
        {
            FaultInjector faults;
            faults.failCall(n);
            code = handOver(&told);
        }
        if (code == kRemoveExitRemoved) {
            handedOver++;
            EXPECT_TRUE(told);
            EXPECT_EQ(startsSeen, 1);
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            EXPECT_EQ(code, kRemoveExitFailed);
            EXPECT_FALSE(told);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            const std::string& text = boxes.boxes[0].text;
            EXPECT_TRUE(text.rfind(messages[0], 0) == 0 || text == messages[1] || text.rfind(messages[2], 0) == 0)
                << text;
            if (startsSeen == 0) {
                EXPECT_EQ(temporaryCopies(), before) << "a copy that never started is left";
            }
        }
        cleanUp();
    }
    printf("hand-over: K = %d calls; with one failing: %d handed over, %d told the user it could not\n", k,
           handedOver, k - handedOver);
}

namespace {

std::vector<std::pair<std::wstring, DWORD>> restartDeletions;
BOOL WINAPI recordRestartDeletion(LPCWSTR path, LPCWSTR to, DWORD flags) {
    EXPECT_EQ(to, nullptr);
    restartDeletions.push_back({path, flags});
    return TRUE;
}
bool cleanupStarts;
std::wstring cleanupCommand;
BOOL WINAPI recordCleanup(LPCWSTR, LPWSTR command, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID,
                          LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION pi) {
    cleanupCommand = command;
    if (!cleanupStarts) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &pi->hProcess, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &pi->hThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return TRUE;
}

} // namespace

// The system's delete-at-restart list, which management tools report as a
// pending restart, is used only when the clean-up cannot start.
TEST(CopyCleanUp, DeletesAtRestartOnlyWhenTheCleanUpCannotStart) {
    Override<decltype(os.moveFileExW)> m{os.moveFileExW, recordRestartDeletion};
    Override<decltype(os.createProcessW)> p{os.createProcessW, recordCleanup};
    const std::wstring folder = L"C:\\users\\u\\Temp\\ovremove-0123abcd";
    const std::wstring copy = folder + L"\\ovremove-0123abcd.exe";
    for (bool starts : {true, false}) {
        SCOPED_TRACE(starts ? "the clean-up starts" : "the clean-up cannot start");
        cleanupStarts = starts;
        restartDeletions.clear();
        scheduleOwnDeletion(copy.c_str());
        EXPECT_NE(cleanupCommand.find(L"del /f /q \"ovremove-0123abcd\\ovremove-0123abcd.exe\" & rd "
                                      L"\"ovremove-0123abcd\""),
                  std::wstring::npos);
        if (starts) {
            EXPECT_TRUE(restartDeletions.empty());
        } else {
            ASSERT_EQ(restartDeletions.size(), 2u);
            EXPECT_EQ(restartDeletions[0].first, copy);
            EXPECT_EQ(restartDeletions[1].first, folder);
            EXPECT_EQ(restartDeletions[0].second, (DWORD)MOVEFILE_DELAY_UNTIL_REBOOT);
        }
    }
}

// ---- a copy that never tells ----

namespace {

// The hand-over's wait for its copy: the bound it asked for and what ended
// it. The bound itself is cut to a few seconds here.
struct SeenWait {
    DWORD bound = 0;
    DWORD woke = 0;
    HANDLE process = nullptr; // the copy's, to see how it ended
} lastWait;
const DWORD kShortBoundMs = 3000;

DWORD WINAPI shortWait(DWORD count, const HANDLE* handles, BOOL all, DWORD bound) {
    lastWait.bound = bound;
    if (count == 2 && !lastWait.process) {
        DuplicateHandle(GetCurrentProcess(), handles[1], GetCurrentProcess(), &lastWait.process,
                        SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0);
    }
    lastWait.woke = WaitForMultipleObjects(count, handles, all, bound < kShortBoundMs ? bound : kShortBoundMs);
    return lastWait.woke;
}

struct StuckCopyTest : testing::Test {
    std::string root = freshScratchPath("stuckcopy");
    std::string log = root + "\\remove.log";
    std::set<std::string> before = temporaryCopies();
    void SetUp() override { ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr)); }
    void TearDown() override {
        setLogFile(L"");
        setUnattended(false);
        for (const std::string& name : temporaryCopies()) {
            if (!before.count(name)) {
                waitUntil([&] { return removeTree(tempFolder() + name); }, kBoundMs);
            }
        }
        removeTree(root);
    }
};

} // namespace

// The copy (here a stand-in, copied and started as the copy is) hangs, or
// crashes before it tells: the uninstaller waits for its word and for its
// end at once, for two minutes at most. A crash ends the wait at once; a copy
// that hangs is stopped when the bound runs out. Either way 1603, with its
// own message in a box (answered here) or, unattended, only in the log.
TEST_F(StuckCopyTest, ACopyThatHangsIsStoppedAndOneThatCrashesEndsTheWait) {
    NoCrashDialog noCrashDialog; // as on a machine where nobody is asked
    const std::string notFinished =
        "The removal did not finish: it did not tell within two minutes whether it succeeded, and was stopped.\n\n"
        "Parts of Orvel View Demo may be left. Run the uninstaller again to remove them.";
    const std::string silent = "The removal ended without telling whether it succeeded.";
    struct Case {
        const char* trouble; // the stand-in's folder name says what it does
        bool quiet;
        const std::string* message;
        bool timesOut;
        DWORD copysExit;
    } cases[] = {
        {"hangs", false, &notFinished, true, (DWORD)kRemoveExitFailed},
        {"hangs", true, &notFinished, true, (DWORD)kRemoveExitFailed},
        {"crashes", false, &silent, false, (DWORD)EXCEPTION_ACCESS_VIOLATION},
        {"crashes", true, &silent, false, (DWORD)EXCEPTION_ACCESS_VIOLATION},
    };
    std::string stuck = wineHostPath(OV_STUCK_COPY);
    std::wstring stuckCopy(stuck.begin(), stuck.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trouble) + (c.quiet ? ", unattended" : ", with boxes"));
        lastWait = SeenWait();
        MessageBoxRecorder boxes;
        setUnattended(c.quiet);
        std::wstring wideLog(log.begin(), log.end());
        setLogFile(wideLog.c_str());
        RemovalArgs request = {};
        request.quiet = c.quiet;
        std::wstring folder = L"S:\\stuckcopy\\" + std::wstring(c.trouble, c.trouble + strlen(c.trouble));
        bool told = true;
        int code = -1;
        {
            Override<decltype(os.waitForMultipleObjects)> w{os.waitForMultipleObjects, shortWait};
            code = handOverToCopy(stuckCopy.c_str(), folder.c_str(), request, &told);
        }
        endWith(code); // as the uninstaller ends
        setLogFile(L"");
        setUnattended(false);

        EXPECT_EQ(code, kRemoveExitFailed);
        EXPECT_FALSE(told);
        EXPECT_EQ(lastWait.bound, 2u * 60 * 1000) << "the bound of the wait for the copy's word";
        EXPECT_EQ(lastWait.woke == WAIT_TIMEOUT, c.timesOut) << lastWait.woke;
        ASSERT_NE(lastWait.process, nullptr);
        EXPECT_EQ(WaitForSingleObject(lastWait.process, kBoundMs), WAIT_OBJECT_0) << "the copy still runs";
        DWORD copysExit = 0;
        GetExitCodeProcess(lastWait.process, &copysExit);
        EXPECT_EQ(copysExit, c.copysExit) << std::hex << copysExit;
        CloseHandle(lastWait.process);
        if (c.quiet) {
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, *c.message);
        }
        std::string expected = *c.message + "\n\nExit code: 1603\n";
        std::string withLineEnds;
        for (char ch : expected) {
            withLineEnds += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        }
        EXPECT_EQ(logText(log), withLineEnds);
    }
}

// The log is opened once and held for the whole run: nobody can put another
// file in its place between what is written first and what comes last.
TEST(RemovalLog, OneHandleFromStartToEnd) {
    std::string root = freshScratchPath("removallog");
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    std::string log = root + "\\remove.log";
    writeFile(log, "an older log, longer than the new one will be\r\n");
    std::wstring wideLog(log.begin(), log.end());
    setLogFile(wideLog.c_str());
    EXPECT_TRUE(hasLogFile());
    EXPECT_FALSE(DeleteFileA(log.c_str()));
    EXPECT_FALSE(MoveFileA(log.c_str(), (root + "\\moved.log").c_str()));
    logText(L"Orvel View Demo has been removed.");
    EXPECT_TRUE(writeLog(0));
    EXPECT_TRUE(appendToLog(L"Once the uninstaller had ended:\nRemoved:\nS:\\a"));
    setLogFile(L"");
    EXPECT_EQ(readFile(log), "\xEF\xBB\xBFOrvel View Demo has been removed.\r\n\r\nExit code: 0\r\n\r\nOnce the "
                             "uninstaller had ended:\r\nRemoved:\r\nS:\\a\r\n");
    removeTree(root);
}

// ---- what the uninstaller hands over, seen from outside ----

namespace {

// Starts commandLine as program, inheriting this process's inheritable
// handles (the only way to give a program a handle), with output as its
// standard output and error when given.
bool startInheriting(DrivenProgram& program, const std::string& commandLine, HANDLE output) {
    return startsAfterWinesHiccup(
        [&] {
            std::vector<char> line(commandLine.begin(), commandLine.end());
            line.push_back('\0');
            STARTUPINFOA startup = {};
            startup.cb = sizeof startup;
            if (output) {
                startup.dwFlags = STARTF_USESTDHANDLES;
                startup.hStdOutput = output;
                startup.hStdError = output;
            }
            return CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                  &program.info) != FALSE;
        },
        commandLine);
}

// A pipe whose writing end a started program inherits.
bool inheritablePipe(HANDLE* readEnd, HANDLE* writeEnd) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    if (!CreatePipe(readEnd, writeEnd, &sa, 0)) {
        return false;
    }
    SetHandleInformation(*readEnd, HANDLE_FLAG_INHERIT, 0);
    return true;
}

} // namespace

// A tool that reads the uninstaller's output to its end (PowerShell's
// Out-Null, .NET's ReadToEnd, Python's capture_output) is done when the
// uninstaller ends: neither its copy, which still runs then, nor the copy's
// clean-up holds the output. With boxes and unattended.
TEST_F(UninstallTest, AToolReadingItsOutputIsDoneWhenTheUninstallerEnds) {
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "unattended" : "with boxes");
        if (quiet) {
            snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
            ASSERT_EQ(runInstallation(), 0);
        }
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        ASSERT_TRUE(inheritablePipe(&readEnd, &writeEnd));
        programs.emplace_back();
        DrivenProgram& uninstaller = programs.back();
        std::string command = withLog(uninstallCommand() + (quiet ? " /S" : ""));
        bool started = startInheriting(uninstaller, command, writeEnd);
        CloseHandle(writeEnd);
        ASSERT_TRUE(started) << command << ": error " << GetLastError();
        if (!quiet) {
            HWND question = boxOf(uninstaller);
            ASSERT_NE(question, nullptr);
            pressButton(question, IDYES);
        }
        EXPECT_EQ(exitOf(uninstaller), 0);
        // Whoever still held the writing end would keep the pipe open.
        DWORD waiting = 0;
        BOOL open = PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr);
        DWORD why = GetLastError();
        EXPECT_TRUE(!open && why == ERROR_BROKEN_PIPE) << "a program that the uninstaller started holds its output";
        CloseHandle(readEnd);
        if (!quiet) {
            long copyExit = -1;
            std::string report = finalReport(&copyExit); // the copy ran all the while
            EXPECT_EQ(copyExit, 0) << report;
        }
        // The uninstaller's own file goes once it has ended.
        EXPECT_TRUE(waitUntil([&] { return !fileExists(target + "\\ovremove.exe"); }, kBoundMs));
        expectInstallationGone();
        EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
    }
}

// The exit code tells the whole removal: before the copy tells it, it finds
// out whether the uninstaller's own file and folder will go once the
// uninstaller has ended. When they will not, unattended removal ends with
// 1603 and the log says why; all the rest is removed all the same.
TEST_F(UninstallTest, QuietRemovalSaysSoWhenItsOwnFileOrFolderWillStay) {
    const std::string uninstaller = target + "\\ovremove.exe";
    std::string stuck = wineHostPath(OV_STUCK_COPY);
    struct Case {
        const char* name;
        std::string why; // after "Will stay when the uninstaller has ended:"
    } cases[] = {
        // Held open by a reader that does not let it be deleted.
        {"held", uninstaller + ": another program holds it open and does not let it be deleted"},
        // The current folder of another program.
        {"in use", target + ": another program holds it open and does not let it be deleted"},
        // A record of the folders made too long to read.
        {"record", target + ": the record of the folders that the installation made could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {
            snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
            ASSERT_EQ(runInstallation(), 0);
        }
        HANDLE holder = INVALID_HANDLE_VALUE;
        DrivenProgram user;
        if (std::string(c.name) == "held") {
            holder = CreateFileA(uninstaller.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        } else if (std::string(c.name) == "in use") {
            // A program (the stand-in copy, which waits) started in the folder.
            std::string line = "\"" + stuck + "\" /removefrom \"S:\\x\\hangs\"";
            bool started = startsAfterWinesHiccup(
                [&] {
                    std::vector<char> text(line.begin(), line.end());
                    text.push_back('\0');
                    STARTUPINFOA startup = {};
                    startup.cb = sizeof startup;
                    return CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, target.c_str(),
                                          &startup, &user.info) != FALSE;
                },
                line);
            ASSERT_TRUE(started) << GetLastError();
        } else {
            HKEY key;
            ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
            std::string tooLong(6000, 'x');
            RegSetValueExA(key, "CreatedFolders", 0, REG_SZ, (const BYTE*)tooLong.c_str(), (DWORD)tooLong.size() + 1);
            RegCloseKey(key);
        }
        std::string log = logFolder + "\\" + c.name + ".log";
        noteEvidenceLog(log);
        DrivenProgram& quiet = start(uninstallCommand() + " /S \"/LOG=" + log + "\"");
        EXPECT_EQ(exitOf(quiet), 1603);
        std::string text = logText(log);
        EXPECT_EQ(text.rfind("Orvel View Demo could not be removed completely.\r\n", 0), 0u) << text;
        EXPECT_TRUE(contains(text, "\r\n\r\nWill stay when the uninstaller has ended:\r\n" + c.why +
                                       "\r\n\r\nExit code: 1603\r\n"))
            << text;
        EXPECT_FALSE(fileExists(target + "\\oview.exe"));
        EXPECT_FALSE(regKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
        EXPECT_FALSE(fileExists(userDesktopLink()));
        EXPECT_TRUE(noUninstallBoxShows());
        EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
        if (holder != INVALID_HANDLE_VALUE) {
            CloseHandle(holder);
        }
        user.kill();
        removeTree(uninstaller); // what stayed, for the next case
    }
}

// The copy's switches work only in a real hand-over: typed by hand, or given
// handles that are not of the uninstaller of that folder and a pipe, the
// program removes nothing, takes no lock and says so; its file stays.
TEST_F(UninstallTest, TheCopysSwitchesRemoveNothingOutsideAHandOver) {
    HANDLE self = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                                SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0));
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(inheritablePipe(&readEnd, &writeEnd));
    std::string handles = "/waitfor " + std::to_string((uintptr_t)self) + " /result " +
                          std::to_string((uintptr_t)writeEnd);
    struct Case {
        const char* what;
        std::string handles;
        bool quiet;
    } cases[] = {
        {"typed by hand", "/waitfor 0 /result 0", true},
        {"numbers of no handle", "/waitfor 4 /result 8", true},
        {"another program's process and a real pipe", handles, true},
        {"typed by hand, with boxes", "/waitfor 0 /result 0", false},
    };
    const std::string refusal = "This is the uninstaller's temporary copy, which removes Orvel View Demo only when "
                                "the uninstaller in the installation's folder hands the removal over to it. Nothing "
                                "was removed.\n\nTo remove Orvel View Demo, use the list of installed programs.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string log = logFolder + "\\copy-" + std::to_string(&c - cases) + ".log";
        noteEvidenceLog(log);
        std::string command = "\"" + target + "\\ovremove.exe\" /removefrom \"" + target + "\" " + c.handles +
                              (c.quiet ? " /S" : "") + " \"/LOG=" + log + "\"";
        programs.emplace_back();
        DrivenProgram& copy = programs.back();
        ASSERT_TRUE(startInheriting(copy, command, nullptr)) << GetLastError();
        if (!c.quiet) {
            HWND box = boxOf(copy);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(readMessageBox(box).text, refusal);
            pressOk(box);
        }
        EXPECT_EQ(exitOf(copy), 1603);
        std::string expected = refusal + "\n\nExit code: 1603\n";
        std::string withLineEnds;
        for (char ch : expected) {
            withLineEnds += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        }
        EXPECT_EQ(logText(log), withLineEnds);
        expectInstallationWhole();
        EXPECT_TRUE(noUninstallBoxShows());
    }
    CloseHandle(writeEnd);
    DWORD got = 0;
    int code = 0;
    EXPECT_FALSE(ReadFile(readEnd, &code, sizeof code, &got, nullptr) && got > 0) << "the refused copy told " << code;
    CloseHandle(readEnd);
    CloseHandle(self);
    // No lock was left behind: the real removal runs.
    long copyExit = -1;
    std::string report = uninstall(&copyExit);
    EXPECT_EQ(copyExit, 0) << report;
    expectInstallationGone();
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}
