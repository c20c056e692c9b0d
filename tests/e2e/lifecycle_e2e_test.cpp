// A product's whole life on one machine, as a user lives it: install through
// the installer's main page, view a text and a binary file with the
// installed viewer, then remove everything with the command that the list of
// installed programs runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "installcheck.h"
#include "installersession.h"
#include "payload.h"
#include "scratch.h"
#include "winstate.h"

namespace {

const char kUninstallCaption[] = "Orvel View Demo Uninstall";
const char kViewerMainClass[] = "OrvelViewMain";
const char kViewerViewClass[] = "OrvelViewText";

const std::string kRoot = "S:\\life";
const std::string kTarget = kRoot + "\\ovdemo";

// The uninstaller hands its work to a copy of itself, a new process: its
// boxes are looked for among the windows of every process.
bool isUninstallBox(HWND w) {
    return isMessageBox(w) && windowText(w) == kUninstallCaption;
}

// What the viewer's view shows: it answers WM_GETTEXT with its visible lines.
std::string viewerShows(HWND mainWindow) {
    HWND view = FindWindowExA(mainWindow, nullptr, kViewerViewClass, nullptr);
    if (!view) {
        return "<no view>";
    }
    return windowText(view);
}

struct LifecycleE2E : InstallerSession {
    LifecycleE2E() { ownFolders = {kRoot}; }

    // Starts the installed viewer on file and gives its title and what it shows.
    void view(const std::string& file, std::string* title, std::string* shown) {
        DrivenProgram viewer;
        ASSERT_TRUE(viewer.start("\"" + kTarget + "\\oview.exe\" \"" + file + "\"")) << viewer.failure;
        HWND main = viewer.waitForWindow([](HWND w) { return className(w) == kViewerMainClass; }, "viewer",
                                         kWaitWindow);
        ASSERT_TRUE(main) << viewer.failure;
        *title = windowText(main);
        waitUntil([&] { return !viewerShows(main).empty(); }, kWaitShown);
        *shown = viewerShows(main);
        PostMessageA(main, WM_CLOSE, 0, 0);
        DWORD exitCode = 99;
        ASSERT_TRUE(viewer.waitForExit(kWaitExit, &exitCode)) << viewer.failure;
        EXPECT_EQ(exitCode, 0u);
    }

    // Runs command (as the system runs the recorded uninstall command),
    // answers its question; gives the question and the asking process's exit.
    void answerUninstall(const std::string& command, int answer, std::string* question, DWORD* exitCode) {
        DrivenProgram uninstaller;
        ASSERT_TRUE(uninstaller.start(command)) << uninstaller.failure;
        HWND box = uninstaller.waitForWindow(isUninstallBox, "question", kWaitWindow);
        ASSERT_TRUE(box) << uninstaller.failure;
        *question = readMessageBox(box).text;
        pressButton(box, answer);
        ASSERT_TRUE(uninstaller.waitForExit(kWaitExit, exitCode)) << uninstaller.failure;
    }
};

} // namespace

TEST_F(LifecycleE2E, InstallViewAndRemove) {
    ASSERT_NO_FATAL_FAILURE(open());
    installTo(kTarget);
    ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());
    ASSERT_TRUE(fileExists(kTarget + "\\oview.exe"));
    std::string command = regString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
    ASSERT_EQ(command, "\"" + kTarget + "\\ovremove.exe\"");
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString"), command + " /S");
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation"), kTarget);

    // The installed viewer shows a text file as text...
    std::string textFile = kRoot + "\\notes.txt";
    writeFile(textFile, "first line of the notes\r\nsecond line\r\n");
    std::string title, shown;
    view(textFile, &title, &shown);
    EXPECT_NE(title.find("notes.txt"), std::string::npos) << title;
    EXPECT_EQ(shown.rfind("first line of the notes\r\nsecond line", 0), 0u) << shown;

    // ...and a file with zero bytes in it as a hex dump.
    std::string binaryFile = kRoot + "\\data.bin";
    writeFile(binaryFile, std::string("\x00\x01\x02\x41\x42", 5));
    view(binaryFile, &title, &shown);
    EXPECT_NE(title.find("data.bin"), std::string::npos) << title;
    EXPECT_EQ(shown.rfind("00000000  00 01 02 41 42", 0), 0u) << shown;
    EXPECT_NE(shown.find("...AB"), std::string::npos) << shown;

    // A user's own file in the install folder.
    writeFile(kTarget + "\\settings.ini", "[view]\nzoom=2\n");

    // Declining changes nothing.
    std::string question;
    DWORD exitCode = 99;
    answerUninstall(command, IDNO, &question, &exitCode);
    EXPECT_NE(question.find(kTarget), std::string::npos) << question;
    EXPECT_EQ(exitCode, 1602u);
    EXPECT_TRUE(fileExists(kTarget + "\\oview.exe"));
    EXPECT_TRUE(fileExists(kTarget + "\\ovremove.exe"));
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir"), kTarget);
    EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), command);
    EXPECT_TRUE(fileExists(userDesktopLink()));
    EXPECT_TRUE(fileExists(commonStartMenuFolder() + "\\Orvel View Demo.lnk"));

    // Yes: the uninstaller hands over to its copy, waits until it has
    // removed, and ends; the copy then reports.
    answerUninstall(command, IDYES, &question, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    HWND report = waitForAnyWindow(isUninstallBox, kWaitWindow);
    ASSERT_TRUE(report);
    DrivenProgram copy;
    ASSERT_TRUE(copy.adopt(report)) << copy.failure;
    MessageBoxContents said = readMessageBox(report);
    EXPECT_EQ(said.text.rfind("Orvel View Demo has been removed.", 0), 0u) << said.text;
    EXPECT_EQ(said.text.find("Could not be removed"), std::string::npos) << said.text;
    pressOk(report);
    exitCode = 99;
    ASSERT_TRUE(copy.waitForExit(kWaitExit, &exitCode)) << copy.failure;
    EXPECT_EQ(exitCode, 0u) << "the copy's removal";

    EXPECT_FALSE(fileExists(kTarget + "\\oview.exe"));
    EXPECT_TRUE(waitUntil([&] { return !fileExists(kTarget + "\\ovremove.exe"); }, kWaitExit))
        << "the uninstaller's own file goes too";
    expectNoLinks();
    EXPECT_FALSE(regKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(regKeyExists(HKEY_CURRENT_USER, kInstallDirKey));
    EXPECT_EQ(readFile(kTarget + "\\settings.ini"), "[view]\nzoom=2\n") << "the user's file stays, and its folder";

    // Once removed, an uninstaller run again has nothing to do.
    std::string again = kRoot + "\\again";
    ASSERT_TRUE(CreateDirectoryA(again.c_str(), nullptr));
    writeFile(again + "\\ovremove.exe", payloadText(uninstallerPayload));
    DrivenProgram second;
    ASSERT_TRUE(second.start("\"" + again + "\\ovremove.exe\"")) << second.failure;
    HWND box = second.waitForMessageBox(kWaitWindow);
    ASSERT_TRUE(box) << second.failure;
    EXPECT_EQ(readMessageBox(box).text, "Orvel View Demo is not installed: there is nothing to remove.");
    pressOk(box);
    ASSERT_TRUE(second.waitForExit(kWaitExit, &exitCode)) << second.failure;
    EXPECT_EQ(exitCode, 1605u);
}
