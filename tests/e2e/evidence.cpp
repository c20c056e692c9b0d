/*
 * Gathers what is needed to look into a stuck test run into one subfolder for each reason. Callers
 * set the folder and name logs beforehand; saveEvidence then writes the picture and the program
 * list and copies the logs. The watchdog thread takes the same path when its time is up. Folder
 * and log list are shared between threads, so each public function that touches them holds the one
 * lock.
 */
#include "evidence.h"

#include <tlhelp32.h>
#include <stdio.h>

#include <vector>

#include "driver.h"
#include "pngwrite.h"

namespace {

CRITICAL_SECTION guard;
bool guardMade;
std::string evidenceFolder;
std::vector<std::string> logs;

struct Locked {
    Locked() {
        if (!guardMade) {
            InitializeCriticalSection(&guard);
            guardMade = true;
        }
        EnterCriticalSection(&guard);
    }
    ~Locked() { LeaveCriticalSection(&guard); }
};

// The part after the last backslash: "S:\logs\run.log" gives "run.log", and a path without a
// backslash comes back whole.
std::string lastName(const std::string& path) {
    size_t at = path.find_last_of('\\');
    return at == std::string::npos ? path : path.substr(at + 1);
}

// One line a process: its id, its parent's and its program.
std::string runningPrograms() {
    std::string list;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return "the programs could not be listed\n";
    }
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the size is filled in first.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        char line[400];
        snprintf(line, sizeof line, "%6lu %6lu %s\n", entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile);
        list += line;
    }
    CloseHandle(snapshot);
    return list;
}

// Copies a file that its program may still hold open for writing.
bool copyShared(const std::string& from, const std::string& to) {
    // The sharing flags must admit the access a writer already has; without FILE_SHARE_WRITE,
    // opening a log still being written would fail.
    HANDLE in = CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_FILE_NOT_FOUND; // no log was written: nothing to keep
    }
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    CloseHandle(in);
    FILE* out = fopen(to.c_str(), "wb");
    bool ok = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out) {
        // fclose stands first so that the file is closed even after a short write; it also
        // flushes, so its failure counts as a failed copy.
        ok = fclose(out) == 0 && ok;
    }
    return ok;
}

// The whole display as it is, painted or not.
std::string savePicture(const std::string& path) {
    // The rectangle starts at 0,0, so right and bottom serve as width and height below.
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    Picture picture;
    if (!captureScreen(screen, &picture)) {
        return "the display could not be read";
    }
    // An empty text means success; saveEvidence relies on that.
    return writePng(path, screen.right, screen.bottom, picture.rgb) ? "" : "cannot write " + path;
}

DWORD WINAPI watchdog(void* param) {
    // The limit travels in the pointer value itself, so there is no memory to keep alive or free.
    DWORD limit = (DWORD)(ULONG_PTR)param;
    Sleep(limit);
    std::string where = saveEvidence("suite-timeout");
    fprintf(stderr, "\nThe suite did not end within %lu s: stopped. Evidence: %s\n", limit / 1000, where.c_str());
    fflush(stderr);
    ExitProcess(1);
}

} // namespace

void setEvidenceFolder(const std::string& folder) {
    Locked lock;
    evidenceFolder = folder;
}

void noteEvidenceLog(const std::string& path) {
    Locked lock;
    logs.push_back(path);
}

void forgetEvidenceLogs() {
    Locked lock;
    logs.clear();
}

std::string saveEvidence(const std::string& why) {
    Locked lock;
    if (evidenceFolder.empty()) {
        return "no evidence folder was set";
    }
    std::string folder = evidenceFolder + "\\" + why;
    // CreateDirectoryA makes one level only, hence the parent first. A folder that exists already
    // does no harm.
    CreateDirectoryA(evidenceFolder.c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string problems = savePicture(folder + "\\display.png");
    std::string programs = runningPrograms();
    FILE* f = fopen((folder + "\\programs.txt").c_str(), "wb");
    if (f) {
        fwrite(programs.data(), 1, programs.size(), f);
        fclose(f);
    }
    for (const std::string& log : logs) {
        if (!copyShared(log, folder + "\\" + lastName(log))) {
            problems += (problems.empty() ? "" : "; ") + std::string("cannot copy ") + log;
        }
    }
    // With problems the result reads like "E:\ev\hang (the display could not be read; cannot copy
    // S:\a.log)".
    return folder + (problems.empty() ? "" : " (" + problems + ")");
}

void watchSuite(DWORD limitMs) {
    HANDLE thread = CreateThread(nullptr, 0, watchdog, (void*)(ULONG_PTR)limitMs, 0, nullptr);
    if (thread) {
        // Closing the handle does not stop the thread.
        CloseHandle(thread);
    }
}
