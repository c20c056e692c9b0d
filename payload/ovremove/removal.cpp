#include "removal.h"

#include <windows.h>
#include <shlobj.h>
#include <stdio.h>
#include <string.h>

#include "linktarget.h"
#include "oscalls.h"
#include "ownership.h"
#include "pathutil.h"
#include "productnames.h"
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

void addItem(ItemList* list, const wchar_t* item) {
    char shown[kNarrowPathSize];
    displayText(item, shown, sizeof shown);
    addItem(list, shown);
}

bool ownInstallFolder(const wchar_t* ownPath, wchar_t* folder, int size) {
    wchar_t probe[kPathSize];
    if (!parentFolder(ownPath, folder, size) ||
        !joinPath(probe, kPathSize, folder, OV_WIDE(OV_UNINSTALLER_FILE_NAME))) {
        folder[0] = L'\0';
        return false;
    }
    return true;
}

// ---- the installation's programs and links ----

struct Programs {
    wchar_t viewer[kPathSize];
    wchar_t uninstaller[kPathSize];
};

static bool programsIn(const wchar_t* folder, Programs* p) {
    return folder[0] != L'\0' && joinPath(p->viewer, kPathSize, folder, OV_WIDE(OV_VIEWER_FILE_NAME)) &&
           joinPath(p->uninstaller, kPathSize, folder, OV_WIDE(OV_UNINSTALLER_FILE_NAME));
}

static LinkMatch leadsToUs(const wchar_t* link, const Programs& p) {
    LinkMatch viewer = linkMatch(link, p.viewer);
    if (viewer == kLinkLeadsThere) {
        return viewer;
    }
    LinkMatch uninstaller = linkMatch(link, p.uninstaller);
    if (uninstaller == kLinkLeadsThere) {
        return uninstaller;
    }
    return viewer == kLinkUnknown || uninstaller == kLinkUnknown ? kLinkUnknown : kLinkLeadsElsewhere;
}

static const int kProgramsFolders[] = {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS};
static const int kDesktops[] = {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY};

// Calls found(link, match) for each Start-menu link of our names in the
// programs folder's "Orvel View Demo" folder that is there.
template <class Found> static void forEachStartMenuLink(const wchar_t* folder, const Programs& p, Found found) {
    wchar_t link[kPathSize];
    const wchar_t* linkNames[] = {OV_WIDE(OV_VIEWER_LINK), OV_WIDE(OV_UNINSTALL_LINK)};
    for (const wchar_t* linkName : linkNames) {
        if (joinPath(link, kPathSize, folder, linkName) && appendText(link, kPathSize, L".lnk") &&
            pathMayExist(link)) {
            found(link, leadsToUs(link, p));
        }
    }
}

// ---- the registry records ----

enum RecordState { kNoRecord, kOurRecord, kOthersRecord };

// Whom a record naming recordFolder belongs to: us when it names our folder
// or a folder that no longer holds the product, else the installation there.
static RecordState recordOwner(const wchar_t* recordFolder, const wchar_t* folder, const wchar_t* ownPath) {
    if (recordFolder[0] == L'\0' || sameName(recordFolder, folder) || !holdsInstallation(recordFolder, ownPath)) {
        return kOurRecord;
    }
    return kOthersRecord;
}

static void recordText(HKEY root, const char* key, const char* value, wchar_t* out) {
    char text[kNarrowPathSize];
    out[0] = L'\0';
    if (readRegText(root, key, value, text, sizeof text) &&
        os.multiByteToWideChar(CP_ACP, 0, text, -1, out, kPathSize) <= 0) {
        out[0] = L'\0';
    }
}

// The InstallDir record: the folder itself.
static RecordState installDirRecord(const wchar_t* folder, const wchar_t* ownPath, wchar_t* named) {
    if (!regValueExists(HKEY_CURRENT_USER, OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE)) {
        named[0] = L'\0';
        return kNoRecord;
    }
    recordText(HKEY_CURRENT_USER, OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE, named);
    stripTrailingBackslashes(named);
    return recordOwner(named, folder, ownPath);
}

// The uninstall entry names its folder twice: by the uninstaller that it
// starts, and as the install location. It is another installation's when
// either names a folder that holds one.
static RecordState uninstallRecord(const wchar_t* folder, const wchar_t* ownPath, wchar_t* named) {
    named[0] = L'\0';
    if (!regKeyExists(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY)) {
        return kNoRecord;
    }
    wchar_t command[kPathSize];
    recordText(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, OV_UNINSTALL_COMMAND_VALUE, command);
    if (command[0] == L'\0') {
        recordText(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, OV_UNINSTALL_ICON_VALUE, command);
    }
    wchar_t* path = command;
    if (path[0] == L'"') {
        path++;
        wchar_t* close = wcschr(path, L'"');
        if (close) {
            *close = L'\0';
        }
    }
    parentFolder(path, named, kPathSize);
    RecordState state = recordOwner(named, folder, ownPath);
    if (state == kOthersRecord) {
        return state;
    }
    wchar_t location[kPathSize];
    recordText(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, OV_UNINSTALL_LOCATION_VALUE, location);
    stripTrailingBackslashes(location);
    if (recordOwner(location, folder, ownPath) == kOthersRecord) {
        wmemcpy(named, location, wcslen(location) + 1);
        return kOthersRecord;
    }
    return state;
}

// ---- counting ----

int countInstalledItems(const wchar_t* folder, const wchar_t* ownPath, wchar_t* otherFolder) {
    otherFolder[0] = L'\0';
    int n = 0;
    Programs p;
    if (programsIn(folder, &p)) {
        if (viewerOwnership(p.viewer) != kNotOurs) {
            n++;
        }
        if (!sameName(p.uninstaller, ownPath) && uninstallerOwnership(p.uninstaller, ownPath) != kNotOurs) {
            n++;
        }
        wchar_t menuFolder[kPathSize];
        for (int csidl : kProgramsFolders) {
            if (startMenuFolder(csidl, menuFolder, kPathSize)) {
                forEachStartMenuLink(menuFolder, p,
                                     [&](const wchar_t*, LinkMatch match) { n += match == kLinkLeadsThere; });
            }
        }
        wchar_t link[kPathSize];
        for (int csidl : kDesktops) {
            if (desktopLinkPath(csidl, link, kPathSize) && pathExists(link) &&
                linkMatch(link, p.viewer) == kLinkLeadsThere) {
                n++;
            }
        }
    }
    wchar_t named[kPathSize];
    for (int record = 0; record < 2; record++) {
        RecordState state = record == 0 ? uninstallRecord(folder, ownPath, named)
                                        : installDirRecord(folder, ownPath, named);
        if (state == kOurRecord) {
            n++;
        } else if (state == kOthersRecord && otherFolder[0] == L'\0') {
            wmemcpy(otherFolder, named, wcslen(named) + 1); // the uninstall entry's folder first
        }
    }
    return n;
}

// ---- removing ----

// A file or folder that the system could not say is missing is tried: the
// attempt tells whether it was there.
static void removeFile(const wchar_t* path, RemovalOutcome* out) {
    if (!pathMayExist(path)) {
        return;
    }
    if (os.deleteFileW(path) && !pathExists(path)) {
        addItem(&out->removed, path);
    } else if (pathMayExist(path)) {
        addItem(&out->failed, path);
    }
}

// A file of ours is removed; one that may be ours, but could not be read to
// tell, is named as not removed; another stays and goes unnamed.
static void removeIfOurs(const wchar_t* path, Ownership ownership, RemovalOutcome* out) {
    if (ownership == kOurs) {
        removeFile(path, out);
    } else if (ownership == kCannotTell && pathMayExist(path)) {
        addItem(&out->failed, path);
    }
}

// Only an empty folder goes; one that still holds other files stays.
static void removeFolderIfEmpty(const wchar_t* path, RemovalOutcome* out) {
    if (!pathMayExist(path) || isProtectedFolder(path)) {
        return;
    }
    if (os.removeDirectoryW(path)) {
        addItem(&out->removed, path);
    } else if (GetLastError() == ERROR_DIR_NOT_EMPTY) {
        addItem(&out->kept, path);
    } else if (pathMayExist(path)) {
        addItem(&out->failed, path);
    }
}

static void removeStartMenu(const Programs& p, RemovalOutcome* out) {
    wchar_t folder[kPathSize];
    for (int csidl : kProgramsFolders) {
        if (!startMenuFolder(csidl, folder, kPathSize)) {
            // Its shortcuts cannot be looked for where nobody knows the folder.
            addItem(&out->failed, csidl == CSIDL_COMMON_PROGRAMS ? kAllUsersStartMenu : kUserStartMenu);
            continue;
        }
        forEachStartMenuLink(folder, p, [&](const wchar_t* link, LinkMatch match) {
            if (match == kLinkLeadsThere) {
                removeFile(link, out);
            } else if (match == kLinkUnknown) {
                addItem(&out->failed, link);
            }
        });
        removeFolderIfEmpty(folder, out);
    }
}

// The shell's search deletes one matching link a call; a link on each
// desktop takes two. The bound keeps a link that cannot be deleted from
// keeping us here. Only links that lead to our viewer go.
static void removeDesktopLinks(const Programs& p, RemovalOutcome* out) {
    wchar_t links[2][kPathSize];
    bool ours[2];
    for (int i = 0; i < 2; i++) {
        // A link that could not be read may be ours: it is named if it stays.
        ours[i] = desktopLinkPath(kDesktops[i], links[i], kPathSize) && pathMayExist(links[i]) &&
                  linkMatch(links[i], p.viewer) != kLinkLeadsElsewhere;
    }
    // The search and the links' targets are wide texts: no folder name is
    // converted to the 8-bit code page and back.
    for (int attempt = 0; attempt < 4; attempt++) {
        if (removeDesktopShortcut(nullptr, p.viewer, OV_WIDE(OV_DESKTOP_LINK)) != kDesktopItemExists) {
            break;
        }
    }
    for (int i = 0; i < 2; i++) {
        if (ours[i]) {
            // Asked twice: one unclear answer is no proof that it stays.
            bool stays = pathMayExist(links[i]) && pathMayExist(links[i]);
            addItem(stays ? &out->failed : &out->removed, links[i]);
        }
    }
}

// A record's name as the report shows it: root\key, or root\key\value.
// Only the product's own fixed keys and values are named.
static const int kRegistryNameSize = 512;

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
    char name[kRegistryNameSize];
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

// A record of another installation stays, named with the folder it belongs to.
static bool keptForOthers(RecordState state, const wchar_t* named, const char* name, RemovalOutcome* out) {
    if (state != kOthersRecord) {
        return false;
    }
    addItem(&out->others, name);
    wmemcpy(out->otherFolder, named, wcslen(named) + 1);
    return true;
}

static void removeRegistryRecords(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    char name[kRegistryNameSize];
    wchar_t named[kPathSize];
    RecordState entry = uninstallRecord(folder, ownPath, named);
    registryName(name, sizeof name, "HKEY_LOCAL_MACHINE", OV_UNINSTALL_KEY, nullptr);
    if (!keptForOthers(entry, named, name, out)) {
        report(deleteRegKey(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY), name, out);
    }
    RecordState dir = installDirRecord(folder, ownPath, named);
    registryName(name, sizeof name, "HKEY_CURRENT_USER", OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE);
    if (!keptForOthers(dir, named, name, out)) {
        report(deleteRegValue(HKEY_CURRENT_USER, OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE), name, out);
    }
    // The record's key, and the maker's key above it, go only when nothing
    // else is left in them; the maker's key also when an earlier removal
    // took the record's key but not it.
    if (removeKeyIfEmpty(OV_INSTALL_DIR_KEY, out)) {
        removeKeyIfEmpty(OV_INSTALL_DIR_PARENT_KEY, out);
    }
}

void removeAllButTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    memset(out, 0, sizeof *out);
    Programs p;
    if (programsIn(folder, &p)) {
        // Links are read before their targets go.
        removeStartMenu(p, out);
        removeDesktopLinks(p, out);
        removeIfOurs(p.viewer, viewerOwnership(p.viewer), out);
    }
    removeRegistryRecords(folder, ownPath, out);
}

void removeTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    memset(out, 0, sizeof *out);
    Programs p;
    if (!programsIn(folder, &p)) {
        return;
    }
    if (!sameName(p.uninstaller, ownPath)) {
        removeIfOurs(p.uninstaller, uninstallerOwnership(p.uninstaller, ownPath), out);
    }
    removeFolderIfEmpty(folder, out);
}

void addItems(ItemList* list, const ItemList& more) {
    const char* line = more.text;
    while (*line) {
        const char* end = strchr(line, '\n');
        size_t len = end ? (size_t)(end - line) : strlen(line);
        char item[kItemListSize];
        snprintf(item, sizeof item, "%.*s", (int)len, line);
        addItem(list, item);
        line += len + (end ? 1 : 0);
    }
}

void removeInstallation(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    removeAllButTheUninstaller(folder, ownPath, out);
    static RemovalOutcome rest;
    removeTheUninstaller(folder, ownPath, &rest);
    addItems(&out->removed, rest.removed);
    addItems(&out->failed, rest.failed);
    addItems(&out->kept, rest.kept);
}
