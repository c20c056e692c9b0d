// Deleting the installation's registry records that are ours: the uninstall
// entry with all it holds, the InstallDir record, and the keys above it once
// they are empty. A record that names another installation stays.
#pragma once

#include <wchar.h>

#include "itemlist.h"

void removeRegistryRecords(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out);
