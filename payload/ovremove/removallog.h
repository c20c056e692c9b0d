// The log that /LOG=file asks for: what the uninstaller said (in a box or,
// unattended, nowhere else) and its exit code, as UTF-8 text, for the
// deployment tool or administrator who removed the program without watching.
#pragma once

#include <wchar.h>

// Starts a log for the file path ("" for none): nothing is kept yet, and
// nothing is written until writeLog.
void setLogFile(const wchar_t* path);
bool hasLogFile();

// Keeps text (8-bit, in the system's code page, or wide) as the log's next
// paragraph. Text that no longer fits is cut.
void logText(const char* text);
void logText(const wchar_t* text);

// Writes what was kept, then "Exit code: N", creating or replacing the file.
// False when there is no file or it could not be written.
bool writeLog(int exitCode);

// Adds text as a further paragraph to the file that writeLog wrote.
bool appendToLog(const wchar_t* text);
