// Finding an installation and removing exactly what the installer made.
#pragma once

const int kItemListSize = 4096;

// Names of items, one a line, in a fixed buffer; items that no longer fit are
// shown as a closing "...".
struct ItemList {
    char text[kItemListSize];
    int count;
    bool full;
};

void addItem(ItemList* list, const char* item);

// What could not be removed from a Start menu whose folder was not found.
extern const char kAllUsersStartMenu[];
extern const char kUserStartMenu[];

struct RemovalOutcome {
    ItemList removed;
    ItemList failed; // still there after the attempt
    ItemList kept;   // folders left in place because they hold other files
};

// The install folder (trimmed) into folder: the per-user record when it is
// there, else the folder of ownPath when the viewer or the uninstaller lies
// in it. False, with folder empty, when neither gives one.
bool findInstallFolder(const char* ownPath, char* folder, int size);

// How many things of an installation are there. The running program alone
// does not count: a stray copy of the uninstaller is no installation.
int countInstalledItems(const char* folder, const char* ownPath);

// Removes the programs, shortcuts and registry records, and the install
// folder and Start-menu folders when that leaves them empty. An empty folder
// text removes the shortcuts and registry records only.
void removeInstallation(const char* folder, RemovalOutcome* out);
