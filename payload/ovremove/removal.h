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

// A Start menu or desktop whose folder was not found: its links could not be
// looked for.
extern const char kAllUsersStartMenu[];
extern const char kUserStartMenu[];
extern const char kUserDesktop[];
extern const char kAllUsersDesktop[];

struct RemovalOutcome {
    ItemList removed;
    ItemList failed;     // ours, and still there after the attempt
    ItemList unexamined; // could not be examined to tell whether they are ours: left as they are
    ItemList kept;       // folders left in place because they hold other files
    ItemList elsewhere;  // folders the record names that are neither the installation's nor above it: left in place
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
// same bytes as ownPath), the links of our names that lead to them (or to
// their names in a folder that no longer holds the product), the records that
// are ours, the Start-menu folders and the folders that the installation
// created (by its record; without one, its own folder) when that leaves them
// empty. Never a drive root or a known folder of the system.
void removeInstallation(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out);

// The same in two steps, for a removal that the uninstaller in folder waits
// for: everything but that uninstaller and the folders while it runs; they
// follow once it has ended (out gets what this step did).
void removeAllButTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out);
void removeTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out);

// An earlier installation in folder that a new installation in another folder
// replaces. Read while the uninstall entry still names folder (the folders it
// created are taken from there), then, once the new installation is complete,
// removed as a removal would take it: our programs there, the links that lead
// to them and the folders it created, when empty. The records stay: they name
// the new installation. ownPath is the new installation's uninstaller; one of
// the same bytes is ours, and so is one that uninstallerOurs says is (another
// build of ours never has the same bytes).
void readReplacedInstallation(const wchar_t* folder, const wchar_t* ownPath);
void removeReplacedInstallation(const wchar_t* folder, const wchar_t* ownPath, bool uninstallerOurs,
                                RemovalOutcome* out);

// After the first step: the folders that the second may remove, as the
// installation's record names them (innermost first, separated as the record
// is); "" with *unreadable set when the record is there but could not be read.
const wchar_t* plannedFolders(bool* unreadable);
