// What a program says to the person running it, in one place: a message box
// without an owner window, and the program's log; unattended, where nobody
// would close a box, the log alone. Every message is formatted from a format
// of the program's own (a text that came in is only ever a value) into a
// bounded buffer. Captions are literals of the program's own, in ASCII.
#pragma once

#include <stdarg.h>
#include <wchar.h>

// The most characters an 8-bit message holds. The longest path of the
// installation (564 characters) leaves every message far below it, so none
// is ever cut.
const int kMessageChars = 1014;
// The most characters a wide message holds: one path of the longest the
// programs form (1,023 characters) and the words around it.
const int kWideMessageChars = 1280;

// An unattended run: no box is shown (nobody would close it); what one would
// have said goes to the log only.
void setUnattended(bool on);
bool isUnattended();

// Where what is told is logged: each program's log puts itself here while it
// is open; null for nowhere.
typedef void (*MessageLog)(const char* caption, const wchar_t* text);
void logMessagesTo(MessageLog log);

// Tells the user a text formatted from fmt with its values, in the system's
// code page (an 8-bit box), cut after kMessageChars; kind is the box's type
// (MB_OK and its icon). Returns once the box is closed.
void tellUser(const char* caption, unsigned kind, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void tellUserV(const char* caption, unsigned kind, const char* fmt, va_list args);

// Tells a whole text of the program's own as it stands, of any length.
void tellText(const char* caption, unsigned kind, const char* text);

// Tells a text that names a path with every letter, in a Unicode box: fmt
// is wide, its values %ls (wide texts), %d and %lu; cut after
// kWideMessageChars.
void tellUser(const char* caption, unsigned kind, const wchar_t* fmt, ...);

// Asks in a Unicode box, formatted as tellUser's wide texts are; gives the
// button pressed. A question is not logged; unattended, where nobody could
// answer, no box is shown and the answer is 0.
int askUser(const char* caption, unsigned kind, const wchar_t* fmt, ...);

// Shows a whole wide text that the log holds already (a report), unless
// unattended.
void showText(const char* caption, unsigned kind, const wchar_t* text);
