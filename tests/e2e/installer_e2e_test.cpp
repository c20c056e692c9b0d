// The built installer, driven as a user drives it: real pages on the test
// display, real message boxes and the shell's real folder dialog; afterwards
// Wine's real registry, files and shortcut files are checked.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "cases.h"
#include "driver.h"
#include "installersession.h"
#include "installcheck.h"
#include "payload.h"
#include "scratch.h"
#include "winstate.h"

namespace {

// The hover test compares these two texts whole with the help line, so a changed space or quote in
// the installer's wording fails it. The first belongs to the Program Files button, the second to
// the button that installs into the typed folder.
const char kHelp1103[] = "Install for all users, with separate config files per user. On Windows XP, you may have to "
                         "run this installer via \"Run As\" with an Administrator account.";
const char kHelp1105[] = "Command line friendly installation, binary and config in one short folder.";

// The base class cleans up from this list both before and after a test, so a run that was cut
// short leaves nothing for the next one to trip over. A test that writes to a new folder must add
// it here, or its files stay behind.
struct InstallerE2E : InstallerSession {
    InstallerE2E() {
        // Every folder any of these tests installs into or makes.
        ownFolders = {"c:\\app\\ovdemo", programFilesTarget(), "S:\\ovdemo",  "S:\\ovfile",
                      "S:\\ovfail",      "S:\\ovpick",         "S:\\ovadmin"};
        // Runs after the listed folders are removed, so c:\app has already lost its ovdemo by
        // then.
        ownCleanUp = [] { RemoveDirectoryA("c:\\app"); }; // only when empty
    }
};

TEST_F(InstallerE2E, InstallsIntoTheDefaultFolderWithADesktopIcon) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(windowText(item(kTitle)), "Pro Demo Installer 1.5.8.3");
    EXPECT_EQ(windowText(item(kFolderField)), "c:\\app\\ovdemo");
    EXPECT_TRUE(isChecked(item(kDesktopIcon)));
    EXPECT_EQ(windowText(item(kInstallProgramFiles)), "Install to " + specialFolder(CSIDL_PROGRAM_FILES));
    // The text before the pointer has touched a button; it differs from both hover texts.
    EXPECT_EQ(windowText(item(kHelpLine)),
              "On Windows XP, you may have run this installer via \"Run As\" with an Administrator account.");
    EXPECT_EQ(saveScreenshot({page}, screenshotPath("main-page.png")), "");

    click(item(kInstallSelected));
    HWND done = waitForCompletionPage();
    ASSERT_TRUE(done) << installer.failure;
    EXPECT_EQ(saveScreenshot({done}, screenshotPath("completion-page.png")), "");
    click(control(done, kDoneOk));
    // Files, registry and links are checked after the process has ended, so nothing is still being
    // written while they are read.
    expectExitCode(0);
    expectInstalled("c:\\app\\ovdemo", kUserDesktop);
}

namespace {

// The refusal of a folder that is an existing file.
std::string fileInTheWay(const std::string& file) {
    return file + "\n\nis a file, not a folder: nothing can be installed in it.\n\nPlease choose another folder.";
}

} // namespace

// One page goes through both outcomes: the first click is refused because a file has the target's
// name, and the same click succeeds once that file is gone. This also shows that a refusal leaves
// the page usable.
TEST_F(InstallerE2E, ProgramFilesButtonFillsTheFieldAndInstallsForAllUsers) {
    std::string target = programFilesTarget();
    writeFile(target, "in the way"); // a file of that name is refused
    ASSERT_NO_FATAL_FAILURE(open());

    click(item(kInstallProgramFiles));
    HWND box = installer.waitForMessageBox(kWaitWindow);
    ASSERT_TRUE(box) << installer.failure;
    EXPECT_EQ(windowText(item(kFolderField)), target); // shown although refused
    EXPECT_EQ(readMessageBox(box).text, fileInTheWay(target));
    pressOk(box);
    ASSERT_TRUE(installer.waitForClose(box, kWaitWindow)) << installer.failure;

    // The target is a plain file at this point, not a folder. If it stayed, the second click would
    // meet the same refusal and the wait for the completion page would fail.
    ASSERT_TRUE(removeTree(target));
    click(item(kInstallProgramFiles));
    HWND done = waitForCompletionPage();
    ASSERT_TRUE(done) << installer.failure;
    // On the completion page the close box ends with 0; on the main page, before an installation,
    // it counts as cancelling and gives 1602.
    closeWithCloseBox(done);
    expectExitCode(0);
    expectInstalled(target, kCommonDesktop);
}

TEST_F(InstallerE2E, BareDriveInstallsIntoOvdemoOnThatDrive) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(typeText(item(kFolderField), "S:"));
    // With the icon unchecked, neither the user's desktop nor the common one may hold a link.
    ASSERT_TRUE(setChecked(item(kDesktopIcon), false));
    pressKey(item(kFolderField), VK_RETURN); // the default button installs
    HWND done = waitForCompletionPage();
    ASSERT_TRUE(done) << installer.failure;
    pressEnter(done);
    expectExitCode(0);
    expectInstalled("S:\\ovdemo", kNoDesktopLink);
    // The bare drive "S:" must become S:\ovdemo, so the viewer must not land in the root of the
    // drive.
    EXPECT_FALSE(fileExists("S:\\oview.exe"));
}

TEST_F(InstallerE2E, RefusedFoldersKeepThePageOpenWithTheFieldAsTyped) {
    writeFile("S:\\ovfile", "a file, not a folder");
    std::string missingDrive = unmappedDrive();
    // Empty when the letters Q to Y are all mapped; the test cannot build its last case then and
    // stops.
    ASSERT_FALSE(missingDrive.empty());
    // For a missing drive such as "Q:" the message names Q:\ovdemo, the folder that would have
    // been used, while the field must still read "Q:". A null picture means no screenshot is
    // taken.
    struct Case {
        std::string typed;
        std::string caption;
        std::string text;
        const char* picture;
    } cases[] = {
        {"\\\\server\\share\\ovdemo", "Wrong Installation Path", kWrongPathText, "refusal.png"},
        {"ovdemo", "Wrong Installation Path", kWrongPathText, nullptr},
        {"S:\\ovfile", "Wrong Installation Path", fileInTheWay("S:\\ovfile"), nullptr},
        {missingDrive, "Cannot write into Installation Path", probeMessage(missingDrive + "\\ovdemo"), nullptr},
    };
    // One installer run serves all the cases, so each refusal must leave the page ready for the
    // next text.
    ASSERT_NO_FATAL_FAILURE(open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_NO_FATAL_FAILURE(installTo(c.typed));
        ASSERT_NO_FATAL_FAILURE(expectBox(c.caption, c.text, c.picture));
        ASSERT_TRUE(IsWindowVisible(page)) << "the main page closed";
        EXPECT_EQ(windowText(item(kFolderField)), c.typed);
    }
    EXPECT_EQ(readFile("S:\\ovfile"), "a file, not a folder");
    // Checked while the page is still open and again after Escape, so that neither the refusals
    // nor the way out may leave a record.
    expectNothingInstalled();
    pressEscape(page);
    expectExitCode(1602);
    expectNothingInstalled();
}

TEST_F(InstallerE2E, AFailedInstallationIsReportedAndEndsTheProgram) {
    // A folder where the viewer file must go: the uninstaller is written and
    // registered, then the viewer cannot be.
    ASSERT_TRUE(CreateDirectoryA("S:\\ovfail", nullptr));
    // A folder with the viewer's file name makes writing that file fail, although the folder
    // around it can be written to.
    ASSERT_TRUE(CreateDirectoryA("S:\\ovfail\\oview.exe", nullptr));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(installTo("S:\\ovfail"));
    ASSERT_NO_FATAL_FAILURE(expectBox("Error - Installation Failed",
                                      "Cannot write file:\nS:\\ovfail\\oview.exe\nPlease try a different folder."));
    // No key is sent to the main page here: once the box is closed, the program must end by itself
    // with 1603.
    expectExitCode(1603);

    // The uninstaller was written before the failure and stays on disk with its full content.
    EXPECT_TRUE(readFile("S:\\ovfail\\ovremove.exe") == payloadText(uninstallerPayload));
    EXPECT_TRUE(folderExists("S:\\ovfail\\oview.exe"));
    EXPECT_TRUE(fileExists("S:\\ovfail\\ovremove.exe"));
    // The records and links come only once both programs are written whole.
    expectNothingInstalled();
}

TEST_F(InstallerE2E, CancellingWritesNothing) {
    struct Case {
        const char* how;
        void (*cancel)(HWND);
    } cases[] = {
        {"Escape", pressEscape},
        {"close box", closeWithCloseBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Starts a second run within one test; expectExitCode below has waited for the first one
        // to end.
        ASSERT_NO_FATAL_FAILURE(open());
        c.cancel(page);
        expectExitCode(1602);
        expectNothingInstalled();
    }
}

struct AsAdminCase {
    const char* name;
    const char* arguments;
    InstallerSession::Desktop desktop;
    // GoogleTest finds this by its name and prints the case as its name instead of as raw bytes.
    friend void PrintTo(const AsAdminCase& c, std::ostream* out) { *out << c.name; }
};

// The middle row pins down that letters after the switch do not undo it: "-asadminX" acts like
// "-asadmin".
const AsAdminCase kAsAdminCases[] = {
    {"Alone", "-asadmin", InstallerSession::kCommonDesktop},
    {"FollowedByLetters", "-asadminX", InstallerSession::kCommonDesktop},
    {"None", "", InstallerSession::kUserDesktop},
};

// Takes the folders and cleaning from InstallerE2E; each row becomes a test with a SetUp and
// TearDown of its own.
struct InstallerAsAdminE2E : InstallerE2E, testing::WithParamInterface<AsAdminCase> {};

TEST_P(InstallerAsAdminE2E, SwitchPutsTheDesktopIconOnTheAllUsersDesktop) {
    const AsAdminCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(c.arguments));
    ASSERT_NO_FATAL_FAILURE(installTo("S:\\ovadmin"));
    HWND done = waitForCompletionPage();
    ASSERT_TRUE(done) << installer.failure;
    pressEscape(done);
    expectExitCode(0);
    // The folder is the same for the three rows, so the expected desktop is what tells them apart.
    expectInstalled("S:\\ovadmin", c.desktop);
}

INSTANTIATE_TEST_SUITE_P(Switches, InstallerAsAdminE2E, testing::ValuesIn(kAsAdminCases), ByCaseName());

TEST_F(InstallerE2E, HoverHelpFollowsTheTwoInstallButtons) {
    ASSERT_NO_FATAL_FAILURE(open());
    HWND help = item(kHelpLine);
    // A pointer motion that the display delivers before the page is ready
    // for it is lost, as it would be for a user: move again until it shows.
    auto hoverShows = [&](int id, const char* text) {
        // Five tries of a fifth of kWaitShown each keep the whole wait at about kWaitShown.
        for (int attempt = 0; attempt < 5; attempt++) {
            hover(item(id));
            if (waitUntil([&] { return windowText(help) == text; }, kWaitShown / 5)) {
                return true;
            }
        }
        return false;
    };
    // The order matters: the selected-folder button comes last, so its text is the one that the
    // loop below expects to stay.
    EXPECT_TRUE(hoverShows(kInstallProgramFiles, kHelp1103)) << windowText(help);
    EXPECT_TRUE(hoverShows(kInstallSelected, kHelp1105)) << windowText(help);

    // Other controls leave the last help text in place. Nothing shows when
    // their hover has been handled, so the text is watched for a while.
    for (int id : {kFolderField, kBrowse, kDesktopIcon, kTitle}) {
        SCOPED_TRACE(id);
        hover(item(id));
        // Here the timeout is the good result. A change of text within 500 ms fails the check, and
        // the four controls together cost about two seconds.
        EXPECT_FALSE(waitUntil([&] { return windowText(help) != kHelp1105; }, 500)) << windowText(help);
    }
    pressEscape(page);
    expectExitCode(1602);
}

TEST_F(InstallerE2E, FolderDialogPutsTheChosenFolderIntoTheField) {
    ASSERT_TRUE(CreateDirectoryA("S:\\ovpick", nullptr));
    ASSERT_NO_FATAL_FAILURE(open());

    click(item(kBrowse));
    HWND dialog = installer.waitForWindow(isFolderDialog, "folder dialog", kWaitWindow);
    ASSERT_TRUE(dialog) << installer.failure;
    HWND tree = childOfClass(dialog, "SysTreeView32");
    // The tree belongs to the installer's process, so its items are read with that process's
    // handle.
    HANDLE process = installer.info.hProcess;
    // The desktop holds the computer, which holds the drives.
    HTREEITEM drive = nullptr;
    // The predicate accepts the first item below the root; the loop then goes through its siblings
    // until one of them has a child that is the S: drive.
    for (HTREEITEM top = findTreeChild(process, tree, treeRoot(tree), [](const std::string&) { return true; });
         top && !drive; top = TreeView_GetNextSibling(tree, top)) {
        // A drive's label may have a volume name before the letter, so only the "(S:)" part is
        // looked for.
        drive = findTreeChild(process, tree, top, [](const std::string& t) { return t.find("(S:)") != std::string::npos; });
    }
    ASSERT_TRUE(drive) << "no S: drive in the folder dialog";
    HTREEITEM pick = findTreeChild(process, tree, drive, [](const std::string& t) { return t == "ovpick"; });
    ASSERT_TRUE(pick) << "no folder ovpick on S:";
    ASSERT_TRUE(selectTreeItem(tree, pick));
    pressOk(dialog);
    ASSERT_TRUE(installer.waitForClose(dialog, kWaitWindow)) << installer.failure;
    // The dialog can be gone a moment before the page has filled its field, so the text is polled
    // rather than read once.
    EXPECT_TRUE(waitUntil([&] { return windowText(item(kFolderField)) == "S:\\ovpick"; }, kWaitShown))
        << windowText(item(kFolderField));

    click(item(kBrowse));
    dialog = installer.waitForWindow(isFolderDialog, "folder dialog", kWaitWindow);
    ASSERT_TRUE(dialog) << installer.failure;
    // Cancelling the second dialog must keep the folder chosen in the first.
    click(control(dialog, IDCANCEL));
    ASSERT_TRUE(installer.waitForClose(dialog, kWaitWindow)) << installer.failure;
    EXPECT_EQ(windowText(item(kFolderField)), "S:\\ovpick");

    pressEscape(page);
    expectExitCode(1602);
    // Choosing a folder fills the field and must not start an installation.
    EXPECT_FALSE(fileExists("S:\\ovpick\\ovremove.exe"));
}

} // namespace
