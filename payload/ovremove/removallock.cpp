#include "removallock.h"

#include <windows.h>

#include "exitcodes.h"
#include "messages.h"
#include "productlock.h"

static bool told(LockResult result, LockTaker holder, int* code) {
    switch (result) {
    case kLockTaken:
        return true;
    case kLockBusy:
        tell(holder == kLockForInstallation
                 ? "Orvel View Demo is being installed.\n\nPlease wait until the installation has finished, then "
                   "start the removal again."
                 : "Orvel View Demo is being removed already.\n\nPlease wait until that removal has finished.",
             MB_OK | MB_ICONINFORMATION);
        *code = kRemoveExitBusy;
        return false;
    case kLockNeedsAdministrator:
        *code = showUninstallError("Orvel View Demo can be removed by an administrator only.\n\nPlease start the "
                                   "uninstaller again with administrator rights.");
        return false;
    default:
        *code = showUninstallError("Cannot start the removal: the system could not make the lock that keeps "
                                   "installations and other removals of Orvel View Demo out.");
        return false;
    }
}

bool takeRemovalLock(int* code) {
    LockTaker holder = kLockForRemoval;
    LockResult result = takeProductLock(kLockForRemoval, &holder);
    return told(result, holder, code);
}

bool joinRemovalLock(int* code) {
    return told(joinProductLock(), kLockForRemoval, code);
}
