// What belongs to an installation of ours, and what the removal never
// touches: a viewer of another maker that bears our file name, a file that is
// not our uninstaller, a folder of either name.
#pragma once

#include <wchar.h>

// Whether a file is ours, when the system lets us tell.
enum Ownership { kNotOurs, kOurs, kCannotTell };

// The file at path is this product's viewer: it holds our version stamp.
Ownership viewerOwnership(const wchar_t* path);

// The file at path holds the same bytes as ownPath (our uninstaller is copied
// byte for byte, so the temporary copy knows the original by this).
Ownership uninstallerOwnership(const wchar_t* path, const wchar_t* ownPath);

// folder still holds an installation: our viewer, or our uninstaller (the
// same bytes as ownPath).
bool holdsInstallation(const wchar_t* folder, const wchar_t* ownPath);
// The same, kCannotTell when a file there could not be read to tell.
Ownership installationIn(const wchar_t* folder, const wchar_t* ownPath);
