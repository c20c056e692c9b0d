#include "handover.h"

#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "cmdline.h"
#include "messages.h"
#include "oscalls.h"
#include "pathutil.h"
#include "places.h"

static const int kCommandSize = 2 * kPathSize + 64;
static const DWORD kOriginalExitWaitMs = 60 * 1000;

// A name of our own in the temporary folder; an existing file of that name is
// never overwritten.
static bool copyToTemp(const char* ownPath, const char* tempDir, char* copy, int size) {
    for (int n = 0; n < 100; n++) {
        int len = snprintf(copy, (size_t)size, "%sovremove-%lx-%d.exe", tempDir, GetCurrentProcessId(), n);
        if (len < 0 || len >= size) {
            return false;
        }
        if (os.copyFile(ownPath, copy, TRUE)) {
            return true;
        }
        DWORD err = GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    return false;
}

int handOverToCopy(const char* ownPath, const char* folder) {
    char tempDir[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof tempDir, tempDir);
    if (n == 0 || n >= sizeof tempDir) {
        return showUninstallError("Cannot start the removal: the temporary folder was not found.");
    }
    char copy[kPathSize];
    if (!copyToTemp(ownPath, tempDir, copy, sizeof copy)) {
        return showUninstallError("Cannot start the removal: the uninstaller could not be copied into the "
                                  "temporary folder\n%s",
                                  tempDir);
    }

    // Until the copy runs, nobody may change or replace the file that it
    // runs from: it runs with our rights, from a folder other programs of the
    // user can write to.
    HANDLE held = CreateFileA(copy, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);

    // The copy inherits a handle on this process and waits on it.
    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE,
                         0)) {
        self = nullptr;
    }
    char command[kCommandSize];
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    // The copy works from the temporary folder, so that no process of ours
    // holds the install folder as its current folder.
    bool started = buildCopyCommand(command, sizeof command, copy, folder, (unsigned long long)(uintptr_t)self) &&
                   os.createProcess(copy, command, nullptr, nullptr, TRUE, 0, nullptr, tempDir, &si, &pi);
    if (held != INVALID_HANDLE_VALUE) {
        CloseHandle(held);
    }
    if (!started) {
        if (self) {
            CloseHandle(self);
        }
        os.fileRemove(copy);
        return showUninstallError("Cannot start the removal: the uninstaller could not be started from\n%s", copy);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

void waitForOriginal(unsigned long long handle) {
    if (handle == 0) {
        return;
    }
    HANDLE original = (HANDLE)(uintptr_t)handle;
    WaitForSingleObject(original, kOriginalExitWaitMs);
    CloseHandle(original);
}

void scheduleOwnDeletion(const char* ownPath) {
    // The sure way, though only at the next restart.
    os.moveFileEx(ownPath, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);

    char folder[kPathSize];
    copyBounded(folder, ownPath, sizeof folder);
    char* lastSep = strrchr(folder, '\\');
    if (!lastSep) {
        return;
    }
    *lastSep = '\0';
    const char* fileName = lastSep + 1;
    char systemDir[MAX_PATH];
    UINT n = GetSystemDirectoryA(systemDir, sizeof systemDir);
    if (n == 0 || n >= sizeof systemDir) {
        return;
    }
    char cmdExe[kPathSize];
    char pingExe[kPathSize];
    char command[3 * kPathSize];
    // Full paths, so that no program of the same name in the temporary
    // folder runs instead.
    if (!joinPath(cmdExe, sizeof cmdExe, systemDir, "cmd.exe") ||
        !joinPath(pingExe, sizeof pingExe, systemDir, "ping.exe") ||
        !buildCleanupCommand(command, sizeof command, cmdExe, pingExe, fileName)) {
        return;
    }
    // cmd reads its input from a pipe whose writing end only this process
    // holds: the read ends when this process has.
    SECURITY_ATTRIBUTES sa;
    sa.nLength = sizeof sa;
    sa.lpSecurityDescriptor = nullptr;
    sa.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
        readEnd = writeEnd = nullptr;
    } else {
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = readEnd;
    PROCESS_INFORMATION pi;
    if (os.createProcess(cmdExe, command, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, folder, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    if (readEnd) {
        CloseHandle(readEnd);
    }
    // writeEnd stays open until this process ends.
}
