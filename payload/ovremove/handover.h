// A running program cannot delete its own file. The uninstaller that the user
// starts copies itself to the temporary folder and hands the removal over to
// that copy, which waits for it to end; the copy in turn has its own file
// deleted once it has ended. Wide paths throughout: the temporary folder lies
// in the user's profile, whose name may have letters of any language.
#pragma once

#include <wchar.h>

// The path of the running program; false (out empty) when it is not known
// or does not fit.
bool ownProgramPath(wchar_t* out, int size);

// Copies ownPath to a new file in the temporary folder and starts it on
// folder. 0 when the copy runs; 9 when it could not be made or started (the
// user has been told).
int handOverToCopy(const wchar_t* ownPath, const wchar_t* folder);

// In the copy: waits (bounded) for the process behind handle, then closes it.
void waitForOriginal(unsigned long long handle);

// In the copy, last thing before it ends: asks for ownPath to be deleted at
// the next restart, and starts cmd.exe to delete it as soon as this process
// has ended.
void scheduleOwnDeletion(const wchar_t* ownPath);
