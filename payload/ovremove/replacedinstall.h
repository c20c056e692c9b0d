// An earlier installation in folder that a new installation in another folder
// replaces: the installer removes it with the uninstaller's code. Read while
// the uninstall entry still names folder (the folders it created are taken
// from there), then, once the new installation is complete, removed as a
// removal would take it: our programs there, the links that lead to them and
// the folders it created, when empty. The records stay: they name the new
// installation. ownPath is the new installation's uninstaller; one of the
// same bytes is ours, and so is one that uninstallerOurs says is (another
// build of ours never has the same bytes).
#pragma once

#include <wchar.h>

#include "itemlist.h"

void readReplacedInstallation(const wchar_t* folder, const wchar_t* ownPath);
void removeReplacedInstallation(const wchar_t* folder, const wchar_t* ownPath, bool uninstallerOurs,
                                RemovalOutcome* out);
