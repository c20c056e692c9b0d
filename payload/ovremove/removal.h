// Finding an installation and removing exactly what the installer made: in
// the uninstaller's own folder, the links that lead there and the records
// that name it (or name a folder that no longer holds the product).
#pragma once

#include <wchar.h>

#include "places.h"

const int kItemListSize = 4096;

// Names of items, one a line, in a fixed buffer; items that no longer fit are
// shown as a closing "...".
struct ItemList {
    char text[kItemListSize];
    int count;
    bool full;
};

void addItem(ItemList* list, const char* item);
void addItem(ItemList* list, const wchar_t* item);
// Adds the items of more, one by one.
void addItems(ItemList* list, const ItemList& more);

// What could not be removed from a Start menu whose folder was not found.
extern const char kAllUsersStartMenu[];
extern const char kUserStartMenu[];

struct RemovalOutcome {
    ItemList removed;
    ItemList failed; // still there after the attempt
    ItemList kept;   // folders left in place because they hold other files
    ItemList others; // records left in place: they name another installation
    wchar_t otherFolder[kPathSize]; // that installation's folder
};

// The folder of the uninstaller at ownPath, trimmed; false, with folder
// empty, when it has none that leaves room for the installation's names.
bool ownInstallFolder(const wchar_t* ownPath, wchar_t* folder, int size);

// How many things the removal of the installation in folder would remove.
// The running program alone does not count: a stray copy of the uninstaller
// is no installation. otherFolder (kPathSize) gets the folder of another
// installation that a record names, or "".
int countInstalledItems(const wchar_t* folder, const wchar_t* ownPath, wchar_t* otherFolder);

// Removes the installation in folder: our viewer and our uninstaller (the
// same bytes as ownPath), the shortcuts that lead to them, the records that
// are ours, and the install folder and Start-menu folders when that leaves
// them empty (never a drive root or a special folder).
void removeInstallation(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out);

// The same in two steps, for a removal that the uninstaller in folder waits
// for: everything but that uninstaller and the folder while it runs; they
// follow once it has ended (out gets what this step did).
void removeAllButTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out);
void removeTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out);
