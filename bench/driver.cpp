// Benchmark driver: runs under the same Wine as the installers and times
// them from CreateProcess on.
//
//   ovbench RUNS OURS PEER EMPTY VIEWER UNINSTALLER FOLDER
//
// Each round starts the empty program (Wine's own start-up), our installer
// (driven through its main page as a user would: folder field, install
// button, completion page), our installer unattended (/S /D=...), the peer
// installer run silently (/S /D=...) and the peer through its own pages
// (/D=..., install button, until its page says it is through), each into a
// fresh folder under FOLDER, with no shortcut or record of an earlier run
// left. Round 0 warms the caches and is not reported. One line per reported
// run goes to standard output:
//
//   kind <tab> round <tab> ms until the installer shows it is through (a
//   silent run: until it ends) <tab> ms until the first page is up <tab> ms
//   until the desktop shortcut, the last record, is there <tab> peak working
//   set when the first page is up <tab> peak working set <tab> peak pagefile
//   usage
//
// Through the pages the desktop shortcut goes onto the user's desktop; a
// silent run of either installer is an installation for all users, whose
// desktop shortcut goes onto all users' desktop.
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

#include <string>
#include <vector>

#include "driver.h"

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

// The desktop shortcut of an installation through the pages, and of a
// silent one.
static char userDesktopLink[MAX_PATH * 2];
static char commonDesktopLink[MAX_PATH * 2];

// One timed run of a program: the child, driven through the end-to-end
// driver of the tests, and its figures.
struct Run {
    DrivenProgram child; // killed when the run ends with it still running
    LARGE_INTEGER start = {};
    Sample sample = {0, 0, 0, 0, 0, 0};
    const char* desktopLink; // the installation's last record

    // Starts commandLine; the times count from just before CreateProcess.
    Run(const std::string& commandLine, const char* what, const char* link = userDesktopLink)
        : desktopLink(link) {
        QueryPerformanceCounter(&start);
        if (!child.start(commandLine)) {
            fail(what, child.failure.c_str());
        }
    }

    void sampleMemory() {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        if (K32GetProcessMemoryInfo(child.info.hProcess, &counters, sizeof counters)) {
            if (counters.PeakWorkingSetSize > sample.peakWorkingSet) {
                sample.peakWorkingSet = counters.PeakWorkingSetSize;
            }
            if (counters.PeakPagefileUsage > sample.peakPagefile) {
                sample.peakPagefile = counters.PeakPagefileUsage;
            }
        }
    }

    // Memory, and whether the last record of the installation is made yet.
    void poll() {
        sampleMemory();
        if (sample.linkMs == 0 && GetFileAttributesA(desktopLink) != INVALID_FILE_ATTRIBUTES) {
            sample.linkMs = msSince(start);
        }
    }

    // The first page is up: its time, and the peak memory so far.
    void pageUp() {
        sample.pageMs = msSince(start);
        sampleMemory();
        sample.pagePeakWorkingSet = sample.peakWorkingSet;
    }

    // Polls about every millisecond until the child shows a window that
    // accept takes, and gives it. Ends the benchmark when the child ends
    // first, when nothing comes in time, or, with boxesFail, when it shows a
    // message box (our installer reports a failure in one).
    HWND waitForWindow(bool (*accept)(HWND), bool boxesFail) {
        HWND found = nullptr;
        HWND box = nullptr;
        waitUntil(
            [&] {
                // One pass over the child's windows, which notes both kinds.
                child.visibleWindows([&](HWND w) {
                    if (!found && accept(w)) {
                        found = w;
                    } else if (boxesFail && !box && isMessageBox(w)) {
                        box = w;
                    }
                    return false;
                });
                poll();
                return found || box || !child.running();
            },
            kWaitMs, 1);
        if (found) {
            return found;
        }
        std::string text = box ? readMessageBox(box).text : "";
        const char* why = box                ? "the installer showed a message box"
                          : child.running() ? "an awaited window of the installer did not appear"
                                            : "the installer ended before the awaited window appeared";
        child.kill();
        fail(why, box ? text.c_str() : nullptr);
        return nullptr;
    }

    // Waits for the child to end, polling it; gives its exit code.
    DWORD waitForExit(bool timeIt) {
        for (;;) {
            poll();
            if (WaitForSingleObject(child.info.hProcess, 1) == WAIT_OBJECT_0) {
                break;
            }
            if (msSince(start) > kWaitMs) {
                child.kill();
                fail("a program did not end", nullptr);
            }
        }
        if (timeIt) {
            sample.ms = msSince(start);
        }
        poll();
        DWORD code = 1;
        GetExitCodeProcess(child.info.hProcess, &code);
        return code;
    }
};

static bool isOurMainPage(HWND window) {
    return control(window, kFolderField) != nullptr;
}

static bool isOurDonePage(HWND window) {
    return control(window, kDoneText) != nullptr;
}

// The peer's own pages: its first button reads "Install" on the folder
// page; the caption ends in ": Completed" once the installation is through
// (the button reads "Close" from the start of the installation on).
static bool isPeerFolderPage(HWND window) {
    HWND button = control(window, kPeerNextButton);
    return button && IsWindowEnabled(button) && windowText(button) == "&Install";
}

static bool isPeerDonePage(HWND window) {
    HWND button = control(window, kPeerNextButton);
    if (!button || !IsWindowEnabled(button)) {
        return false;
    }
    const std::string tail = ": Completed";
    std::string caption = windowText(window);
    return caption.size() >= tail.size() && caption.compare(caption.size() - tail.size(), tail.size(), tail) == 0;
}

static std::string quoted(const char* program) {
    return "\"" + std::string(program) + "\"";
}

static Sample runEmpty(const char* program) {
    Run run(quoted(program), "cannot start the empty program");
    if (run.waitForExit(true) != 0) {
        fail("the empty program failed", nullptr);
    }
    return run.sample;
}

static Sample runOurs(const char* installer, const char* folder) {
    Run run(quoted(installer), "cannot start our installer");
    HWND mainPage = run.waitForWindow(isOurMainPage, true);
    run.pageUp();
    if (!setText(control(mainPage, kFolderField), folder) || !setChecked(control(mainPage, kDesktopIconBox), true)) {
        run.child.kill();
        fail("cannot fill in our main page", nullptr);
    }
    click(control(mainPage, kInstallSelected));
    HWND donePage = run.waitForWindow(isOurDonePage, true);
    run.sample.ms = msSince(run.start);
    run.poll();
    pressButton(donePage, kDoneOk);
    if (run.waitForExit(false) != 0) {
        fail("our installer ended with a failure code", nullptr);
    }
    return run.sample;
}

// A silent run of either installer: both take the folder as the last
// argument, unquoted, and neither shows anything; the run counts until the
// process ends.
static Sample runSilent(const char* setup, const char* folder, const char* what) {
    Run run(quoted(setup) + " /S /D=" + folder, what, commonDesktopLink);
    DWORD code = run.waitForExit(true);
    if (code != 0) {
        char detail[32];
        snprintf(detail, sizeof detail, "exit code %lu", (unsigned long)code);
        fail(what, detail);
    }
    return run.sample;
}

// The peer through its own pages, as ours is driven: the folder comes with
// the command line, the install button is pressed, and the run counts until
// the page says the installation is through.
static Sample runPeerPages(const char* setup, const char* folder) {
    Run run(quoted(setup) + " /D=" + folder, "cannot start the peer installer");
    HWND folderPage = run.waitForWindow(isPeerFolderPage, false);
    run.pageUp();
    pressButton(folderPage, kPeerNextButton);
    HWND donePage = run.waitForWindow(isPeerDonePage, false);
    run.sample.ms = msSince(run.start);
    run.poll();
    pressButton(donePage, kPeerNextButton);
    if (run.waitForExit(false) != 0) {
        fail("the peer installer ended with a failure code", nullptr);
    }
    return run.sample;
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

// Records of an earlier run go too: every run is a first installation
// (ours reads them to find an earlier installation's folder and its
// desktop shortcut).
static void removeRecords() {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvel View Demo");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tamberlin\\OrvelViewDemo");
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
    snprintf(userDesktopLink, sizeof userDesktopLink, "%s\\Orvel View Demo.lnk", desktop);
    if (SHGetFolderPathA(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, 0, desktop) != S_OK) {
        fail("all users' desktop folder is not known", nullptr);
    }
    snprintf(commonDesktopLink, sizeof commonDesktopLink, "%s\\Orvel View Demo.lnk", desktop);

    char oursFolder[MAX_PATH];
    char peerFolder[MAX_PATH];
    joinPath(oursFolder, sizeof oursFolder, base, "ours");
    joinPath(peerFolder, sizeof peerFolder, base, "peer");
    enum { kOurs, kOursSilent, kPeer, kPeerPages, kKinds };
    static const char* const kKindNames[kKinds] = {"ours", "ours-silent", "peer", "peer-pages"};
    for (int round = 0; round <= runs; ++round) {
        Sample empties = runEmpty(empty);
        // Who goes first rotates, so that none always finds the caches as
        // another left them.
        Sample samples[kKinds];
        for (int turn = 0; turn < kKinds; ++turn) {
            int kind = (round + turn) % kKinds;
            const char* folder = kind == kOurs || kind == kOursSilent ? oursFolder : peerFolder;
            removeInstalled(folder);
            removeShortcuts();
            removeRecords();
            if (kind == kOurs) {
                samples[kind] = runOurs(ours, folder);
            } else if (kind == kOursSilent) {
                samples[kind] = runSilent(ours, folder, "our installer's unattended run failed");
            } else if (kind == kPeer) {
                samples[kind] = runSilent(peer, folder, "the peer's silent run failed");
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
    removeRecords();
    return 0;
}
