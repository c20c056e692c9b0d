// A log at a name the caller gives: a name in a folder that other users may
// write to (the temporary folder of the system, a shared log folder), where
// one of them could have put a link to a file of theirs, or to one of the
// system's, so that an elevated program would write over it.
#pragma once

#include <windows.h>

// Opens path for a new log, kept open by the caller from start to end: a link
// at its last name is never followed, and an existing file there is used
// (emptied) only when it is a plain file on a disk, with one name, that the
// running user or the Administrators group owns. INVALID_HANDLE_VALUE when
// the name is refused or cannot be opened: then no log is written. The
// handle writes, shares reading only and is not inherited.
HANDLE openSafeLogFile(const wchar_t* path);
