// Benchmark driver: runs under the same Wine as the installers and times
// them from CreateProcess on.
//
//   ovbench RUNS MODE FOLDER VIEWER UNINSTALLER EMPTY OURS PEER MINIMAL [MSI]
//
// MODE "all": each round starts the empty program (Wine's own start-up),
// then, in an order shuffled anew each round, each into a fresh
// folder under FOLDER with no shortcut or record of an earlier run left
// (every run is a first installation):
//   ours        our installer driven through its main page as a user would
//               (folder field, desktop box, install button, completion page)
//   ours-silent our installer unattended, /S /D=..., then ours-remove: the
//               installed uninstaller with /S
//   peer        the NSIS peer silently, /S /D=..., then peer-remove: its
//               uninstaller with /S _?=folder (it runs in place and so leaves
//               itself behind, which the driver deletes afterwards)
//   peer-pages  the NSIS peer through its pages (/D=..., Install, until its
//               caption says it is through)
//   msi         msiexec /i MSI /qn INSTALLDIR=..., then msi-remove: /x /qn
//   minimal     the limit, /S /D=..., then minimal-remove: /U /D=...
// MODE "growth": only ours-silent, peer and minimal, without removals.
// Round 0 warms the caches and is not reported. One line per reported run
// goes to standard output:
//
//   kind <tab> round <tab> ms until the program shows it is through (a
//   silent run: until the started process ends) <tab> ms until the first
//   page is up <tab> ms until the desktop shortcut, the last record, is there
//   (of a removal: until the install folder is gone; NSIS in place leaves it)
//   <tab> peak working set when the first page is up <tab> peak working set
//   <tab> peak pagefile usage (private bytes) <tab> processes of its job
//
// Through the pages the desktop shortcut goes onto the user's desktop; a
// silent run, of any of them, is an installation for all users, whose
// desktop shortcut goes onto all users' desktop.
//
// Every run is started suspended in a job of its own, so that a program it
// starts (our uninstaller's temporary copy, the shell's helpers) is measured
// too: the memory figures are the highest of any process of the job, read
// from each (GetProcessMemoryInfo) on every poll, about every millisecond,
// and once more when the work is done, since Wine keeps no counters of a
// process that has ended. After a run the driver waits, untimed, until every
// process of its job has ended. Every wait is bounded; a program that does
// not do what is waited for is killed.
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver.h"

static const DWORD kWaitMs = 60000;
static const DWORD kSettleMs = 15000; // for the rest of a job to end, untimed
static const DWORD kPauseMs = 100;    // before each run, untimed
static const int kFolderField = 1200;
static const int kDesktopIconBox = 1150;
static const int kInstallSelected = 1105;
static const int kDoneText = 2320;
static const int kDoneOk = 2; // the completion page's OK carries the cancel command
static const int kPeerNextButton = 1;
static const char kPeerUninstaller[] = "peer-uninstall.exe"; // peer.nsi's name

struct Sample {
    double ms;                 // until the program shows it is through, or ends
    double pageMs;             // until the first page is up
    double linkMs;             // until the desktop shortcut, its last record, is there
    SIZE_T pagePeakWorkingSet; // the peak so far when the first page is up
    SIZE_T peakWorkingSet;
    SIZE_T peakPagefile;
    int processes; // of its job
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

// One timed run of a program in a job of its own: the child, driven through
// the end-to-end driver of the tests, and its figures.
struct Run {
    DrivenProgram child; // killed when the run ends with it still running
    HANDLE job = nullptr;
    HANDLE port = nullptr;
    std::vector<HANDLE> processes; // every process of the job seen so far
    std::vector<DWORD> ids;
    LARGE_INTEGER start = {};
    Sample sample = {0, 0, 0, 0, 0, 0, 0};
    const char* desktopLink;       // the installation's last record, or null for a removal
    const char* goneFolder = "";   // a removal's install folder

    // Starts commandLine suspended, puts it into the job and lets it run;
    // the times count from just before CreateProcess.
    Run(const std::string& commandLine, const char* what, const char* link = userDesktopLink) : desktopLink(link) {
        job = CreateJobObjectA(nullptr, nullptr);
        port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
        JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {job, port};
        if (!job || !port ||
            !SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                                     sizeof association)) {
            fail(what, "cannot make a job with a completion port");
        }
        // Started again, as the tests start their programs, when Wine could
        // not start it; the clock then counts from the second start.
        bool started = startsAfterWinesHiccup(
            [&] {
                std::string line = commandLine;
                STARTUPINFOA startup = {};
                startup.cb = sizeof startup;
                QueryPerformanceCounter(&start);
                return CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                                      &startup, &child.info) != FALSE;
            },
            commandLine);
        if (!started) {
            child.info = {};
            fail(what, commandLine.c_str());
        }
        if (!AssignProcessToJobObject(job, child.info.hProcess)) {
            TerminateProcess(child.info.hProcess, 1);
            fail(what, "cannot put the program into its job");
        }
        track(child.info.dwProcessId);
        ResumeThread(child.info.hThread);
    }

    ~Run() {
        for (HANDLE process : processes) {
            CloseHandle(process);
        }
        CloseHandle(port);
        CloseHandle(job);
    }

    void track(DWORD id) {
        for (DWORD known : ids) {
            if (known == id) {
                return;
            }
        }
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, id);
        if (process) {
            ids.push_back(id);
            processes.push_back(process);
            sample.processes = (int)processes.size();
        }
    }

    // New processes of the job, and whether none is left; does not wait.
    bool jobEmpty() {
        DWORD message = 0;
        ULONG_PTR key = 0;
        LPOVERLAPPED detail = nullptr;
        bool empty = false;
        while (GetQueuedCompletionStatus(port, &message, &key, &detail, 0)) {
            if (message == JOB_OBJECT_MSG_NEW_PROCESS) {
                track((DWORD)(ULONG_PTR)detail);
            } else if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO) {
                empty = true;
            }
        }
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
        if (QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                      nullptr)) {
            empty = empty || accounting.ActiveProcesses == 0;
        }
        return empty;
    }

    // The highest peaks of any process of the job.
    void sampleMemory() {
        jobEmpty();
        for (HANDLE process : processes) {
            PROCESS_MEMORY_COUNTERS counters = {};
            counters.cb = sizeof counters;
            if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0 &&
                K32GetProcessMemoryInfo(process, &counters, sizeof counters)) {
                if (counters.PeakWorkingSetSize > sample.peakWorkingSet) {
                    sample.peakWorkingSet = counters.PeakWorkingSetSize;
                }
                if (counters.PeakPagefileUsage > sample.peakPagefile) {
                    sample.peakPagefile = counters.PeakPagefileUsage;
                }
            }
        }
    }

    // Memory, and whether the last record of the installation is made yet
    // (of a removal: whether the install folder is gone).
    void poll() {
        sampleMemory();
        if (sample.linkMs == 0) {
            bool there = GetFileAttributesA(desktopLink ? desktopLink : goneFolder) != INVALID_FILE_ATTRIBUTES;
            if (there == (desktopLink != nullptr)) {
                sample.linkMs = msSince(start);
            }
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

    // Waits for the started process to end, polling it, then (untimed) for
    // the rest of its job; gives the started process's exit code.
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
        LARGE_INTEGER settle;
        QueryPerformanceCounter(&settle);
        while (!jobEmpty()) {
            poll();
            Sleep(1);
            if (msSince(settle) > kSettleMs) {
                std::string names;
                for (HANDLE process : processes) {
                    char name[MAX_PATH];
                    DWORD size = MAX_PATH;
                    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0 &&
                        QueryFullProcessImageNameA(process, 0, name, &size)) {
                        names += std::string(names.empty() ? "" : ", ") + name;
                    }
                }
                TerminateJobObject(job, 1);
                fail("a program that a run started did not end", names.c_str());
            }
        }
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

static std::string quoted(const std::string& program) {
    return "\"" + program + "\"";
}

static std::string inFolder(const char* folder, const char* name) {
    return std::string(folder) + "\\" + name;
}

// A run that only has to end with code 0 (or, for msiexec, 3010: done, a
// restart asked for); lastRecord is the desktop shortcut whose making is
// timed, or null for a removal, whose removedFolder's going is timed.
static Sample runToEnd(const std::string& commandLine, const char* what, const char* lastRecord,
                       const char* removedFolder = "") {
    Run run(commandLine, what, lastRecord);
    run.goneFolder = removedFolder;
    DWORD code = run.waitForExit(true);
    if (code != 0 && code != ERROR_SUCCESS_REBOOT_REQUIRED) {
        char detail[32];
        snprintf(detail, sizeof detail, "exit code %lu", (unsigned long)code);
        fail(what, detail);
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

static LONGLONG fileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// Every installer must have written the two files whole, and made the
// desktop shortcut.
static void checkInstalled(const char* folder, LONGLONG viewerSize, LONGLONG uninstallerSize, const char* link,
                           const char* what) {
    if (fileSize(inFolder(folder, "oview.exe")) != viewerSize ||
        fileSize(inFolder(folder, "ovremove.exe")) != uninstallerSize) {
        fail(what, "did not install both programs whole");
    }
    if (GetFileAttributesA(link) == INVALID_FILE_ATTRIBUTES) {
        fail(what, "made no desktop shortcut");
    }
}

// Every removal must have taken away the two files and the desktop shortcut.
static void checkRemoved(const char* folder, const char* what, const char* link) {
    if (fileSize(inFolder(folder, "oview.exe")) >= 0 || fileSize(inFolder(folder, "ovremove.exe")) >= 0 ||
        GetFileAttributesA(link) != INVALID_FILE_ATTRIBUTES) {
        fail(what, "left the programs or the desktop shortcut behind");
    }
}

static void removeInstalled(const char* folder) {
    for (const char* name : {"oview.exe", "ovremove.exe", kPeerUninstaller}) {
        DeleteFileA(inFolder(folder, name).c_str());
    }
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
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvel View Demo\\");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tamberlin\\OrvelViewDemo");
}

// A small generator of the same numbers in every run (a linear
// congruential one), for the order of the runs.
static unsigned nextRandom(unsigned* seed) {
    *seed = *seed * 1103515245u + 12345u;
    return *seed >> 16;
}

static void report(const char* kind, int round, const Sample& sample) {
    printf("%s\t%d\t%.3f\t%.3f\t%.3f\t%llu\t%llu\t%llu\t%d\n", kind, round, sample.ms, sample.pageMs, sample.linkMs,
           (unsigned long long)sample.pagePeakWorkingSet, (unsigned long long)sample.peakWorkingSet,
           (unsigned long long)sample.peakPagefile, sample.processes);
    fflush(stdout);
}

// What a turn of a round runs; a kind with a removal reports both.
enum Kind { kOurs, kOursSilent, kPeer, kPeerPages, kMsi, kMinimal, kKinds };
static const char* const kKindNames[kKinds] = {"ours", "ours-silent", "peer", "peer-pages", "msi", "minimal"};
static const char* const kRemovalNames[kKinds] = {nullptr, "ours-remove", "peer-remove", nullptr, "msi-remove",
                                                  "minimal-remove"};

struct Programs {
    const char* ours;
    const char* peer;
    const char* minimal;
    const char* msi; // null in growth mode
    std::string msiexec;
    LONGLONG viewerSize;
    LONGLONG uninstallerSize;
};

// One installation of kind into folder, and its removal where the kind has
// one (the removal's sample goes to *removal).
static Sample runKind(int kind, const Programs& p, const char* folder, bool removals, Sample* removal) {
    Sample sample = {};
    // Wine's msiexec takes the user's folders for the shortcuts of a package
    // for all users (ALLUSERS=1), where Windows takes all users' folders.
    const char* link = kind == kOurs || kind == kPeerPages || kind == kMsi ? userDesktopLink : commonDesktopLink;
    switch (kind) {
    case kOurs:
        sample = runOurs(p.ours, folder);
        break;
    case kPeerPages:
        sample = runPeerPages(p.peer, folder);
        break;
    case kOursSilent:
        sample = runToEnd(quoted(p.ours) + " /S /D=" + folder, "our installer's unattended run failed", link);
        break;
    case kPeer:
        sample = runToEnd(quoted(p.peer) + " /S /D=" + folder, "the peer's silent run failed", link);
        break;
    case kMsi:
        sample = runToEnd(quoted(p.msiexec) + " /i " + quoted(p.msi) + " /qn INSTALLDIR=" + folder,
                          "the MSI package's installation failed", link);
        break;
    default:
        sample = runToEnd(quoted(p.minimal) + " /S /D=" + folder, "the minimal program's installation failed", link);
        break;
    }
    checkInstalled(folder, p.viewerSize, p.uninstallerSize, link, kKindNames[kind]);
    if (!removals || !kRemovalNames[kind]) {
        return sample;
    }
    const char* what = kRemovalNames[kind];
    switch (kind) {
    case kOursSilent:
        *removal = runToEnd(quoted(inFolder(folder, "ovremove.exe")) + " /S", what, nullptr, folder);
        break;
    case kPeer:
        *removal = runToEnd(quoted(inFolder(folder, kPeerUninstaller)) + " /S _?=" + folder, what, nullptr, folder);
        break;
    case kMsi:
        // Wine's msiexec does not take the folder from the installation's
        // records on removal: it is given again.
        *removal = runToEnd(quoted(p.msiexec) + " /x " + quoted(p.msi) + " /qn INSTALLDIR=" + folder, what, nullptr, folder);
        break;
    default:
        *removal = runToEnd(quoted(p.minimal) + " /U /D=" + folder, what, nullptr, folder);
        break;
    }
    checkRemoved(folder, what, link);
    return sample;
}

int main(int argc, char** argv) {
    if (argc < 10 || argc > 11) {
        fprintf(stderr, "usage: ovbench RUNS all|growth FOLDER VIEWER UNINSTALLER EMPTY OURS PEER MINIMAL [MSI]\n");
        return 1;
    }
    int runs = atoi(argv[1]);
    bool all = strcmp(argv[2], "all") == 0;
    const char* base = argv[3];
    Programs p;
    p.viewerSize = fileSize(argv[4]);
    p.uninstallerSize = fileSize(argv[5]);
    const char* empty = argv[6];
    p.ours = argv[7];
    p.peer = argv[8];
    p.minimal = argv[9];
    p.msi = argc > 10 ? argv[10] : nullptr;
    if (runs < 1 || p.viewerSize < 0 || p.uninstallerSize < 0 || (!all && strcmp(argv[2], "growth") != 0) ||
        (all && !p.msi)) {
        fail("bad arguments", nullptr);
    }
    char systemFolder[MAX_PATH];
    UINT n = GetSystemDirectoryA(systemFolder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        fail("the system folder is not known", nullptr);
    }
    p.msiexec = inFolder(systemFolder, "msiexec.exe");
    QueryPerformanceFrequency(&frequency);
    // Wine starts its desktop process for the first program that asks for
    // the desktop window: the driver, so that it does not start inside a
    // run's job and outlive it.
    GetDesktopWindow();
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

    std::vector<int> kinds;
    if (all) {
        kinds = {kOurs, kOursSilent, kPeer, kPeerPages, kMsi, kMinimal};
    } else {
        kinds = {kOursSilent, kPeer, kMinimal};
    }
    const int turns = (int)kinds.size();
    unsigned seed = 1;
    for (int round = 0; round <= runs; ++round) {
        Sample empties = runToEnd(quoted(empty), "the empty program failed", nullptr);
        // The order is shuffled anew each round (the same shuffles in every
        // run), so that no program always follows the same one and finds
        // the system as that one left it: our pages' windows, say, leave
        // Wine work to finish after the program has ended.
        std::vector<int> order = kinds;
        for (int i = turns - 1; i > 0; --i) {
            int j = (int)(nextRandom(&seed) % (unsigned)(i + 1));
            std::swap(order[i], order[j]);
        }
        Sample samples[kKinds] = {};
        Sample removals[kKinds] = {};
        for (int turn = 0; turn < turns; ++turn) {
            int kind = order[turn];
            std::string folder = inFolder(base, kKindNames[kind]);
            removeInstalled(folder.c_str());
            removeShortcuts();
            removeRecords();
            Sleep(kPauseMs); // what the last run left for Wine to do is done
            samples[kind] = runKind(kind, p, folder.c_str(), all, &removals[kind]);
            removeInstalled(folder.c_str());
        }
        if (round > 0) {
            report("empty", round, empties);
            for (int kind : kinds) {
                report(kKindNames[kind], round, samples[kind]);
                if (all && kRemovalNames[kind]) {
                    report(kRemovalNames[kind], round, removals[kind]);
                }
            }
        }
    }
    for (int kind : kinds) {
        removeInstalled(inFolder(base, kKindNames[kind]).c_str());
    }
    removeShortcuts();
    removeRecords();
    return 0;
}
