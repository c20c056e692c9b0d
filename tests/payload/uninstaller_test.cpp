// The uninstaller as the system runs it: a real installation on the scratch
// drive, the recorded uninstall command started as a process of its own, and
// its message boxes found and answered the way a user would.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <stdio.h>

#include <set>
#include <string>
#include <vector>

#include "cmdline.h"
#include "fileinuse.h"
#include "install.h"
#include "installcheck.h"
#include "installerstate.h"
#include "installtool.h"
#include "msgboxes.h"
#include "payload.h"
#include "scratch.h"
#include "winstate.h"

namespace {

const char kCaption[] = "Orvel View Demo Uninstall";
const DWORD kBoundMs = 60 * 1000; // a bound for waiting, never a measure

// ---- driving other processes and their message boxes ----

struct BoxSearch {
    std::string caption;
    DWORD pid; // 0: any process
    HWND found;
};

BOOL CALLBACK matchBox(HWND wnd, LPARAM param) {
    BoxSearch* s = (BoxSearch*)param;
    char text[256];
    char cls[64];
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (!IsWindowVisible(wnd) || (s->pid && pid != s->pid) || !GetClassNameA(wnd, cls, sizeof cls) ||
        strcmp(cls, "#32770") != 0) {
        return TRUE;
    }
    GetWindowTextA(wnd, text, sizeof text);
    if (s->caption == text) {
        s->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// A top-level message box with this caption, of process pid (0: any), once
// it shows; nullptr when none showed within the bound.
HWND waitForBox(const std::string& caption, DWORD pid) {
    for (DWORD waited = 0; waited < kBoundMs; waited += 50) {
        BoxSearch s{caption, pid, nullptr};
        EnumWindows(matchBox, (LPARAM)&s);
        if (s.found) {
            return s.found;
        }
        Sleep(50);
    }
    return nullptr;
}

BOOL CALLBACK collectStatic(HWND wnd, LPARAM param) {
    char cls[64];
    if (GetClassNameA(wnd, cls, sizeof cls) && _stricmp(cls, "Static") == 0) {
        char text[16384];
        if (GetWindowTextA(wnd, text, sizeof text) > 0) {
            *(std::string*)param += text;
        }
    }
    return TRUE;
}

// The box's message, as its text control shows it.
std::string boxText(HWND box) {
    std::string text;
    EnumChildWindows(box, collectStatic, (LPARAM)&text);
    return text;
}

// After a button of box was pressed: the next box of process pid, once box
// has gone; nullptr when none showed within the bound.
HWND nextBox(HWND box, DWORD pid) {
    for (DWORD waited = 0; IsWindow(box) && waited < kBoundMs; waited += 50) {
        Sleep(50);
    }
    return IsWindow(box) ? nullptr : waitForBox(kCaption, pid);
}

struct ViewerSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK matchViewer(HWND wnd, LPARAM param) {
    ViewerSearch* s = (ViewerSearch*)param;
    char cls[64];
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (pid == s->pid && IsWindowVisible(wnd) && GetClassNameA(wnd, cls, sizeof cls) &&
        strcmp(cls, "OrvelViewMain") == 0) {
        s->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// The main window of the viewer process pid, once it shows.
HWND waitForViewer(DWORD pid) {
    for (DWORD waited = 0; waited < kBoundMs; waited += 50) {
        ViewerSearch s{pid, nullptr};
        EnumWindows(matchViewer, (LPARAM)&s);
        if (s.found) {
            return s.found;
        }
        Sleep(50);
    }
    return nullptr;
}

bool hasButton(HWND box, int id) {
    return GetDlgItem(box, id) != nullptr;
}

void press(HWND box, int id) {
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(box, id));
}

// Exit code of process, or -1 when it did not end within the bound.
long waitForExit(HANDLE process) {
    if (WaitForSingleObject(process, kBoundMs) != WAIT_OBJECT_0) {
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return (long)code;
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
    for (DWORD waited = 0; waited < kBoundMs; waited += 100) {
        extra.clear();
        for (const std::string& n : temporaryCopies()) {
            if (!before.count(n)) {
                extra.insert(n);
            }
        }
        if (extra.empty()) {
            break;
        }
        Sleep(100);
    }
    return extra;
}

std::string reg(HKEY root, const std::string& key, const std::string& name) {
    std::string value;
    return readRegString(root, key, name, &value) ? value : "<missing>";
}

bool keyExists(HKEY root, const std::string& key) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(h);
    return true;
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
    std::vector<HANDLE> processes; // ours, ended at the end if still running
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
        // A box left open by a failed check: answer it so its process ends.
        for (int i = 0; i < 10; i++) {
            HWND box = waitForBoxNow();
            if (!box) {
                break;
            }
            press(box, IDNO);
            press(box, IDCANCEL);
            Sleep(200);
        }
        for (HANDLE p : processes) {
            if (WaitForSingleObject(p, 2000) != WAIT_OBJECT_0) {
                TerminateProcess(p, 99);
            }
            CloseHandle(p);
        }
        removeInstallationTraces();
        removeTree(root);
    }

    static HWND waitForBoxNow() {
        BoxSearch s{kCaption, 0, nullptr};
        EnumWindows(matchBox, (LPARAM)&s);
        return s.found;
    }

    // Starts a command line as the system would; returns the process id.
    DWORD start(const std::string& commandLine) {
        STARTUPINFOA si;
        memset(&si, 0, sizeof si);
        si.cb = sizeof si;
        PROCESS_INFORMATION pi;
        std::vector<char> cmd(commandLine.begin(), commandLine.end());
        cmd.push_back('\0');
        if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            ADD_FAILURE() << "cannot start " << commandLine << ": error " << GetLastError();
            return 0;
        }
        CloseHandle(pi.hThread);
        processes.push_back(pi.hProcess);
        return pi.dwProcessId;
    }

    HANDLE processOf(DWORD pid) {
        for (HANDLE p : processes) {
            if (GetProcessId(p) == pid) {
                return p;
            }
        }
        HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
        if (p) {
            processes.push_back(p);
        }
        return p;
    }

    std::string uninstallCommand() {
        return reg(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
    }

    // Runs command, answers its question with answer; returns the text of the
    // question and the exit code of the process that asked.
    long askAndAnswer(const std::string& command, int answer, std::string* question) {
        DWORD pid = start(command);
        if (!pid) {
            return -1;
        }
        HWND box = waitForBox(kCaption, pid);
        if (!box) {
            ADD_FAILURE() << "no question from " << command;
            return -1;
        }
        *question = boxText(box);
        EXPECT_TRUE(hasButton(box, IDYES) && hasButton(box, IDNO)) << *question;
        press(box, answer);
        return waitForExit(processOf(pid));
    }

    // After Yes: the temporary copy's final report, closed with OK; returns
    // its text and sets the copy's exit code.
    std::string finalReport(long* exitCode) {
        *exitCode = -1;
        HWND box = waitForBox(kCaption, 0);
        if (!box) {
            ADD_FAILURE() << "no report of the removal";
            return "";
        }
        DWORD pid = 0;
        GetWindowThreadProcessId(box, &pid);
        HANDLE copy = processOf(pid);
        std::string text = boxText(box);
        press(box, IDOK);
        *exitCode = copy ? waitForExit(copy) : -1;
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
        EXPECT_EQ(reg(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Orvel View Demo");
        EXPECT_EQ(reg(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir"), target);
    }

    void expectInstallationGone() {
        EXPECT_FALSE(fileExists(target + "\\oview.exe"));
        EXPECT_FALSE(fileExists(target + "\\ovremove.exe"));
        EXPECT_FALSE(folderExists(commonStartMenuFolder()));
        EXPECT_FALSE(folderExists(userStartMenuFolder()));
        EXPECT_FALSE(fileExists(userDesktopLink()));
        EXPECT_FALSE(fileExists(commonDesktopLink()));
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
        EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, kInstallDirKey));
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
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\Tamberlin"));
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
    int size = 0;
    const unsigned char* bytes = uninstallerPayload(&size);
    writeFile(again, std::string((const char*)bytes, (size_t)size));
    DWORD pid = start("\"" + again + "\"");
    HWND box = waitForBox(kCaption, pid);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(boxText(box), "Orvel View Demo is not installed: there is nothing to remove.");
    press(box, IDOK);
    EXPECT_EQ(waitForExit(processOf(pid)), 1);
    EXPECT_TRUE(fileExists(again));
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}

TEST_F(UninstallTest, DecliningChangesNothing) {
    // Started from somewhere else, the uninstaller still finds the recorded
    // folder.
    std::string elsewhere = root + "\\elsewhere";
    CreateDirectoryA(elsewhere.c_str(), nullptr);
    CopyFileA((target + "\\ovremove.exe").c_str(), (elsewhere + "\\ovremove.exe").c_str(), FALSE);

    std::string question;
    EXPECT_EQ(askAndAnswer("\"" + elsewhere + "\\ovremove.exe\"", IDNO, &question), 2);
    EXPECT_TRUE(contains(question, "\n" + target + "\n")) << question;
    expectInstallationWhole();
    EXPECT_EQ(temporaryCopies(), copiesBefore);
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
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "Software\\Tamberlin\\Other Product"));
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
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(fileExists(userDesktopLink()));
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>());
}

TEST_F(UninstallTest, AsksToCloseTheRunningViewerBeforeRemovingAnything) {
    // The installed viewer, open on a file of the user's, holds its own file.
    std::string document = root + "\\notes.txt";
    writeFile(document, "notes\r\n");
    std::string viewerPath = target + "\\oview.exe";
    DWORD viewerPid = start("\"" + viewerPath + "\" \"" + document + "\"");
    HWND viewer = waitForViewer(viewerPid);
    ASSERT_NE(viewer, nullptr);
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
        DWORD pid = start(s.command);
        HWND box = waitForBox(kCaption, pid);
        ASSERT_NE(box, nullptr) << s.who;
        if (s.asksFirst) {
            EXPECT_TRUE(hasButton(box, IDYES)) << boxText(box);
            press(box, IDYES);
            box = nextBox(box, pid);
            ASSERT_NE(box, nullptr) << s.who;
        }
        std::string text = boxText(box);
        EXPECT_EQ(text, "Orvel View Demo is running: its file\n" + viewerPath +
                            "\nis in use and cannot be removed.\n\nPlease close Orvel View Demo, then press Retry.")
            << s.who;
        EXPECT_TRUE(hasButton(box, IDRETRY) && hasButton(box, IDCANCEL)) << s.who;
        press(box, IDCANCEL);
        EXPECT_EQ(waitForExit(processOf(pid)), 2) << s.who;
        expectInstallationWhole();
    }
    EXPECT_EQ(copiesLeftBeyond(copiesBefore), std::set<std::string>()) << "the copy removes its own file";

    // Retry asks again while the viewer runs; once it is closed, Retry goes
    // on and everything is removed as usual.
    DWORD pid = start(uninstallCommand());
    HWND box = waitForBox(kCaption, pid);
    ASSERT_NE(box, nullptr);
    press(box, IDYES);
    box = nextBox(box, pid);
    ASSERT_NE(box, nullptr);
    press(box, IDRETRY);
    box = nextBox(box, pid);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(contains(boxText(box), viewerPath)) << boxText(box);
    PostMessageA(viewer, WM_CLOSE, 0, 0);
    EXPECT_EQ(waitForExit(processOf(viewerPid)), 0);
    press(box, IDRETRY);
    EXPECT_EQ(waitForExit(processOf(pid)), 0);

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
        const char* line;
        int kind;
        const char* folder;
        unsigned long long waitFor;
    } cases[] = {
        {"\"S:\\Orvel App\\ovremove.exe\"", kPlainStart, "", 0},
        {"S:\\app\\ovremove.exe /S other", kPlainStart, "", 0},
        {"\"C:\\t\\ovremove-1f-0.exe\" /removefrom \"S:\\Orvel App\" /waitfor 124", kCopyStart, "S:\\Orvel App", 124},
        {"\"C:\\t\\c.exe\" /removefrom \"\" /waitfor 8", kCopyStart, "", 8},
        {"\"C:\\t\\c.exe\" /removefrom \"S:\\a\"", kCopyStart, "S:\\a", 0},
        {"\"C:\\t\\c.exe\" /removefrom", kBadCopyStart, "", 0},
        {"\"C:\\t\\c.exe\" /removefrom \"S:\\Orvel App /waitfor 12", kBadCopyStart, "", 0},
        {"\"C:\\t\\c.exe\" /removefrom \"S:\\a\" /waitfor 12x", kBadCopyStart, "S:\\a", 0},
        {"\"C:\\t\\c.exe\" /removefrom \"S:\\a\" /waitfor 99999999999999999999999", kBadCopyStart, "S:\\a", 0},
    };
    for (const Case& c : cases) {
        CopyArgs args;
        EXPECT_EQ(parseCommandLine(c.line, &args), c.kind) << c.line;
        EXPECT_STREQ(args.folder, c.folder) << c.line;
        EXPECT_EQ(args.waitFor, c.waitFor) << c.line;
    }
}

TEST(UninstallerCommandLine, BuildsQuotedCommandsOrNone) {
    char out[512];
    ASSERT_TRUE(buildCopyCommand(out, sizeof out, "C:\\Temp Dir\\ovremove-1f-0.exe", "S:\\Orvel App", 124));
    EXPECT_STREQ(out, "\"C:\\Temp Dir\\ovremove-1f-0.exe\" /removefrom \"S:\\Orvel App\" /waitfor 124");
    CopyArgs args;
    EXPECT_EQ(parseCommandLine(out, &args), kCopyStart);
    EXPECT_STREQ(args.folder, "S:\\Orvel App");
    EXPECT_EQ(args.waitFor, 124u);

    // A closing backslash would escape the quote; a quote would end the path.
    EXPECT_FALSE(buildCopyCommand(out, sizeof out, "C:\\t\\c.exe", "S:\\", 1));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(buildCopyCommand(out, sizeof out, "C:\\t\\c.exe", "S:\\a\"b", 1));
    EXPECT_FALSE(buildCopyCommand(out, 20, "C:\\t\\c.exe", "S:\\Orvel App", 1));
    EXPECT_STREQ(out, "");

    ASSERT_TRUE(buildCleanupCommand(out, sizeof out, "C:\\windows\\system32\\cmd.exe",
                                    "C:\\windows\\system32\\ping.exe", "ovremove-1f-0.exe"));
    EXPECT_STREQ(out, "\"C:\\windows\\system32\\cmd.exe\" /d /q /c set /p w= & del /f /q \"ovremove-1f-0.exe\" & "
                      "\"C:\\windows\\system32\\ping.exe\" -n 3 127.0.0.1 & del /f /q \"ovremove-1f-0.exe\"");
    // cmd would expand or split on these.
    for (const char* name : {"a%TEMP%.exe", "a&b.exe", "a^b.exe", "a\"b.exe", "x\\a.exe", ""}) {
        EXPECT_FALSE(buildCleanupCommand(out, sizeof out, "C:\\w\\cmd.exe", "C:\\w\\ping.exe", name)) << name;
    }
    EXPECT_FALSE(buildCleanupCommand(out, 40, "C:\\w\\cmd.exe", "C:\\w\\ping.exe", "a.exe"));
}
