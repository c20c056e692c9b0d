// Whether a program file is ours, by two rules. The installer replaces a
// program of any build of ours; the uninstaller removes only what it can
// tell is of this installation. Neither touches a program of another maker
// that bears our file name, nor a folder of either name.
#pragma once

#include <wchar.h>

// Whether a file is ours, when the system lets us tell.
enum Ownership { kNotOurs, kOurs, kCannotTell };

enum OurProgram { kViewerProgram, kUninstallerProgram };

// The installer's rule, for a program it is about to replace at path (one
// that is there): the viewer by its version stamp, the uninstaller by the
// product name in its version information, either also when it is the start
// of carried (what the installer writes there: an installation that ran out
// of room left it). Without carried, the uninstaller by its version
// information alone. kCannotTell when the file could not be read.
Ownership ownedForReplacing(const char* path, OurProgram program, const unsigned char* carried, int carriedSize);

// The uninstaller's rule, for a program it is about to remove: the viewer by
// its version stamp; the uninstaller only when it holds the same bytes as
// ownPath (the uninstaller running: it is copied byte for byte, so the
// temporary copy knows the original by this). A file that is not there is
// not ours; one that is there but cannot be read may be.
Ownership ownedForRemoving(const wchar_t* path, OurProgram program, const wchar_t* ownPath);

// By the uninstaller's rule: folder still holds an installation, our viewer
// or our uninstaller; kCannotTell when a file there could not be read.
Ownership installationIn(const wchar_t* folder, const wchar_t* ownPath);
bool holdsInstallation(const wchar_t* folder, const wchar_t* ownPath);
