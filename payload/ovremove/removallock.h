// One removal at a time, and never beside an installation: the uninstaller
// that the user starts takes the lock that installations and removals share
// (productlock.h), and its temporary copy holds it too, so that it lasts
// until the copy has ended. No removal runs without it.
#pragma once

// True when the removal may run: the lock is held until this process ends.
// Otherwise it has said why, and code gets the exit code.
bool takeRemovalLock(int* code);

// In the temporary copy: holds the lock of the uninstaller that started it.
// False, with what takeRemovalLock gives, when it cannot.
bool joinRemovalLock(int* code);
