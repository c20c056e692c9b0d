#include "selfdeletion.h"

#include <windows.h>

#include "childprocess.h"
#include "cmdline.h"
#include "oscalls.h"
#include "pathutil.h"
#include "widetext.h"

// The clean-up command: cmd's and ping's paths, the names and the words.
static const int kCleanupCommandSize = 3 * kPathSize;

// The last part of path (after its last backslash).
static const wchar_t* lastName(const wchar_t* path) {
    const wchar_t* sep = wcsrchr(path, L'\\');
    return sep ? sep + 1 : path;
}

void scheduleOwnDeletion(const wchar_t* ownPath) {
    wchar_t folder[kPathSize];
    if (!wcsrchr(ownPath, L'\\') || !parentFolder(ownPath, folder, kPathSize)) {
        return;
    }
    const wchar_t* fileName = lastName(ownPath);
    // A copy in a folder of its own ("ovremove-X\ovremove-X.exe") has that
    // folder deleted too, from the folder above; any other copy only its
    // file.
    wchar_t workDir[kPathSize];
    const wchar_t* folderName = lastName(folder);
    size_t nameLen = wcslen(folderName);
    bool ownFolder = nameLen > 0 && wcsncmp(fileName, folderName, nameLen) == 0 &&
                     sameName(fileName + nameLen, L".exe") && parentFolder(folder, workDir, kPathSize);
    if (!ownFolder) {
        wmemcpy(workDir, folder, wcslen(folder) + 1);
        folderName = L"";
    }

    wchar_t systemDir[MAX_PATH];
    UINT n = os.getSystemDirectoryW(systemDir, MAX_PATH);
    wchar_t cmdExe[kPathSize];
    wchar_t pingExe[kPathSize];
    wchar_t command[kCleanupCommandSize];
    // Full paths, so that no program of the same name in the temporary
    // folder runs instead. A drive root as working folder needs its
    // backslash.
    bool ready = n > 0 && n < MAX_PATH && joinPath(cmdExe, kPathSize, systemDir, L"cmd.exe") &&
                 joinPath(pingExe, kPathSize, systemDir, L"ping.exe") &&
                 buildCleanupCommand(command, kCleanupCommandSize, cmdExe, pingExe, folderName, fileName) &&
                 (!isDriveRoot(workDir) || appendWide(workDir, kPathSize, L"\\"));
    bool started = false;
    if (ready) {
        // cmd reads its input from a pipe whose writing end only this
        // process holds: the read ends when this process has.
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (pipeToChild(&readEnd, &writeEnd, kChildReads)) {
            PROCESS_INFORMATION pi;
            started = startWithHandles(cmdExe, command, &readEnd, 1, CREATE_NO_WINDOW, workDir, readEnd, &pi);
            if (started) {
                CloseHandle(pi.hThread);
                CloseHandle(pi.hProcess);
            }
            CloseHandle(readEnd);
            // writeEnd stays open until this process ends.
        }
    }
    if (!started) {
        // The sure way, though only at the next restart: the file, then its
        // folder, which is empty by then.
        os.moveFileExW(ownPath, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        if (ownFolder) {
            os.moveFileExW(folder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        }
    }
}
