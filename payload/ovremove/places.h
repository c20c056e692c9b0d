// The paths of an installation's files and shortcuts, made of the names
// that the installer uses (productnames.h). Paths are wide texts, so that
// any folder and any user's profile work.
#pragma once

#include <wchar.h>

const int kPathSize = 1024; // wide characters
// Such a path as 8-bit text: up to three bytes a wide character (UTF-8, the
// widest code page).
const int kNarrowPathSize = 3 * kPathSize;
// A message that shows one such path: the path and the words around it.
const int kPathMessageSize = kNarrowPathSize + 256;

// folder\name into out; false (out empty) when it does not fit.
bool joinPath(wchar_t* out, int size, const wchar_t* folder, const wchar_t* name);

// Appends text to out (size wide characters); false, with out empty, when it
// does not fit.
bool appendText(wchar_t* out, int size, const wchar_t* text);

// The folder of path (without its last backslash and what follows), its
// trailing backslashes stripped; false, with out empty, when path has no
// backslash or it does not fit.
bool parentFolder(const wchar_t* path, wchar_t* out, int size);

// Whether the file system takes a and b for the same name.
bool sameName(const wchar_t* a, const wchar_t* b);

// The path of special folder csidl (at least MAX_PATH wide characters).
bool specialFolderPath(int csidl, wchar_t* out, int size);

// The "Orvel View Demo" folder inside the programs folder csidl.
bool startMenuFolder(int csidl, wchar_t* out, int size);

bool pathExists(const wchar_t* path);

// False only when the system says that path is not there; true also when it
// could not tell.
bool pathMayExist(const wchar_t* path);

// The path as the 8-bit messages show it (letters the code page lacks
// become '?'); for display only, never for a file operation.
void displayText(const wchar_t* path, char* out, int size);
