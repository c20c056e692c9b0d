// A running program cannot delete its own file. The uninstaller that the user
// starts copies itself to the temporary folder and hands the removal over to
// that copy, which waits for it to end; the copy in turn has its own file
// deleted once it has ended.
#pragma once

// Copies ownPath to a new file in the temporary folder and starts it on
// folder. 0 when the copy runs; 9 when it could not be made or started (the
// user has been told).
int handOverToCopy(const char* ownPath, const char* folder);

// In the copy: waits (bounded) for the process behind handle, then closes it.
void waitForOriginal(unsigned long long handle);

// In the copy, last thing before it ends: asks for ownPath to be deleted at
// the next restart, and starts cmd.exe to delete it as soon as this process
// has ended.
void scheduleOwnDeletion(const char* ownPath);
