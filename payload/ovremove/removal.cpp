#include "removal.h"

#include <windows.h>
#include <shlobj.h>
#include <stdio.h>
#include <string.h>

#include "oscalls.h"
#include "pathutil.h"
#include "places.h"
#include "regitems.h"
#include "shortcut.h"

static const char kMoreItems[] = "...";
const char kAllUsersStartMenu[] = "Orvel View Demo in the Start menu of all users";
const char kUserStartMenu[] = "Orvel View Demo in your Start menu";

void addItem(ItemList* list, const char* item) {
    if (list->full) {
        return;
    }
    size_t have = strlen(list->text);
    const char* sep = have > 0 ? "\n" : "";
    // Room is kept for a closing "..." line.
    if (have + strlen(sep) + strlen(item) + 1 + sizeof kMoreItems > sizeof list->text) {
        snprintf(list->text + have, sizeof list->text - have, "%s%s", sep, kMoreItems);
        list->full = true;
        return;
    }
    snprintf(list->text + have, sizeof list->text - have, "%s%s", sep, item);
    list->count++;
}

static bool hasProgramIn(const char* folder) {
    char path[kPathSize];
    return (joinPath(path, sizeof path, folder, kViewerFile) && pathExists(path)) ||
           (joinPath(path, sizeof path, folder, kUninstallerFile) && pathExists(path));
}

// A folder must leave room for the longest name the removal adds to it.
static bool usableFolder(char* folder) {
    trimFolder(folder);
    char probe[kPathSize];
    return folder[0] != '\0' && joinPath(probe, sizeof probe, folder, kUninstallerFile);
}

bool findInstallFolder(const char* ownPath, char* folder, int size) {
    if (readRegText(HKEY_CURRENT_USER, kInstallDirKey, kInstallDirValue, folder, size) && usableFolder(folder)) {
        return true;
    }
    // Another user, who has no record, removes the program from its folder.
    folder[0] = '\0';
    const char* lastSep = strrchr(ownPath, '\\');
    if (lastSep && lastSep - ownPath < size) {
        copyBounded(folder, ownPath, (int)(lastSep - ownPath) + 1);
        if (usableFolder(folder) && hasProgramIn(folder)) {
            return true;
        }
    }
    folder[0] = '\0';
    return false;
}

static const int kProgramsFolders[] = {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS};
static const int kDesktops[] = {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY};

static int countLinksIn(const char* startFolder) {
    char link[kPathSize];
    char name[MAX_PATH];
    int n = 0;
    const char* names[] = {kProductName, kUninstallLinkName};
    for (const char* linkName : names) {
        snprintf(name, sizeof name, "%s.lnk", linkName);
        if (joinPath(link, sizeof link, startFolder, name) && pathExists(link)) {
            n++;
        }
    }
    return n;
}

int countInstalledItems(const char* folder, const char* ownPath) {
    int n = 0;
    char path[kPathSize];
    if (folder[0] != '\0') {
        const char* files[] = {kViewerFile, kUninstallerFile};
        for (const char* file : files) {
            if (joinPath(path, sizeof path, folder, file) && pathExists(path) && _stricmp(path, ownPath) != 0) {
                n++;
            }
        }
    }
    for (int csidl : kProgramsFolders) {
        if (startMenuFolder(csidl, path, sizeof path)) {
            n += countLinksIn(path);
        }
    }
    for (int csidl : kDesktops) {
        if (desktopLinkPath(csidl, path, sizeof path) && pathExists(path)) {
            n++;
        }
    }
    if (regKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) {
        n++;
    }
    if (regValueExists(HKEY_CURRENT_USER, kInstallDirKey, kInstallDirValue)) {
        n++;
    }
    return n;
}

// A file or folder that the system could not say is missing is tried: the
// attempt tells whether it was there.
static void removeFile(const char* path, RemovalOutcome* out) {
    if (!pathMayExist(path)) {
        return;
    }
    if (os.fileRemove(path) == 0 && !pathExists(path)) {
        addItem(&out->removed, path);
    } else if (pathMayExist(path)) {
        addItem(&out->failed, path);
    }
}

// Only an empty folder goes; one that still holds other files stays.
static void removeFolderIfEmpty(const char* path, RemovalOutcome* out) {
    if (!pathMayExist(path)) {
        return;
    }
    if (os.removeDirectory(path)) {
        addItem(&out->removed, path);
    } else if (GetLastError() == ERROR_DIR_NOT_EMPTY) {
        addItem(&out->kept, path);
    } else if (pathMayExist(path)) {
        addItem(&out->failed, path);
    }
}

static void removeStartMenu(RemovalOutcome* out) {
    char folder[kPathSize];
    char link[kPathSize];
    char name[MAX_PATH];
    for (int csidl : kProgramsFolders) {
        if (!startMenuFolder(csidl, folder, sizeof folder)) {
            // Its shortcuts cannot be looked for where nobody knows the folder.
            addItem(&out->failed, csidl == CSIDL_COMMON_PROGRAMS ? kAllUsersStartMenu : kUserStartMenu);
            continue;
        }
        const char* names[] = {kProductName, kUninstallLinkName};
        for (const char* linkName : names) {
            snprintf(name, sizeof name, "%s.lnk", linkName);
            if (joinPath(link, sizeof link, folder, name)) {
                removeFile(link, out);
            }
        }
        removeFolderIfEmpty(folder, out);
    }
}

// The shell's search deletes one matching item a call; an item on each
// desktop takes two. The bound keeps an item that cannot be deleted from
// keeping us here.
static void removeDesktopLinks(RemovalOutcome* out) {
    char links[2][kPathSize];
    bool wasThere[2];
    for (int i = 0; i < 2; i++) {
        wasThere[i] = desktopLinkPath(kDesktops[i], links[i], sizeof links[i]) && pathExists(links[i]);
    }
    for (int attempt = 0; attempt < 4; attempt++) {
        if (desktopShortcut(nullptr, nullptr, kProductName, nullptr, nullptr, true) != kDesktopItemExists) {
            break;
        }
    }
    for (int i = 0; i < 2; i++) {
        if (wasThere[i]) {
            addItem(pathExists(links[i]) ? &out->failed : &out->removed, links[i]);
        }
    }
}

static void registryName(char* out, int size, const char* root, const char* key, const char* value) {
    snprintf(out, (size_t)size, "%s\\%s%s%s", root, key, value ? "\\" : "", value ? value : "");
}

static void report(RegDeletion result, const char* name, RemovalOutcome* out) {
    if (result == kRegDeleted) {
        addItem(&out->removed, name);
    } else if (result == kRegStays) {
        addItem(&out->failed, name);
    }
}

// Deletes key when nothing is left in it; true when it is gone. A key whose
// content cannot be read stays, as one that could not be removed.
static bool removeKeyIfEmpty(const char* key, RemovalOutcome* out) {
    char name[kPathSize];
    registryName(name, sizeof name, "HKEY_CURRENT_USER", key, nullptr);
    switch (regKeyContent(HKEY_CURRENT_USER, key)) {
    case kRegKeyMissing:
        return true;
    case kRegKeyEmpty: {
        RegDeletion result = deleteRegKey(HKEY_CURRENT_USER, key);
        report(result, name, out);
        return result != kRegStays;
    }
    case kRegKeyUnknown:
        addItem(&out->failed, name);
        return false;
    default:
        return false;
    }
}

static void removeRegistryRecords(RemovalOutcome* out) {
    char name[kPathSize];
    registryName(name, sizeof name, "HKEY_LOCAL_MACHINE", kUninstallKey, nullptr);
    report(deleteRegKey(HKEY_LOCAL_MACHINE, kUninstallKey), name, out);
    registryName(name, sizeof name, "HKEY_CURRENT_USER", kInstallDirKey, kInstallDirValue);
    report(deleteRegValue(HKEY_CURRENT_USER, kInstallDirKey, kInstallDirValue), name, out);
    // The record's key, and the maker's key above it, go only when nothing
    // else is left in them; the maker's key also when an earlier removal
    // took the record's key but not it.
    if (removeKeyIfEmpty(kInstallDirKey, out)) {
        removeKeyIfEmpty(kInstallDirParentKey, out);
    }
}

void removeInstallation(const char* folder, RemovalOutcome* out) {
    memset(out, 0, sizeof *out);
    char path[kPathSize];
    if (folder[0] != '\0') {
        if (joinPath(path, sizeof path, folder, kViewerFile)) {
            removeFile(path, out);
        }
        if (joinPath(path, sizeof path, folder, kUninstallerFile)) {
            removeFile(path, out);
        }
    }
    removeStartMenu(out);
    removeDesktopLinks(out);
    removeRegistryRecords(out);
    if (folder[0] != '\0' && !isDriveRoot(folder)) {
        removeFolderIfEmpty(folder, out);
    }
}
