// The uninstaller's temporary copy, which removes the installation (a
// running program cannot delete its own file): written into a new folder
// under the temporary folder, with a name nobody can guess and a list that
// lets only administrators and the system write, and held so that nobody
// can change it until it runs. Wide paths: the temporary folder lies in the
// user's profile, whose name may have letters of any language.
#pragma once

#include <windows.h>

// The path of the running program; false (out empty) when it is not known
// or does not fit.
bool ownProgramPath(wchar_t* out, int size);

// Writes the bytes of ownPath as tempDir\ovremove-X\ovremove-X.exe; copy and
// copyFolder (kPathSize each) get its path and its folder. Returns the handle
// that holds it (others may only read it while it is open), or
// INVALID_HANDLE_VALUE when it could not be made; nothing is left then.
HANDLE writeTempCopy(const wchar_t* ownPath, const wchar_t* tempDir, wchar_t* copy, wchar_t* copyFolder);

// Deletes a copy that did not run, and its folder.
void removeTempCopy(const wchar_t* copy, const wchar_t* copyFolder);
