// Log files that an elevated run opens where other users may have put
// something first: a file of theirs, or a link to one, is never written.
#pragma once

#include <windows.h>

// Opens the log file a caller named. A new file is made at path; a link at
// its last name is never followed; an existing file is used (and emptied)
// only when it is a plain file with one name whose owner is the running
// user, SYSTEM or the Administrators group. INVALID_HANDLE_VALUE otherwise:
// the run then writes no log, and the file stays as it was.
HANDLE openNamedLogFile(const wchar_t* path);

// Makes a new log file in the temporary folder of the running user (for
// SYSTEM, where Windows has it, the one only SYSTEM and administrators may
// write), named prefix, random digits and ".log", never opened over anything
// that is there. Its name goes to path (size letters). INVALID_HANDLE_VALUE
// when none could be made.
HANDLE createNewLogFile(const wchar_t* prefix, wchar_t* path, int size);
