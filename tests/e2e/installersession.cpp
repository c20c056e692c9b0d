/*
 * Starts the built installer, works its windows as a user would, and compares what it leaves in
 * the registry, files and links with what an installation should leave. A windowed run begins with
 * open, which stores the main page in page; installTo and item work on that window, and the box
 * and exit checks follow the same process through installer. Unattended runs skip the page and are
 * watched for stray windows instead. cleanUp runs on both sides of a test, so one test's traces
 * don't decide the next one's result.
 */
#include "installersession.h"

#include <shlobj.h>

#include "installcheck.h"
#include "payload.h"
#include "scratch.h"
#include "winstate.h"

const char kPageCaption[] = "Orvel View Pro Demo Installation";
const char kWrongPathText[] = "Install path must start with a drive letter,\nfor example: C:\\ D:\\ E:\\\n";
const char kCannotWriteCaption[] = "Cannot write into Installation Path";
const char kWrongPathCaption[] = "Wrong Installation Path";
const char kInstallFailedCaption[] = "Error - Installation Failed";

// Compared whole with the box's text by expectBox, so line breaks and blank lines count as much as
// the words.
std::string probeMessage(const std::string& folder) {
    return "Please make sure that the folder\n\n" + folder +
           "\n\ncan be written to. You may need administrator rights.\n\nOn Windows XP: run the installer using "
           "\"Run As\" as Administrator.";
}

std::string programFilesTarget() {
    return specialFolder(CSIDL_PROGRAM_FILES) + "\\OrvelViewDemo";
}

std::string screenshotPath(const char* name) {
    // Fails harmlessly when the folder is already there, so the result is not looked at.
    CreateDirectoryA(wineHostPath(OV_SCREENSHOT_DIR).c_str(), nullptr);
    return wineHostPath(OV_SCREENSHOT_DIR) + "\\" + name;
}

// The path as the system reads it (a trailing dot of a name dropped, for
// instance), or the text itself when the system cannot take it.
static std::string fullPath(const std::string& path) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // On success n is the length without the ending null; for a buffer too small it is the size
    // needed, and 0 means failure. One range test thus sorts out both bad cases.
    return n > 0 && n < sizeof full ? std::string(full, n) : path;
}

// Ignores case and resolves "..", so C:\a\..\B equals c:\b. Only the text is worked on: neither
// path has to exist.
bool samePath(const std::string& a, const std::string& b) {
    return lstrcmpiA(fullPath(a).c_str(), fullPath(b).c_str()) == 0;
}

// The completion page has the same caption, so only the control found in the window tells the two
// apart.
bool isMainPage(HWND w) {
    return windowText(w) == kPageCaption && control(w, kFolderField);
}

bool isCompletionPage(HWND w) {
    return windowText(w) == kPageCaption && control(w, kDoneText);
}

bool isFolderDialog(HWND w) {
    // #32770 is the system's class for dialogs, message boxes included, so those and the
    // installer's own pages are ruled out before a folder tree is looked for.
    if (className(w) != "#32770" || isMessageBox(w) || windowText(w) == kPageCaption) {
        return false;
    }
    for (HWND child : childWindows(w)) {
        if (className(child) == "SysTreeView32") {
            return true;
        }
    }
    return false;
}

std::string unmappedDrive() {
    DWORD drives = GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y'; letter++) {
        // Bit 0 stands for A, so Q is bit 16; the first clear bit gives, say, "Q:", without a
        // backslash. When Q to Y are all taken the result is empty.
        if (!(drives & (1u << (letter - 'A')))) {
            return std::string(1, letter) + ":";
        }
    }
    return "";
}

void InstallerSession::cleanUp() {
    removeInstallationTraces();
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tamberlin"); // only when nothing else is under it
    removeTree("S:\\ovlogs");
    for (const std::string& folder : ownFolders) {
        removeTree(folder);
    }
    // An empty std::function throws when called, and a suite need not set one.
    if (ownCleanUp) {
        ownCleanUp();
    }
}

void InstallerSession::SetUp() {
    const char* display = getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "no display: run the tests through scripts/test, which provides one";
    cleanUp();
}

void InstallerSession::TearDown() {
    // Ended first, because Windows won't delete a running program's file; this also clears up
    // after a test that stopped halfway with a window open.
    installer.kill();
    cleanUp();
}

void InstallerSession::open(const std::string& arguments) {
    std::string command = "\"" + wineHostPath(OV_INSTALLER) + "\"";
    if (!arguments.empty()) {
        command += " " + arguments;
    }
    // An ASSERT here leaves only this function, so a test has to wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(installer.start(command)) << installer.failure;
    page = installer.waitForWindow(isMainPage, "main page", kWaitWindow);
    ASSERT_TRUE(page) << installer.failure;
}

void InstallerSession::installTo(const std::string& folder, int button) {
    ASSERT_TRUE(typeText(item(kFolderField), folder)) << windowText(item(kFolderField));
    click(item(button));
}

void InstallerSession::expectBox(const std::string& caption, const std::string& text, const char* picture) {
    HWND box = installer.waitForMessageBox(kWaitWindow);
    ASSERT_TRUE(box) << installer.failure;
    MessageBoxContents shown = readMessageBox(box);
    // These are EXPECTs so that a wrong text still reaches pressOk and the box doesn't stay open.
    EXPECT_EQ(shown.caption, caption);
    EXPECT_EQ(shown.text, text);
    EXPECT_TRUE(hasOnlyOkButton(shown)) << shown.buttons.size() << " buttons";
    EXPECT_FALSE(shown.icon);
    EXPECT_EQ(shown.owner, nullptr); // the page stays usable while it is open
    if (picture) {
        EXPECT_EQ(saveScreenshot({page, box}, screenshotPath(picture)), "");
    }
    pressOk(box);
    ASSERT_TRUE(installer.waitForClose(box, kWaitWindow)) << installer.failure;
}

DWORD InstallerSession::runUnattended(const std::string& arguments) {
    std::string command = "\"" + wineHostPath(OV_INSTALLER) + "\" " + arguments;
    // ASSERT can't be used in a function that returns a value, so a failed start is recorded and
    // the watch still follows.
    EXPECT_TRUE(installer.start(command)) << installer.failure;
    return watchUnattendedRun();
}

DWORD InstallerSession::runUnattended(const std::wstring& arguments) {
    std::string program = wineHostPath(OV_INSTALLER);
    // Widens the program's path byte by byte, which suits an ASCII path; the arguments go through
    // unchanged.
    EXPECT_TRUE(installer.start(L"\"" + std::wstring(program.begin(), program.end()) + L"\" " + arguments))
        << installer.failure;
    return watchUnattendedRun();
}

DWORD InstallerSession::watchUnattendedRun() {
    std::string shown;
    bool ended = waitUntil(
        [&] {
            for (HWND w : installer.visibleWindows([](HWND) { return true; })) {
                // Keeps the first window seen, even if it closes again before the run ends.
                if (shown.empty()) {
                    shown = "\"" + windowText(w) + "\" (" + className(w) + ")";
                }
            }
            return !installer.running();
        },
        kWaitExit, 10);
    EXPECT_EQ(shown, "") << "a window of the unattended run was shown";
    // Starts at a value other than 0, so that a run whose code was never read doesn't look like a
    // success.
    DWORD code = 99;
    EXPECT_TRUE(ended && installer.waitForExit(kWaitExit, &code)) << "the run did not end: " << installer.failure;
    return code;
}

std::string InstallerSession::logFile(const std::string& name) {
    CreateDirectoryA("S:\\ovlogs", nullptr);
    std::string path = "S:\\ovlogs\\" + name;
    // Removes an earlier run's log, so that its text can't be taken for the new run's.
    DeleteFileA(path.c_str());
    return path;
}

std::string InstallerSession::logText(const std::string& path) {
    std::string bytes = readFile(path);
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
    }
    std::string text;
    for (size_t i = 0; i < bytes.size(); i++) {
        // Drops a CR only when an LF follows: "a\r\nb\rc" becomes "a\nb\rc".
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            text += bytes[i];
        }
    }
    return text;
}

HWND InstallerSession::waitForCompletionPage() {
    HWND done = installer.waitForWindow(isCompletionPage, "completion page", kWaitWindow);
    if (done) {
        EXPECT_EQ(windowText(control(done, kDoneText)), "Installation done.");
    }
    return done;
}

void InstallerSession::expectExitCode(DWORD expected) {
    DWORD code = 99;
    ASSERT_TRUE(installer.waitForExit(kWaitExit, &code)) << installer.failure;
    EXPECT_EQ(code, expected);
}

void InstallerSession::finishOnCompletionPage() {
    HWND done = waitForCompletionPage();
    ASSERT_TRUE(done) << installer.failure;
    click(control(done, kDoneOk));
    expectExitCode(0);
}

void InstallerSession::expectInstalled(const std::string& folder, Desktop desktop) {
    expectFilesAndRecords(folder);
    expectLinks(folder, desktop);
}

void InstallerSession::expectFilesAndRecords(const std::string& folder) {
    std::string viewer = folder + "\\oview.exe";
    std::string uninstaller = folder + "\\ovremove.exe";
    // EXPECT_TRUE on the comparison keeps the programs' bytes out of a failure message, which
    // EXPECT_EQ would print.
    EXPECT_TRUE(readFile(viewer) == payloadText(viewerPayload)) << viewer << " differs from the payload";
    EXPECT_TRUE(readFile(uninstaller) == payloadText(uninstallerPayload)) << uninstaller << " differs";
    for (const std::string& name : namesIn(folder)) {
        EXPECT_FALSE(isProbeFileName(name)) << "the probe's file stays: " << name;
    }

    std::string installDir;
    EXPECT_TRUE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &installDir));
    // Compared as exact text, unlike the links' paths, so folder must be spelled as the installer
    // records it.
    EXPECT_EQ(installDir, folder);

    struct Value {
        const char* name;
        std::string data;
    } values[] = {
        {"", "Remove Orvel View entries"},
        {"DisplayIcon", uninstaller},
        {"DisplayName", "Orvel View Demo"},
        {"DisplayVersion", "1.5.8"},
        {"Publisher", "Tamberlin Technologies"},
        {"UninstallString", "\"" + uninstaller + "\""}, // a command line: quoted
    };
    for (const Value& v : values) {
        // Fresh for each value, so a failed read can't pass with the data of the one before.
        std::string data;
        EXPECT_TRUE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, v.name, &data)) << "\"" << v.name << "\"";
        EXPECT_EQ(data, v.data) << "\"" << v.name << "\"";
    }
    std::string about;
    EXPECT_TRUE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, "URLInfoAbout", &about));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(about.rfind("http", 0), 0u) << about;
}

void InstallerSession::expectLinks(const std::string& folder, Desktop desktop) {
    std::string viewer = folder + "\\oview.exe";
    std::string uninstaller = folder + "\\ovremove.exe";
    LinkInfo link;
    EXPECT_TRUE(readLink(commonStartMenuFolder() + "\\Orvel View Demo.lnk", &link));
    EXPECT_TRUE(samePath(link.target, viewer)) << link.target;
    EXPECT_TRUE(readLink(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk", &link));
    EXPECT_TRUE(samePath(link.target, uninstaller)) << link.target;
    EXPECT_FALSE(folderExists(userStartMenuFolder()));

    if (desktop == kDesktopLinkNotChecked) {
        return;
    }
    // For kNoDesktopLink, wanted is the user's link and other the common one, so the two checks
    // below cover both desktops.
    std::string wanted = desktop == kCommonDesktop ? commonDesktopLink() : userDesktopLink();
    std::string other = desktop == kCommonDesktop ? userDesktopLink() : commonDesktopLink();
    EXPECT_FALSE(fileExists(other));
    if (desktop == kNoDesktopLink) {
        EXPECT_FALSE(fileExists(wanted));
        return;
    }
    // Emptied first, since it still holds the uninstaller's link from above.
    link = LinkInfo();
    EXPECT_TRUE(readLink(wanted, &link)) << wanted;
    EXPECT_TRUE(samePath(link.target, viewer)) << link.target;
    EXPECT_TRUE(samePath(link.workDir, folder)) << link.workDir;
    EXPECT_EQ(link.arguments, "");
}

void InstallerSession::expectNoLinks() {
    EXPECT_FALSE(folderExists(commonStartMenuFolder()));
    EXPECT_FALSE(folderExists(userStartMenuFolder()));
    EXPECT_FALSE(fileExists(userDesktopLink()));
    EXPECT_FALSE(fileExists(commonDesktopLink()));
}

// Looks at one value of each registry record and at the usual target only; a test that aims at
// another folder checks that folder itself.
void InstallerSession::expectNothingInstalled() {
    std::string data;
    EXPECT_FALSE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &data));
    EXPECT_FALSE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", &data));
    EXPECT_FALSE(folderExists(commonStartMenuFolder()));
    EXPECT_FALSE(folderExists(userStartMenuFolder()));
    EXPECT_FALSE(fileExists(userDesktopLink()));
    EXPECT_FALSE(fileExists(commonDesktopLink()));
    EXPECT_FALSE(folderExists("c:\\app\\ovdemo"));
}
