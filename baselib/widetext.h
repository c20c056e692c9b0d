// Wide text and wide paths, one toolkit for the installer and the uninstaller:
// converting to and from the system's 8-bit code page, joining and cutting
// paths, comparing names as the file system does, and the special folders.
// Paths are wide so that any folder and any user's profile work.
#pragma once

#include <stdarg.h>
#include <windows.h>

#include "pathsize.h"

// text in the system's 8-bit code page into out (size bytes), only when every
// letter converts exactly and the whole text fits; false (out empty)
// otherwise. Never maps a letter to a near one or to '?'.
bool wideToAnsiExact(const WCHAR* text, char* out, int size);

// An 8-bit text of the system's code page as UTF-16 in out (size wide
// characters); false (out empty) when it does not convert or fit.
bool ansiToWide(const char* text, WCHAR* out, int size);

// fmt (a literal of the program's own) with its values into out (size wide
// characters), always ended with a null, also when the text is cut (the
// system's wide printf leaves a cut text unterminated); the length, or -1
// when the text did not fit whole.
int formatWide(WCHAR* out, int size, const WCHAR* fmt, ...);
int formatWideV(WCHAR* out, int size, const WCHAR* fmt, va_list args);

// Appends src to dst (capacity wide characters); false, with dst unchanged,
// when it does not fit.
bool appendWide(WCHAR* dst, int capacity, const WCHAR* src);

// folder\name into out; false (out empty) when it does not fit.
bool joinPath(WCHAR* out, int size, const WCHAR* folder, const WCHAR* name);

// The folder of path (without its last backslash and what follows), its
// trailing backslashes stripped; false, with out empty, when path has no
// backslash or it does not fit.
bool parentFolder(const WCHAR* path, WCHAR* out, int size);

// Whether the file system takes a and b for the same name: ordinal, without
// regard to case, as NTFS compares names (never by the user's locale).
bool sameName(const WCHAR* a, const WCHAR* b);

// The path of special folder csidl (size at least MAX_PATH), without a
// trailing backslash. False, with out empty, when the folder does not resolve
// to a file system path: a path built from an empty folder would land in the
// root of the current drive.
bool specialFolderPath(int csidl, WCHAR* out, int size);
