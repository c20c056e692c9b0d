// The one sequence behind both install buttons and the unattended run.
#include <windows.h>

#include "exitcodes.h"
#include "install.h"
#include "installerstate.h"
#include "installlog.h"
#include "messagebox.h"
#include "oscalls.h"
#include "protection.h"
#include "targetrules.h"

// Held while an installation runs, in every session: two installations at
// once would write over each other's files and records.
static const wchar_t kInstallMutexName[] = L"Global\\OrvelViewDemoInstallation";

static const char kBusyText[] =
    "Another installation of Orvel View Demo is running.\n\nPlease press the install button again when it has "
    "finished.";

// The lock, or null when another installation holds it. When the lock cannot
// be made at all, the installation goes on without it (the log says why).
static bool takeInstallLock(HANDLE* lock) {
    *lock = os.createMutexW(nullptr, TRUE, kInstallMutexName);
    if (*lock && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(*lock);
        *lock = nullptr;
        return false;
    }
    return true;
}

static void releaseInstallLock(HANDLE lock) {
    if (lock) {
        ReleaseMutex(lock);
        CloseHandle(lock);
    }
}

bool isRefusal(int exitCode) {
    return exitCode == kInstallExitNotWritable || exitCode == kInstallExitInUse ||
           exitCode == kInstallExitBadCommandLine || exitCode == kInstallExitBusy;
}

int installSequence() {
    char* folder = installerState.targetFolder;
    completeTargetFolder(folder);
    logLine("target folder after completion: %s", folder);
    if (checkDriveLetter() != 0) {
        return kInstallExitBadCommandLine;
    }
    HANDLE lock = nullptr;
    if (!takeInstallLock(&lock)) {
        tellUser(kCannotWriteCaption, kBusyText);
        return kInstallExitBusy;
    }
    int rc;
    if (probeTargetFolder() != 0) {
        rc = kInstallExitNotWritable;
    } else if (checkProgramsNotInUse() != 0) {
        removeCreatedFolders(); // the installation does not run: what the probe made goes again
        rc = kInstallExitInUse;
    } else {
        logLine("checks passed: the folder can be written, and no program in it is in use");
        rc = installTargetFolder();
    }
    releaseInstallLock(lock);
    return rc;
}
