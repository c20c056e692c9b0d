// What belongs to an installation of ours, and what the removal never
// touches: a viewer of another maker that bears our file name, a file that is
// not our uninstaller, a drive root or one of the shell's special folders.
#pragma once

#include <wchar.h>

// The file at path is this product's viewer: it holds our version stamp.
bool isProductViewer(const wchar_t* path);

// The files at a and b hold the same bytes (our uninstaller is copied byte
// for byte, so the temporary copy knows the original by this).
bool sameBytes(const wchar_t* a, const wchar_t* b);

// folder still holds an installation: our viewer, or our uninstaller (the
// same bytes as ownPath).
bool holdsInstallation(const wchar_t* folder, const wchar_t* ownPath);

// A drive root or a special folder of the shell (desktops, documents, the
// profile, Program Files, the Start menu's folders, the Windows folder...):
// never removed, even when empty.
bool isProtectedFolder(const wchar_t* folder);
