// Benchmark driver: runs under the same Wine as the installers and times
// them from CreateProcess on.
//
//   ovbench RUNS OURS PEER EMPTY VIEWER UNINSTALLER FOLDER
//
// Each round starts the empty program (Wine's own start-up), our installer
// (driven through its main page as a user would: folder field, install
// button, completion page), the peer installer run silently (/S /D=...) and
// the peer through its own pages (/D=..., install button, until its page
// says it is through), each into a fresh folder under FOLDER, with no
// shortcut of an earlier run left. Round 0 warms the caches and is not
// reported. One line per reported run goes to standard output:
//
//   kind <tab> round <tab> ms until the installer shows it is through (the
//   silent peer: until it ends) <tab> ms until the first page is up <tab> ms
//   until the desktop shortcut, the last record, is there <tab> peak working
//   set when the first page is up <tab> peak working set <tab> peak pagefile
//   usage
//
// The memory figures are the child's own counters (GetProcessMemoryInfo),
// sampled on every poll while it runs and once more when its work is done,
// since Wine keeps no counters of a process that has ended. Every wait is
// bounded; a child that does not do what is waited for is killed.
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const DWORD kWaitMs = 60000;
static const int kFolderField = 1200;
static const int kDesktopIconBox = 1150;
static const int kInstallSelected = 1105;
static const int kDoneText = 2320;
static const int kDoneOk = 2; // the completion page's OK carries the cancel command
static const int kPeerNextButton = 1;

struct Sample {
    double ms;                 // until the installer shows it is through, or ends
    double pageMs;             // until the first page is up
    double linkMs;             // until the desktop shortcut, its last record, is there
    SIZE_T pagePeakWorkingSet; // the peak so far when the first page is up
    SIZE_T peakWorkingSet;
    SIZE_T peakPagefile;
};

static LARGE_INTEGER frequency;

static double msSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)(now.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart;
}

static void fail(const char* what, const char* detail) {
    fprintf(stderr, "ovbench: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    fflush(stderr);
    ExitProcess(2);
}

static char desktopLink[MAX_PATH * 2];

static void sampleMemory(HANDLE process, Sample* sample) {
    PROCESS_MEMORY_COUNTERS counters;
    memset(&counters, 0, sizeof counters);
    counters.cb = sizeof counters;
    if (K32GetProcessMemoryInfo(process, &counters, sizeof counters)) {
        if (counters.PeakWorkingSetSize > sample->peakWorkingSet) {
            sample->peakWorkingSet = counters.PeakWorkingSetSize;
        }
        if (counters.PeakPagefileUsage > sample->peakPagefile) {
            sample->peakPagefile = counters.PeakPagefileUsage;
        }
    }
}

// Memory, and whether the last record of the installation is made yet.
static void poll(HANDLE process, Sample* sample, const LARGE_INTEGER& start) {
    sampleMemory(process, sample);
    if (sample->linkMs == 0 && GetFileAttributesA(desktopLink) != INVALID_FILE_ATTRIBUTES) {
        sample->linkMs = msSince(start);
    }
}

static bool startProcess(char* commandLine, PROCESS_INFORMATION* info) {
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    return CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, info) != 0;
}

static void endProcess(PROCESS_INFORMATION* info) {
    if (WaitForSingleObject(info->hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info->hProcess, 3);
        WaitForSingleObject(info->hProcess, 5000);
    }
    CloseHandle(info->hThread);
    CloseHandle(info->hProcess);
}

// Waits for the child to end, polling it; gives its exit code.
static DWORD waitForExit(PROCESS_INFORMATION* info, Sample* sample, const LARGE_INTEGER& start, bool timeIt) {
    for (;;) {
        poll(info->hProcess, sample, start);
        DWORD waited = WaitForSingleObject(info->hProcess, 1);
        if (waited == WAIT_OBJECT_0) {
            break;
        }
        if (msSince(start) > kWaitMs) {
            endProcess(info);
            fail("a program did not end", nullptr);
        }
    }
    if (timeIt) {
        sample->ms = msSince(start);
    }
    poll(info->hProcess, sample, start);
    DWORD code = 1;
    GetExitCodeProcess(info->hProcess, &code);
    return code;
}

// A visible top-level window of the child that accept takes. Our installer
// reports a failure in a message box (a static text 0xFFFF and no page
// control), which ends the run when boxesFail is set.
typedef bool (*WindowTest)(HWND window);

struct WindowQuery {
    DWORD pid;
    WindowTest accept;
    HWND found;
    HWND box;
};

static BOOL CALLBACK matchWindow(HWND window, LPARAM param) {
    WindowQuery* query = (WindowQuery*)param;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != query->pid || !IsWindowVisible(window)) {
        return TRUE;
    }
    if (query->accept(window)) {
        query->found = window;
        return FALSE;
    }
    if (GetDlgItem(window, 0xFFFF) && !GetDlgItem(window, kFolderField) && !GetDlgItem(window, kDoneText)) {
        query->box = window;
    }
    return TRUE;
}

static HWND waitForWindow(PROCESS_INFORMATION* info, WindowTest accept, bool boxesFail, Sample* sample,
                          const LARGE_INTEGER& start) {
    for (;;) {
        WindowQuery query = {info->dwProcessId, accept, nullptr, nullptr};
        EnumWindows(matchWindow, (LPARAM)&query);
        if (query.found) {
            return query.found;
        }
        if (query.box && boxesFail) {
            char text[1024] = "";
            GetDlgItemTextA(query.box, 0xFFFF, text, sizeof text);
            endProcess(info);
            fail("the installer showed a message box", text);
        }
        poll(info->hProcess, sample, start);
        if (WaitForSingleObject(info->hProcess, 1) == WAIT_OBJECT_0) {
            fail("the installer ended before the awaited window appeared", nullptr);
        }
        if (msSince(start) > kWaitMs) {
            endProcess(info);
            fail("an awaited window of the installer did not appear", nullptr);
        }
    }
}

static bool isOurMainPage(HWND window) {
    return GetDlgItem(window, kFolderField) != nullptr;
}

static bool isOurDonePage(HWND window) {
    return GetDlgItem(window, kDoneText) != nullptr;
}

// The peer's own pages: its first button reads "Install" on the folder
// page; the caption ends in ": Completed" once the installation is through
// (the button reads "Close" from the start of the installation on).
static bool endsWith(const char* text, const char* tail) {
    size_t length = strlen(text);
    size_t tailLength = strlen(tail);
    return length >= tailLength && strcmp(text + length - tailLength, tail) == 0;
}

static bool isPeerFolderPage(HWND window) {
    HWND button = GetDlgItem(window, kPeerNextButton);
    if (!button || !IsWindowEnabled(button)) {
        return false;
    }
    char shown[64] = "";
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(button, WM_GETTEXT, sizeof shown, (LPARAM)shown, SMTO_ABORTIFHUNG, 1000, &copied);
    return strcmp(shown, "&Install") == 0;
}

static bool isPeerDonePage(HWND window) {
    HWND button = GetDlgItem(window, kPeerNextButton);
    if (!button || !IsWindowEnabled(button)) {
        return false;
    }
    char caption[256] = "";
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof caption, (LPARAM)caption, SMTO_ABORTIFHUNG, 1000, &copied);
    return endsWith(caption, ": Completed");
}

static void click(HWND page, int id) {
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(page, id));
}

static Sample runEmpty(const char* program) {
    char commandLine[1024];
    snprintf(commandLine, sizeof commandLine, "\"%s\"", program);
    Sample sample = {0, 0, 0, 0, 0, 0};
    PROCESS_INFORMATION info;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!startProcess(commandLine, &info)) {
        fail("cannot start the empty program", program);
    }
    if (waitForExit(&info, &sample, start, true) != 0) {
        fail("the empty program failed", nullptr);
    }
    endProcess(&info);
    return sample;
}

static Sample runOurs(const char* installer, const char* folder) {
    char commandLine[1024];
    snprintf(commandLine, sizeof commandLine, "\"%s\"", installer);
    Sample sample = {0, 0, 0, 0, 0, 0};
    PROCESS_INFORMATION info;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!startProcess(commandLine, &info)) {
        fail("cannot start our installer", installer);
    }
    HWND mainPage = waitForWindow(&info, isOurMainPage, true, &sample, start);
    sample.pageMs = msSince(start);
    sampleMemory(info.hProcess, &sample);
    sample.pagePeakWorkingSet = sample.peakWorkingSet;
    SendMessageA(GetDlgItem(mainPage, kFolderField), WM_SETTEXT, 0, (LPARAM)folder);
    SendMessageA(GetDlgItem(mainPage, kDesktopIconBox), BM_SETCHECK, BST_CHECKED, 0);
    click(mainPage, kInstallSelected);
    HWND donePage = waitForWindow(&info, isOurDonePage, true, &sample, start);
    sample.ms = msSince(start);
    poll(info.hProcess, &sample, start);
    click(donePage, kDoneOk);
    if (waitForExit(&info, &sample, start, false) != 0) {
        fail("our installer ended with a failure code", nullptr);
    }
    endProcess(&info);
    return sample;
}

static Sample runPeer(const char* setup, const char* folder) {
    char commandLine[1024];
    // The peer takes its folder as the last argument, unquoted.
    snprintf(commandLine, sizeof commandLine, "\"%s\" /S /D=%s", setup, folder);
    Sample sample = {0, 0, 0, 0, 0, 0};
    PROCESS_INFORMATION info;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!startProcess(commandLine, &info)) {
        fail("cannot start the peer installer", setup);
    }
    if (waitForExit(&info, &sample, start, true) != 0) {
        fail("the peer installer ended with a failure code", nullptr);
    }
    endProcess(&info);
    return sample;
}

// The peer through its own pages, as ours is driven: the folder comes with
// the command line, the install button is pressed, and the run counts until
// the page says the installation is through.
static Sample runPeerPages(const char* setup, const char* folder) {
    char commandLine[1024];
    snprintf(commandLine, sizeof commandLine, "\"%s\" /D=%s", setup, folder);
    Sample sample = {0, 0, 0, 0, 0, 0};
    PROCESS_INFORMATION info;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!startProcess(commandLine, &info)) {
        fail("cannot start the peer installer", setup);
    }
    HWND folderPage = waitForWindow(&info, isPeerFolderPage, false, &sample, start);
    sample.pageMs = msSince(start);
    sampleMemory(info.hProcess, &sample);
    sample.pagePeakWorkingSet = sample.peakWorkingSet;
    click(folderPage, kPeerNextButton);
    HWND donePage = waitForWindow(&info, isPeerDonePage, false, &sample, start);
    sample.ms = msSince(start);
    poll(info.hProcess, &sample, start);
    click(donePage, kPeerNextButton);
    if (waitForExit(&info, &sample, start, false) != 0) {
        fail("the peer installer ended with a failure code", nullptr);
    }
    endProcess(&info);
    return sample;
}

static LONGLONG fileSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
        return -1;
    }
    return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

static void joinPath(char* out, size_t size, const char* folder, const char* name) {
    snprintf(out, size, "%s\\%s", folder, name);
}

// Both installers must have written the two files whole.
static void checkInstalled(const char* folder, LONGLONG viewerSize, LONGLONG uninstallerSize) {
    char path[MAX_PATH * 2];
    joinPath(path, sizeof path, folder, "oview.exe");
    if (fileSize(path) != viewerSize) {
        fail("the viewer was not installed whole", path);
    }
    joinPath(path, sizeof path, folder, "ovremove.exe");
    if (fileSize(path) != uninstallerSize) {
        fail("the uninstaller was not installed whole", path);
    }
}

static void removeInstalled(const char* folder) {
    char path[MAX_PATH * 2];
    joinPath(path, sizeof path, folder, "oview.exe");
    DeleteFileA(path);
    joinPath(path, sizeof path, folder, "ovremove.exe");
    DeleteFileA(path);
    RemoveDirectoryA(folder);
}

// Shortcuts of an earlier run go, so that every run makes all three anew
// (ours makes no desktop shortcut when one is there already).
static void removeShortcuts() {
    static const int programs[] = {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS};
    static const int desktops[] = {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY};
    char folder[MAX_PATH];
    char path[MAX_PATH * 2];
    for (int csidl : programs) {
        if (SHGetFolderPathA(nullptr, csidl, nullptr, 0, folder) != S_OK) {
            continue;
        }
        snprintf(path, sizeof path, "%s\\Orvel View Demo\\Orvel View Demo.lnk", folder);
        DeleteFileA(path);
        snprintf(path, sizeof path, "%s\\Orvel View Demo\\Uninstall Orvel View Demo.lnk", folder);
        DeleteFileA(path);
        snprintf(path, sizeof path, "%s\\Orvel View Demo", folder);
        RemoveDirectoryA(path);
    }
    for (int csidl : desktops) {
        if (SHGetFolderPathA(nullptr, csidl, nullptr, 0, folder) == S_OK) {
            snprintf(path, sizeof path, "%s\\Orvel View Demo.lnk", folder);
            DeleteFileA(path);
        }
    }
}

static void report(const char* kind, int round, const Sample& sample) {
    printf("%s\t%d\t%.3f\t%.3f\t%.3f\t%llu\t%llu\t%llu\n", kind, round, sample.ms, sample.pageMs, sample.linkMs,
           (unsigned long long)sample.pagePeakWorkingSet, (unsigned long long)sample.peakWorkingSet,
           (unsigned long long)sample.peakPagefile);
    fflush(stdout);
}

int main(int argc, char** argv) {
    if (argc != 8) {
        fprintf(stderr, "usage: ovbench RUNS OURS PEER EMPTY VIEWER UNINSTALLER FOLDER\n");
        return 1;
    }
    int runs = atoi(argv[1]);
    const char* ours = argv[2];
    const char* peer = argv[3];
    const char* empty = argv[4];
    LONGLONG viewerSize = fileSize(argv[5]);
    LONGLONG uninstallerSize = fileSize(argv[6]);
    const char* base = argv[7];
    if (runs < 1 || viewerSize < 0 || uninstallerSize < 0) {
        fail("bad arguments", nullptr);
    }
    QueryPerformanceFrequency(&frequency);
    CreateDirectoryA(base, nullptr);
    char desktop[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop) != S_OK) {
        fail("the desktop folder is not known", nullptr);
    }
    snprintf(desktopLink, sizeof desktopLink, "%s\\Orvel View Demo.lnk", desktop);

    char oursFolder[MAX_PATH];
    char peerFolder[MAX_PATH];
    joinPath(oursFolder, sizeof oursFolder, base, "ours");
    joinPath(peerFolder, sizeof peerFolder, base, "peer");
    enum { kOurs, kPeer, kPeerPages, kKinds };
    static const char* const kKindNames[kKinds] = {"ours", "peer", "peer-pages"};
    for (int round = 0; round <= runs; ++round) {
        Sample empties = runEmpty(empty);
        // Who goes first rotates, so that none always finds the caches as
        // another left them.
        Sample samples[kKinds];
        for (int turn = 0; turn < kKinds; ++turn) {
            int kind = (round + turn) % kKinds;
            const char* folder = kind == kOurs ? oursFolder : peerFolder;
            removeInstalled(folder);
            removeShortcuts();
            if (kind == kOurs) {
                samples[kind] = runOurs(ours, folder);
            } else if (kind == kPeer) {
                samples[kind] = runPeer(peer, folder);
            } else {
                samples[kind] = runPeerPages(peer, folder);
            }
            checkInstalled(folder, viewerSize, uninstallerSize);
        }
        if (round > 0) {
            report("empty", round, empties);
            for (int kind = 0; kind < kKinds; ++kind) {
                report(kKindNames[kind], round, samples[kind]);
            }
        }
    }
    removeInstalled(oursFolder);
    removeInstalled(peerFolder);
    removeShortcuts();
    return 0;
}
