// The installer as a deployment tool runs it (/S, /D=, /NODESKTOPICON,
// /LOG=) and the page's share of the same command line: no window of an
// unattended run ever shows, the exit code tells the outcome, the log tells
// the rest, and a reinstall goes where the product is.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cases.h"
#include "driver.h"
#include "helptext.h"
#include "installcheck.h"
#include "installersession.h"
#include "linkfiles.h"
#include "oscalls.h"
#include "payload.h"
#include "productlock.h"
#include "scratch.h"
#include "winstate.h"

namespace {

const std::string kRoot = "S:\\ovsilent";
// Both levels hold a blank, so an unquoted /D= at the end of the command line must take everything
// after it as the folder.
const std::string kDeep = kRoot + "\\two levels\\Orvel View"; // neither level exists before

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct UnattendedE2E : InstallerSession {
    UnattendedE2E() { ownFolders = {kRoot}; }
};

} // namespace

// The first run is told its folder and the second is not: it has to find the folder from what the
// first one left behind.
TEST_F(UnattendedE2E, InstallsWithoutAWindowAndAgainWhereTheProductIs) {
    std::string log = logFile("first.log");
    EXPECT_EQ(runUnattended("/S /LOG=" + log + " /D=" + kDeep), 0u);
    expectInstalled(kDeep, kCommonDesktop); // for all users, as with -asadmin
    std::string text = logText(log);
    EXPECT_TRUE(contains(text, "Orvel View Demo installer 1.5.8.3")) << text;
    // The log also names where the folder came from, which tells a given folder from one that was
    // found.
    EXPECT_TRUE(contains(text, "folder: " + kDeep + " (given by /D=)")) << text;
    EXPECT_TRUE(contains(text, "file written: " + kDeep + "\\oview.exe, " +
                                   std::to_string(payloadText(viewerPayload).size()) + " bytes"))
        << text;
    EXPECT_TRUE(contains(text, "exit code 0: installed")) << text;
    // Each line begins with the milliseconds since the start.
    EXPECT_TRUE(text.size() > 8 && isdigit((unsigned char)text[6]) && text[7] == ' ') << text;

    // Without /D= it goes where the product is, not to the default folder.
    log = logFile("again.log");
    // Here the log path is quoted and the switch is in lower case and comes last; neither its
    // place nor its letter case may matter.
    EXPECT_EQ(runUnattended("/LOG=\"" + log + "\" /s"), 0u);
    text = logText(log);
    EXPECT_TRUE(contains(text, "folder: " + kDeep + " (the existing installation)")) << text;
    expectInstalled(kDeep, kCommonDesktop);
    EXPECT_FALSE(folderExists("c:\\app\\ovdemo"));
}

// The default log is a new file of its own, "Orvel View Demo install " and
// random digits, in the temporary folder; a file at the name it once had,
// put there by anyone, stays as it was.
TEST_F(UnattendedE2E, NoDesktopIconAndTheDefaultLogIsANewFileInTheTemporaryFolder) {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    std::string folder = temp;
    std::string fixedName = folder + "Orvel View Demo install.log";
    writeFile(fixedName, "prepared by someone else");
    auto logs = [&] {
        std::vector<std::string> found;
        for (const std::string& name : namesIn(folder.substr(0, folder.size() - 1))) {
            if (name.size() == 44 && name.compare(0, 24, "Orvel View Demo install ") == 0) {
                found.push_back(name);
            }
        }
        return found;
    };
    std::vector<std::string> before = logs();
    EXPECT_EQ(runUnattended("/NODESKTOPICON /S /D=\"" + kDeep + "\""), 0u);
    expectInstalled(kDeep, kNoDesktopLink);
    std::vector<std::string> made;
    for (const std::string& name : logs()) {
        if (std::find(before.begin(), before.end(), name) == before.end()) {
            made.push_back(name);
        }
    }
    ASSERT_EQ(made.size(), 1u) << "one new log";
    std::string log = folder + made[0];
    std::string text = logText(log);
    EXPECT_TRUE(contains(text, "log file: " + log)) << text;
    EXPECT_TRUE(contains(text, "exit code 0: installed")) << text;
    EXPECT_EQ(readFile(fixedName), "prepared by someone else");
    DeleteFileA(log.c_str());
    DeleteFileA(fixedName.c_str());
}

namespace {

struct RefusedCase {
    const char* name;
    std::string arguments;
    std::string logged; // a part of the log's text
    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
};

const RefusedCase kRefusedCases[] = {
    {"UnknownSwitch", "/S /QUIET /D=" + kDeep, "not understood: /QUIET"},
    {"UnknownSwitchBeforeS", "/NOSUCHSWITCH /S /D=" + kDeep, "not understood: /NOSUCHSWITCH"},
    {"QuoteLeftOpenBeforeS", "/LOG=\"S:\\ovlogs\\a b.log /S /D=" + kDeep, "not understood: /LOG=\"S:\\ovlogs\\a b.log"},
    {"SwitchAfterTheFolder", "/D=" + kDeep + " /S", "not understood: /D=" + kDeep},
    {"HandOverIsTheUninstallers", "/S /removefrom \"" + kDeep + "\"", "not understood: /removefrom"},
    {"EmptyFolder", "/S /D=", "not understood: /D="},
    {"RelativeFolder", "/S /D=ovdemo",
     "message \"Wrong Installation Path\":\nInstall path must start with a drive letter,\nfor example: C:\\ D:\\ E:\\\n"},
    {"BareDrive", "/S /D=S:", "refused: /D= names a bare drive: S:"},
    {"DriveRoot", "/S /D=S:\\", "refused: /D= names a bare drive: S:\\"},
};

struct UnattendedRefusedE2E : UnattendedE2E, testing::WithParamInterface<RefusedCase> {};

} // namespace

TEST_P(UnattendedRefusedE2E, EndsWith87AndSaysWhyInTheLog) {
    const RefusedCase& c = GetParam();
    std::string log = logFile("refused.log");
    // The log is named before the case's own arguments, since a case may end in an unquoted /D=
    // that would take in whatever follows it.
    EXPECT_EQ(runUnattended("/LOG=" + log + " " + c.arguments), 87u);
    std::string text = logText(log);
    EXPECT_TRUE(contains(text, c.logged)) << text;
    EXPECT_TRUE(contains(text, "exit code 87: ")) << text;
    expectNothingInstalled();
    // The refusal must come before any folder is made. This also requires the log to lie outside
    // kRoot.
    EXPECT_FALSE(folderExists(kRoot));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, UnattendedRefusedE2E, testing::ValuesIn(kRefusedCases), ByCaseName());

TEST_F(UnattendedE2E, WithThePageWordsNotOursAreIgnoredAndOursRead) {
    const std::string given = kRoot + "\\given folder";
    std::string log = logFile("page.log");
    ASSERT_NO_FATAL_FAILURE(open("-ASADMIN /QUIET /LOG=" + log + " /D=" + given));
    EXPECT_EQ(windowText(item(kFolderField)), given);
    pressEscape(page);
    expectExitCode(1602);
    std::string text = logText(log);
    EXPECT_TRUE(contains(text, "ignored, not understood: -ASADMIN\n")) << text;
    EXPECT_TRUE(contains(text, "ignored, not understood: /QUIET\n")) << text;
}

TEST_F(UnattendedE2E, HelpShowsTheSwitchesAndExitCodesAndDoesNothingElse) {
    std::string command = "\"" + wineHostPath(OV_INSTALLER) + "\" /? /D=" + kDeep;
    ASSERT_TRUE(installer.start(command)) << installer.failure;
    HWND box = installer.waitForMessageBox(kWaitWindow);
    ASSERT_TRUE(box) << installer.failure;
    MessageBoxContents shown = readMessageBox(box);
    EXPECT_EQ(shown.caption, "Orvel View Demo installer");
    EXPECT_EQ(shown.text, kInstallerHelp);
    EXPECT_TRUE(hasOnlyOkButton(shown));
    EXPECT_TRUE(installer.visibleWindows(isMainPage).empty()) << "no page beside it";
    pressOk(box);
    expectExitCode(0);
    expectNothingInstalled();
    EXPECT_FALSE(folderExists(kRoot));
}

// The running viewer keeps its own program file in use, so the second unattended run cannot
// replace it. The run reports this by exit code 32 and in the log, without a box.
TEST_F(UnattendedE2E, ViewerInUseEndsWith32) {
    ASSERT_EQ(runUnattended("/S /D=" + kDeep), 0u);
    DrivenProgram viewer;
    ASSERT_TRUE(viewer.start("\"" + kDeep + "\\oview.exe\"")) << viewer.failure;
    HWND viewerWindow =
        viewer.waitForWindow([](HWND w) { return className(w) == "OrvelViewMain"; }, "viewer", kWaitWindow);
    ASSERT_TRUE(viewerWindow) << viewer.failure;

    std::string log = logFile("inuse.log");
    EXPECT_EQ(runUnattended("/S /LOG=" + log + " /D=" + kDeep), 32u);
    std::string text = logText(log);
    EXPECT_TRUE(contains(text, "message \"Cannot write into Installation Path\":\nThe file\n\n" + kDeep +
                                   "\\oview.exe\n\nis in use by a running program."))
        << text;
    EXPECT_TRUE(contains(text, "exit code 32: a program in the target folder is in use")) << text;
    // The viewer has to be gone before the fixture removes the folder, because Windows does not
    // delete the file of a running program.
    PostMessageA(viewerWindow, WM_CLOSE, 0, 0);
    DWORD code = 99;
    EXPECT_TRUE(viewer.waitForExit(kWaitExit, &code)) << viewer.failure;
}

TEST_F(UnattendedE2E, AnotherInstallationRunningEndsWith1618OrAsksToWait) {
    // What a running installation holds, held by this process.
    LockTaker holder;
    ASSERT_EQ(takeProductLock(kLockForInstallation, &holder), kLockTaken);
    struct LetGo {
        ~LetGo() { releaseProductLock(); } // also when a check ends the test early
    } letGo;
    std::string log = logFile("busy.log");
    EXPECT_EQ(runUnattended("/S /LOG=" + log + " /D=" + kDeep), 1618u);
    const std::string busy = "Another installation of Orvel View Demo is running.\n\nPlease press the install "
                             "button again when it has finished.";
    EXPECT_TRUE(contains(logText(log), busy)) << logText(log);
    expectNothingInstalled();
    EXPECT_FALSE(folderExists(kRoot)) << "the probe ran";

    // On the page: one box, and the page stays for the next press.
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(installTo(kDeep));
    ASSERT_NO_FATAL_FAILURE(expectBox(kCannotWriteCaption, busy));
    EXPECT_TRUE(IsWindowVisible(page));
    releaseProductLock();
    click(item(kInstallSelected));
    ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());
    expectInstalled(kDeep, kUserDesktop);
}

// A removal holds the same lock: the installation waits for it. Where the
// lock's name is a global one (a system without private namespaces), a
// name that another user holds with a list that shuts us out is held too.
TEST_F(UnattendedE2E, ARemovalOrANameThatShutsUsOutEndsWith1618) {
    LockTaker holder;
    ASSERT_EQ(takeProductLock(kLockForRemoval, &holder), kLockTaken);
    struct LetGo {
        ~LetGo() { releaseProductLock(); } // also when a check ends the test early
    } letGo;
    std::string log = logFile("removal.log");
    EXPECT_EQ(runUnattended("/S /LOG=" + log + " /D=" + kDeep), 1618u);
    EXPECT_TRUE(contains(logText(log), "Orvel View Demo is being removed.\n\nPlease press the install button "
                                       "again when the removal has finished."))
        << logText(log);
    releaseProductLock();
    expectNothingInstalled();

    bool offered = false;
    HANDLE squatter = squatLockName(&offered);
    if (offered) {
        GTEST_SKIP() << "this system offers private namespaces: no other user can hold the lock's name";
    }
    ASSERT_TRUE(squatter);
    log = logFile("squatted.log");
    EXPECT_EQ(runUnattended("/S /LOG=" + log + " /D=" + kDeep), 1618u);
    EXPECT_TRUE(contains(logText(log), "Another installation of Orvel View Demo is running.")) << logText(log);
    expectNothingInstalled();
    CloseHandle(squatter);
}

// Three starts cover the order in which the field is filled: the folder given by /D=, then the
// recorded installation, then the default folder.
TEST_F(UnattendedE2E, PageShowsTheGivenFolderElseTheExistingInstallation) {
    const std::string given = kRoot + "\\given folder";
    ASSERT_NO_FATAL_FAILURE(open("/D=" + given));
    EXPECT_EQ(windowText(item(kFolderField)), given);
    click(item(kInstallSelected));
    ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());
    expectInstalled(given, kUserDesktop);

    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(windowText(item(kFolderField)), given) << "the existing installation's folder";
    // Escape leaves the page without installing, so the records from the first installation are
    // still there for the next start.
    pressEscape(page);
    expectExitCode(1602);

    // A folder that no longer holds the viewer is no installation.
    ASSERT_TRUE(removeTree(given));
    // Only the files are gone; the registry records still name the folder. The page must therefore
    // look for the viewer itself and not trust the record alone.
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(windowText(item(kFolderField)), "c:\\app\\ovdemo");
    pressEscape(page);
    expectExitCode(1602);
}

// An update into another folder moves the installation: once the new one is
// complete, the earlier folder's programs, the links to them and the folders
// the earlier installation made go; the log says so, and the later removal
// leaves nothing behind. A user's own item of the desktop link's name stays.
TEST_F(UnattendedE2E, AnUpdateIntoAnotherFolderMovesTheInstallation) {
    const std::string first = kRoot + "\\first";
    const std::string second = kRoot + "\\second";
    ASSERT_EQ(runUnattended("/S /D=" + first), 0u);
    std::string log = logFile("moved.log");
    ASSERT_EQ(runUnattended("/S /LOG=" + log + " /D=" + second), 0u);
    expectInstalled(second, kCommonDesktop); // the desktop link leads to the second folder now
    EXPECT_FALSE(folderExists(first));
    std::string text = logText(log);
    for (const char* program : {"\\oview.exe", "\\ovremove.exe"}) {
        EXPECT_TRUE(contains(text, "removed from the earlier installation: " + first + program)) << text;
    }
    EXPECT_TRUE(contains(text, "removed from the earlier installation: " + first + "\n")) << text;
    EXPECT_TRUE(contains(text, "exit code 0: installed")) << text;

    // A user's own item of that name (a link to something else) keeps a new
    // one from being made, and stays.
    std::string usersFile = kRoot + "\\users file.txt";
    writeFile(usersFile, "the user's own");
    ASSERT_TRUE(DeleteFileA(commonDesktopLink().c_str()));
    ASSERT_TRUE(writeLink(commonDesktopLink(), usersFile.c_str()));
    ASSERT_EQ(runUnattended("/S /D=" + first), 0u);
    expectInstalled(first, kDesktopLinkNotChecked);
    EXPECT_FALSE(folderExists(second));
    EXPECT_TRUE(samePath(linkTarget(commonDesktopLink()), usersFile)) << "the user's item was replaced";

    // The removal through the entry's quiet command takes what is left of
    // the product; the user's file and the folder around it stay.
    std::string quiet = regString(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString");
    ASSERT_EQ(quiet, "\"" + first + "\\ovremove.exe\" /S");
    DrivenProgram removal;
    ASSERT_TRUE(removal.start(quiet)) << removal.failure;
    DWORD exitCode = 99;
    ASSERT_TRUE(removal.waitForExit(kWaitExit, &exitCode)) << removal.failure;
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(waitUntil([&] { return !folderExists(first); }, kWaitExit));
    EXPECT_EQ(readFile(usersFile), "the user's own");
    EXPECT_TRUE(samePath(linkTarget(commonDesktopLink()), usersFile));
    EXPECT_FALSE(regKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(fileExists(commonStartMenuFolder() + "\\Orvel View Demo.lnk"));
}
