// One installation or removal of Orvel View Demo at a time on the machine:
// the installer holds this lock while it installs, the uninstaller and its
// temporary copy while they remove. Both run as administrator, so the lock
// is a mutex in a private namespace whose boundary is the Administrators
// group: no other user can make the namespace, nor anything in it, first.
// Where the system offers no private namespaces, the mutex has a name in the
// global namespace, which any user could take: there, a name that another
// holds in a way that shuts us out counts as held, never as free.
//
// The lock is held while the mutex exists (while any process keeps a handle
// on it), not by owning it, so that the uninstaller's copy can hold it on
// after the uninstaller has ended.
#pragma once

enum LockTaker { kLockForInstallation, kLockForRemoval };

enum LockResult {
    kLockTaken,
    kLockBusy,               // another installation or removal holds it
    kLockNeedsAdministrator, // the namespace refused this process: it runs without administrator rights
    kLockFailed,             // the system could not make the lock
};

// Takes the lock for taker; on kLockBusy, holder gets which program holds
// it: the other kind when its mark is there, else taker's own.
LockResult takeProductLock(LockTaker taker, LockTaker* holder);

// The uninstaller's copy: holds the lock that the uninstaller which started
// it holds (or takes it, when that has ended already), as a removal.
LockResult joinProductLock();

// Lets go of the lock (ending the process does too).
void releaseProductLock();
