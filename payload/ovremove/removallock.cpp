/*
 * Turns the result of taking or joining the product lock into a yes or no for the removal. Both
 * entry points pass through one function, which on refusal tells the user why and sets the exit
 * code.
 */
#include "removallock.h"

#include <windows.h>

#include "caption.h"
#include "exitcodes.h"
#include "productlock.h"
#include "usermessages.h"

// Writes code only on refusal, so callers must not read it after true; holder matters only when
// busy, where it picks the text.
static bool told(LockResult result, LockTaker holder, int* code) {
    switch (result) {
    case kLockTaken:
        return true;
    case kLockBusy:
        tellText(kUninstallCaption, MB_OK | MB_ICONINFORMATION,
                 holder == kLockForInstallation
                     ? "Orvel View Demo is being installed.\n\nPlease wait until the installation has finished, then "
                       "start the removal again."
                     : "Orvel View Demo is being removed already.\n\nPlease wait until that removal has finished.");
        *code = kRemoveExitBusy;
        return false;
    case kLockNeedsAdministrator:
        tellText(kUninstallCaption, MB_OK | MB_ICONERROR,
                 "Orvel View Demo can be removed by an administrator only.\n\nPlease start the uninstaller again "
                 "with administrator rights.");
        *code = kRemoveExitFailed;
        return false;
    default:
        tellText(kUninstallCaption, MB_OK | MB_ICONERROR,
                 "Cannot start the removal: the system could not make the lock that keeps installations and other "
                 "removals of Orvel View Demo out.");
        *code = kRemoveExitFailed;
        return false;
    }
}

// The preset holder decides the busy text if the call leaves it unchanged.
bool takeRemovalLock(int* code) {
    LockTaker holder = kLockForRemoval;
    LockResult result = takeProductLock(kLockForRemoval, &holder);
    return told(result, holder, code);
}

// No holder is asked for here, so busy always reads as another removal.
bool joinRemovalLock(int* code) {
    return told(joinProductLock(), kLockForRemoval, code);
}
