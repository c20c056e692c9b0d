// The temporary copy cannot delete its own file either: its last act starts
// a clean-up that deletes the file and the copy's folder once it has ended.
#pragma once

#include <wchar.h>

// In the copy, last thing before it ends: starts cmd.exe to delete ownPath
// (and the copy's own folder) as soon as this process has ended; only when
// that cannot be started, asks for them to be deleted at the next restart.
void scheduleOwnDeletion(const wchar_t* ownPath);
