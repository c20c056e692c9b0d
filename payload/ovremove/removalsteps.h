// The removal of an installation, in two steps, for a removal that the
// uninstaller in its folder waits for: our viewer, the links of our names
// that lead to our programs (or to their names in a folder that no longer
// holds the product), the records that are ours, while it runs; then, once
// it has ended, our uninstaller (the same bytes as ownPath), the Start-menu
// folders and the folders that the installation created (by its record;
// without one, its own folder) when that leaves them empty. Never a drive
// root or a known folder of the system.
#pragma once

#include <wchar.h>

#include "itemlist.h"

// Each step's out gets what it did; addOutcome (itemlist.h) makes the whole.
void removeAllButTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out);
void removeTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out);

// After the first step: the folders that the second may remove, as the
// installation's record names them (innermost first, a list that
// nextCreatedFolder reads); "" with *unreadable set when the record is there
// but could not be read.
const wchar_t* plannedFolders(bool* unreadable);
