// What the end-to-end tests of the built installer share: its windows and
// texts, and a fixture that starts it, works its main page, answers its boxes
// and checks what an installation left in Wine's registry, files and links.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver.h"
#include "installcheck.h"

extern const char kPageCaption[];
extern const char kWrongPathText[];
extern const char kCannotWriteCaption[];
extern const char kWrongPathCaption[];
extern const char kInstallFailedCaption[];

enum {
    kTitle = 2310,
    kFolderField = 1200,
    kBrowse = 1201,
    kDesktopIcon = 1150,
    kInstallSelected = 1105,
    kInstallProgramFiles = 1103,
    kHelpLine = 2390,
    kDoneText = 2320,
    kDoneOk = IDCANCEL, // the completion page's OK ends the program like a cancel
};

// The probe's refusal for folder.
std::string probeMessage(const std::string& folder);
std::string programFilesTarget();
std::string screenshotPath(const char* name);
// Whether the system takes a and b for the same path.
bool samePath(const std::string& a, const std::string& b);

bool isMainPage(HWND w);
bool isCompletionPage(HWND w);
bool isFolderDialog(HWND w);

// A drive letter that Wine does not map, for a folder that cannot be created.
std::string unmappedDrive();

struct InstallerSession : testing::Test {
    DrivenProgram installer;
    HWND page = nullptr;

    // What a suite leaves behind besides an installation's records and links:
    // its folders (or files), removed with all they hold, and what ownCleanUp
    // removes. A suite names them in its constructor; they are gone before
    // each test and after it.
    std::vector<std::string> ownFolders;
    std::function<void()> ownCleanUp;
    // The installation's records and links, the maker's key when nothing else
    // is under it, and the suite's own things.
    void cleanUp();

    // Fails the test when there is no display to drive the installer on;
    // cleans up before and after (the installer ended first).
    void SetUp() override;
    void TearDown() override;

    // Starts the installer and waits for its main page.
    void open(const std::string& arguments = "");
    HWND item(int id) { return control(page, id); }

    // Types folder into the field and presses the button, as a user does.
    void installTo(const std::string& folder, int button = kInstallSelected);

    // Waits for the message box, checks its kind and texts, keeps a picture
    // of it when asked, presses OK and waits for it to go.
    void expectBox(const std::string& caption, const std::string& text, const char* picture = nullptr);

    // Runs the installer with arguments (an unattended run) to its end and
    // gives its exit code; fails the test when any window of it shows,
    // watched for the whole run.
    DWORD runUnattended(const std::string& arguments);
    // The same with wide arguments, as the system hands them over whole.
    DWORD runUnattended(const std::wstring& arguments);
    DWORD watchUnattendedRun();
    // A log file for a run, and its text (UTF-8, without its byte order mark;
    // CR LF read as LF).
    static std::string logFile(const std::string& name);
    static std::string logText(const std::string& path);

    HWND waitForCompletionPage();
    // Waits for the installer to end and expects its exit code to be code.
    void expectExitCode(DWORD code);
    // Waits for the completion page, presses its OK and expects the program
    // to end with 0.
    void finishOnCompletionPage();

    // The whole installation in folder, with the desktop shortcut where asked
    // (or with the desktop left to the caller).
    enum Desktop { kNoDesktopLink, kUserDesktop, kCommonDesktop, kDesktopLinkNotChecked };
    static void expectInstalled(const std::string& folder, Desktop desktop);
    // Its two parts: the files in folder and the registry records naming it;
    // the Start-menu links and the desktop link to the files in folder.
    static void expectFilesAndRecords(const std::string& folder);
    static void expectLinks(const std::string& folder, Desktop desktop);
    // No link of the installation anywhere, nor a Start-menu folder for one.
    static void expectNoLinks();
    static void expectNothingInstalled();
};
