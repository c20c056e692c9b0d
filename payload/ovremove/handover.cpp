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

// The copy's command line: two paths, the flags and the handle's number.
static const int kCommandSize = 2 * kPathSize + 64;
// The clean-up command: cmd's and ping's paths, the file's name and the words.
static const int kCleanupCommandSize = 3 * kPathSize;
static const DWORD kOriginalExitWaitMs = 60 * 1000;

bool ownProgramPath(wchar_t* out, int size) {
    DWORD n = os.getModuleFileNameW(nullptr, out, (DWORD)size);
    if (n == 0 || n >= (DWORD)size) {
        out[0] = L'\0';
        return false;
    }
    return true;
}

// A name of our own in the temporary folder; an existing file of that name is
// never overwritten.
static bool copyToTemp(const wchar_t* ownPath, const wchar_t* tempDir, wchar_t* copy, int size) {
    for (int n = 0; n < 100; n++) {
        char name[64];
        snprintf(name, sizeof name, "ovremove-%lx-%d.exe", GetCurrentProcessId(), n);
        wchar_t wideName[64];
        if (os.multiByteToWideChar(CP_ACP, 0, name, -1, wideName, 64) <= 0 ||
            !joinPath(copy, size, tempDir, wideName)) {
            return false;
        }
        if (os.copyFileW(ownPath, copy, TRUE)) {
            return true;
        }
        DWORD err = GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    return false;
}

int handOverToCopy(const wchar_t* ownPath, const wchar_t* folder) {
    wchar_t tempDir[MAX_PATH + 1]; // the longest answer of GetTempPathW
    DWORD n = os.getTempPathW(MAX_PATH + 1, tempDir);
    if (n == 0 || n >= MAX_PATH + 1) {
        return showUninstallError("Cannot start the removal: the temporary folder was not found.");
    }
    stripTrailingBackslashes(tempDir);
    char shown[kNarrowPathSize];
    wchar_t copy[kPathSize];
    if (!copyToTemp(ownPath, tempDir, copy, kPathSize)) {
        displayText(tempDir, shown, sizeof shown);
        return showUninstallError("Cannot start the removal: the uninstaller could not be copied into the "
                                  "temporary folder\n%s",
                                  shown);
    }

    if (isDriveRoot(tempDir)) {
        appendText(tempDir, MAX_PATH + 1, L"\\"); // as a working folder
    }

    // Until the copy runs, nobody may change or replace the file that it
    // runs from: it runs with our rights, from a folder other programs of the
    // user can write to.
    HANDLE held = os.createFileW(copy, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);

    // The copy inherits a handle on this process and waits on it.
    HANDLE self = nullptr;
    if (!os.duplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE,
                            0)) {
        self = nullptr;
    }
    wchar_t command[kCommandSize];
    STARTUPINFOW si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    // The copy works from the temporary folder, so that no process of ours
    // holds the install folder as its current folder.
    bool started =
        buildCopyCommand(command, kCommandSize, copy, folder, (unsigned long long)(uintptr_t)self) &&
        os.createProcessW(copy, command, nullptr, nullptr, TRUE, 0, nullptr, tempDir, &si, &pi);
    if (held != INVALID_HANDLE_VALUE) {
        CloseHandle(held);
    }
    if (!started) {
        if (self) {
            CloseHandle(self);
        }
        os.deleteFileW(copy);
        displayText(copy, shown, sizeof shown);
        return showUninstallError("Cannot start the removal: the uninstaller could not be started from\n%s", shown);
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

void scheduleOwnDeletion(const wchar_t* ownPath) {
    // The sure way, though only at the next restart.
    os.moveFileExW(ownPath, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);

    wchar_t folder[kPathSize];
    const wchar_t* lastSep = wcsrchr(ownPath, L'\\');
    if (!lastSep || !parentFolder(ownPath, folder, kPathSize)) {
        return;
    }
    const wchar_t* fileName = lastSep + 1;
    wchar_t systemDir[MAX_PATH];
    UINT n = os.getSystemDirectoryW(systemDir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        return;
    }
    wchar_t cmdExe[kPathSize];
    wchar_t pingExe[kPathSize];
    wchar_t command[kCleanupCommandSize];
    // Full paths, so that no program of the same name in the temporary
    // folder runs instead.
    if (!joinPath(cmdExe, kPathSize, systemDir, L"cmd.exe") || !joinPath(pingExe, kPathSize, systemDir, L"ping.exe") ||
        !buildCleanupCommand(command, kCleanupCommandSize, cmdExe, pingExe, fileName)) {
        return;
    }
    // A drive root as working folder needs its backslash.
    if (isDriveRoot(folder)) {
        appendText(folder, kPathSize, L"\\");
    }
    // cmd reads its input from a pipe whose writing end only this process
    // holds: the read ends when this process has.
    SECURITY_ATTRIBUTES sa;
    sa.nLength = sizeof sa;
    sa.lpSecurityDescriptor = nullptr;
    sa.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!os.createPipe(&readEnd, &writeEnd, &sa, 0)) {
        readEnd = writeEnd = nullptr;
    } else {
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOW si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = readEnd;
    PROCESS_INFORMATION pi;
    if (os.createProcessW(cmdExe, command, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, folder, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    if (readEnd) {
        CloseHandle(readEnd);
    }
    // writeEnd stays open until this process ends.
}
