// Before a removal: the installation that the uninstaller belongs to (the
// folder it was started from) and whether anything of it is there to remove.
#pragma once

#include <wchar.h>

// The folder of the uninstaller at ownPath, trimmed; false, with folder
// empty, when it has none that leaves room for the installation's names.
bool ownInstallFolder(const wchar_t* ownPath, wchar_t* folder, int size);

// How many things the removal of the installation in folder would remove.
// The running program alone does not count: a stray copy of the uninstaller
// is no installation. otherFolder (kPathSize) gets the folder of another
// installation that a record names, or "".
int countInstalledItems(const wchar_t* folder, const wchar_t* ownPath, wchar_t* otherFolder);
