// The log that /LOG=file asks for: what the uninstaller said (in a box or,
// unattended, nowhere else) and its exit code, as UTF-8 text, for the
// deployment tool or administrator who removed the program without watching.
// The file is opened once, when the run starts, and that one handle serves
// the whole run: the uninstaller that the user started hands it to its
// temporary copy, so that nobody can put another file in its place between.
#pragma once

#include <windows.h>

// Opens the log at path ("" for none) as a new file, never through a link or
// over a file that someone else prepared (then there is no log, and nothing
// else changes); a log opened before is closed first.
void setLogFile(const wchar_t* path);
// In the temporary copy: the log that the uninstaller opened, given as an
// inherited handle (0 for none). A handle that is no file on a disk is not
// used.
void useLogHandle(unsigned long long handle);
bool hasLogFile();
// The log's handle, for the hand-over; INVALID_HANDLE_VALUE when there is none.
HANDLE logFileHandle();

// Keeps text as the log's next paragraph; what the uninstaller tells
// (usermessages.h) is kept so while the log is open. Text that no longer
// fits is cut.
void logText(const wchar_t* text);

// Writes what was kept, then "Exit code: N", after what the file holds.
// False when there is no file or it could not be written.
bool writeLog(int exitCode);

// Adds text as a further paragraph after what the log holds.
bool appendToLog(const wchar_t* text);
