// The one sequence behind both install buttons and the unattended run.

#include "exitcodes.h"
#include "install.h"
#include "installerstate.h"
#include "installlog.h"
#include "productlock.h"
#include "protection.h"
#include "targetrules.h"
#include "usermessages.h"

static const char kBusyText[] =
    "Another installation of Orvel View Demo is running.\n\nPlease press the install button again when it has "
    "finished.";
static const char kRemovalBusyText[] =
    "Orvel View Demo is being removed.\n\nPlease press the install button again when the removal has finished.";

// The lock that installations and removals share (productlock.h), or why
// the installation does not run: it never runs without the lock. An
// exit code other than kInstallExitInstalled says it was not taken, and
// has been told.
static int takeInstallLock() {
    LockTaker holder = kLockForInstallation;
    switch (takeProductLock(kLockForInstallation, &holder)) {
    case kLockTaken:
        return kInstallExitInstalled;
    case kLockBusy:
        tellText(kCannotWriteCaption, MB_OK, holder == kLockForRemoval ? kRemovalBusyText : kBusyText);
        return kInstallExitBusy;
    case kLockNeedsAdministrator:
        tellText(kInstallErrorCaption, MB_OK,
                 "Orvel View Demo can be installed by an administrator only.\n\nPlease start the installer again "
                 "with administrator rights.");
        return kInstallExitFailed;
    default:
        tellText(kInstallErrorCaption, MB_OK,
                 "Cannot start the installation: the system could not make the lock that keeps other "
                 "installations of Orvel View Demo out.");
        return kInstallExitFailed;
    }
}

bool isRefusal(int exitCode) {
    return exitCode == kInstallExitNotWritable || exitCode == kInstallExitInUse ||
           exitCode == kInstallExitBadCommandLine || exitCode == kInstallExitBusy;
}

int runInstallation() {
    char* folder = installerState.targetFolder;
    completeTargetFolder(folder);
    logLine("target folder after completion: %s", folder);
    if (checkDriveLetter() != 0) {
        return kInstallExitBadCommandLine;
    }
    int locked = takeInstallLock();
    if (locked != kInstallExitInstalled) {
        return locked;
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
    releaseProductLock();
    return rc;
}
