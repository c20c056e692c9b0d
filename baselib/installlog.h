// The installer's log: a UTF-8 text file that a deployment tool keeps, and a
// person reads when an unattended run did not end with 0. Each line begins
// with the milliseconds since the program started, so a log also shows where
// the time went. Writing goes through the platform table; a log that cannot
// be written is given up quietly and changes nothing else.
#pragma once

#include <stdarg.h>
#include <wchar.h>

// Notes the moment the program started: the zero of every line's time.
void markProgramStart();

// Opens the log file a caller named at path, as openNamedLogFile does (never
// through a link, never a file of another user); false when it cannot. Lines
// written while no log is open are dropped.
bool openLog(const wchar_t* path);
// Makes a new log file as createNewLogFile does; its name goes to path.
bool openNewLog(const wchar_t* prefix, wchar_t* path, int size);
bool logIsOpen();
void closeLog();

// One line, formatted from fmt (a literal of this program's own) with its
// values; texts among the values are in the system's 8-bit code page and
// come out as UTF-8. A line is cut at 2,000 bytes.
void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logLineV(const char* fmt, va_list args);

// A line of wide text after prefix (a literal), for a path or a command line
// that came as wide text.
void logWide(const char* prefix, const wchar_t* text);

// A failed system call: its name and its error code.
void logCallFailed(const char* call, unsigned long error);
