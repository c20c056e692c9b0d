#include "removal.h"

#include <windows.h>
#include <shlobj.h>
#include <stdio.h>
#include <string.h>

#include "createdfolders.h"
#include "folderid.h"
#include "installedfolder.h"
#include "linktarget.h"
#include "oscalls.h"
#include "ownership.h"
#include "pathutil.h"
#include "productnames.h"
#include "recordnames.h"
#include "regitems.h"
#include "uninstallentry.h"

static const wchar_t kMoreItems[] = L"...";
const char kAllUsersStartMenu[] = "Orvel View Demo in the Start menu of all users";
const char kUserStartMenu[] = "Orvel View Demo in your Start menu";
const char kUserDesktop[] = "Orvel View Demo on your desktop";
const char kAllUsersDesktop[] = "Orvel View Demo on the desktop of all users";

void addItem(ItemList* list, const wchar_t* item) {
    if (list->full) {
        return;
    }
    size_t have = wcslen(list->text);
    const wchar_t* sep = have > 0 ? L"\n" : L"";
    // Room is kept for a closing "..." line.
    if (have + wcslen(sep) + wcslen(item) + 1 + sizeof kMoreItems / sizeof kMoreItems[0] > (size_t)kItemListSize) {
        appendWide(list->text, kItemListSize, sep);
        appendWide(list->text, kItemListSize, kMoreItems);
        list->full = true;
        return;
    }
    appendWide(list->text, kItemListSize, sep);
    appendWide(list->text, kItemListSize, item);
    list->count++;
}

void addItem(ItemList* list, const char* item) {
    wchar_t wide[kItemListSize];
    int n = 0;
    for (; item[n] != '\0' && n + 1 < kItemListSize; n++) {
        wide[n] = (wchar_t)(unsigned char)item[n];
    }
    wide[n] = L'\0';
    addItem(list, wide);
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

// The special folders where the installer puts links, looked up once a
// removal: the Start menu's programs folders (our folder in them), and the
// desktops.
enum { kCommonPrograms, kUserPrograms, kUserDesktopFolder, kCommonDesktopFolder, kPlaceCount };
static const struct {
    int csidl;
    const char* unfound; // named when the folder is not known
} kPlaceFolders[kPlaceCount] = {
    {CSIDL_COMMON_PROGRAMS, kAllUsersStartMenu},
    {CSIDL_PROGRAMS, kUserStartMenu},
    {CSIDL_DESKTOPDIRECTORY, kUserDesktop},
    {CSIDL_COMMON_DESKTOPDIRECTORY, kAllUsersDesktop},
};
struct Places {
    bool known[kPlaceCount];
    wchar_t folder[kPlaceCount][kPathSize]; // our Start-menu folder, or the desktop
};

// unfound (null to skip) gets the folders that are not known.
static void lookUpPlaces(Places* places, ItemList* unfound) {
    for (int i = 0; i < kPlaceCount; i++) {
        bool programs = i == kCommonPrograms || i == kUserPrograms;
        places->known[i] = programs ? startMenuFolder(kPlaceFolders[i].csidl, places->folder[i], kPathSize)
                                    : specialFolderPath(kPlaceFolders[i].csidl, places->folder[i], kPathSize);
        if (!places->known[i] && unfound) {
            addItem(unfound, kPlaceFolders[i].unfound);
        }
    }
}

// Where the installer puts links: in each place, the links of our names.
struct LinkPlace {
    int place;
    const wchar_t* linkName;
};
static const LinkPlace kLinkPlaces[] = {
    {kCommonPrograms, OV_WIDE(OV_VIEWER_LINK)},  {kCommonPrograms, OV_WIDE(OV_UNINSTALL_LINK)},
    {kUserPrograms, OV_WIDE(OV_VIEWER_LINK)},    {kUserPrograms, OV_WIDE(OV_UNINSTALL_LINK)},
    {kUserDesktopFolder, OV_WIDE(OV_DESKTOP_LINK)}, {kCommonDesktopFolder, OV_WIDE(OV_DESKTOP_LINK)},
};

// The link's path; false when its folder is not known.
static bool linkPath(const Places& places, const LinkPlace& link, wchar_t* out) {
    return places.known[link.place] && joinPath(out, kPathSize, places.folder[link.place], link.linkName) &&
           appendWide(out, kPathSize, L".lnk");
}

static bool isProgramName(const wchar_t* name) {
    return sameName(name, OV_WIDE(OV_VIEWER_FILE_NAME)) || sameName(name, OV_WIDE(OV_UNINSTALLER_FILE_NAME));
}

// A link of our name is ours when it leads to one of our programs' file names
// in the installation's folder, or in a folder where that program is gone and
// that no longer holds the product (a moved or removed installation left it).
// A link to a program that is there, in another folder, is someone else's.
static Answer linkIsOurs(const wchar_t* link, const wchar_t* folder, const wchar_t* ownPath) {
    wchar_t target[kPathSize];
    switch (readLinkTarget(link, target, kPathSize)) {
    case kLinkRead:
        break;
    case kNotALink:
        return kNo;
    default:
        return kCannotTellAnswer;
    }
    const wchar_t* name = wcsrchr(target, L'\\');
    wchar_t targetFolder[kPathSize];
    if (!name || !isProgramName(name + 1) || !parentFolder(target, targetFolder, kPathSize)) {
        return kNo;
    }
    Answer same = folder[0] != L'\0' ? sameFolder(targetFolder, folder) : kNo;
    if (same != kNo) {
        return same;
    }
    if (pathExists(target, true)) {
        return kNo;
    }
    if (pathMayExist(target)) {
        return kCannotTellAnswer;
    }
    switch (installationIn(targetFolder, ownPath)) {
    case kNotOurs:
        return kYes;
    case kOurs:
        return kNo; // another installation's
    default:
        return kCannotTellAnswer;
    }
}

// ---- the registry records ----

// kUnknownRecord: the record names a folder that holds the product, and
// whether that folder is ours could not be told.
enum RecordState { kNoRecord, kOurRecord, kOthersRecord, kUnknownRecord };

// Whom a record naming recordFolder belongs to: us when it names our folder
// or a folder that no longer holds the product, else the installation there.
static RecordState recordOwner(const wchar_t* recordFolder, const wchar_t* folder, const wchar_t* ownPath) {
    if (recordFolder[0] == L'\0') {
        return kOurRecord;
    }
    Answer same = sameFolder(recordFolder, folder);
    if (same == kYes || !holdsInstallation(recordFolder, ownPath)) {
        return kOurRecord;
    }
    return same == kNo ? kOthersRecord : kUnknownRecord;
}

// The InstallDir record: the folder itself.
static RecordState installDirRecord(const wchar_t* folder, const wchar_t* ownPath, wchar_t* named) {
    if (!hasInstallDirRecord()) {
        named[0] = L'\0';
        return kNoRecord;
    }
    readInstallDirFolder(named);
    return recordOwner(named, folder, ownPath);
}

// The uninstall entry names its folder twice: by the uninstaller that it
// starts, and as the install location. It is another installation's when
// either names a folder that holds one.
static RecordState uninstallRecord(const wchar_t* folder, const wchar_t* ownPath, wchar_t* named) {
    named[0] = L'\0';
    if (!hasUninstallEntry()) {
        return kNoRecord;
    }
    readEntryUninstallerFolder(named);
    RecordState state = recordOwner(named, folder, ownPath);
    if (state == kOthersRecord) {
        return state;
    }
    wchar_t location[kPathSize];
    readEntryLocation(location);
    RecordState byLocation = recordOwner(location, folder, ownPath);
    if (byLocation == kOthersRecord) {
        wmemcpy(named, location, wcslen(location) + 1);
        return kOthersRecord;
    }
    return byLocation == kUnknownRecord ? kUnknownRecord : state;
}

// The folders the installation created, as its uninstall entry names them
// (createdfolders.h), wide. Without the record (an installation made before
// it existed, or an entry that names another installation) only the
// installation's own folder counts as made by it.
struct CreatedFolders {
    wchar_t list[kCreatedFoldersSize];
    bool unknown; // the record is there but could not be read
};

static void readCreatedRecord(const wchar_t* folder, const wchar_t* ownPath, CreatedFolders* out) {
    out->unknown = false;
    wmemcpy(out->list, folder, wcslen(folder) + 1);
    wchar_t named[kPathSize];
    if (uninstallRecord(folder, ownPath, named) != kOurRecord) {
        return;
    }
    switch (readCreatedFoldersRecord(out->list)) {
    case kRecordMissing:
        wmemcpy(out->list, folder, wcslen(folder) + 1);
        return;
    case kRecordRead:
        return;
    default:
        out->unknown = true;
        return;
    }
}

// Whether the final path inner is outer's or lies inside it.
static bool finalPathHolds(const wchar_t* outer, const wchar_t* inner) {
    int len = (int)wcslen(outer);
    while (len > 0 && outer[len - 1] == L'\\') {
        len--;
    }
    return (int)wcslen(inner) >= len && CompareStringOrdinal(outer, len, inner, len, TRUE) == CSTR_EQUAL &&
           (inner[len] == L'\0' || inner[len] == L'\\');
}

// Where a recorded folder lies, as the file system resolves it, against the
// installation's own folder (ownFinal, its final path).
enum RecordedPlace { kOwnOrAbove, kElsewhere, kNotThere, kPlaceUnknown };

static RecordedPlace placeOf(const wchar_t* path, const wchar_t* ownFinal) {
    wchar_t finalPath[kPathSize];
    switch (finalPathOf(path, finalPath, kPathSize)) {
    case kNo:
        return kNotThere;
    case kYes:
        break;
    default:
        return kPlaceUnknown;
    }
    if (ownFinal[0] == L'\0') {
        return kPlaceUnknown;
    }
    return finalPathHolds(finalPath, ownFinal) ? kOwnOrAbove : kElsewhere;
}

// Keeps of the record only the installation's own folder and the folders
// above it, compared by their final paths while the installation's folder
// is there: the record is only text in the registry. The others stay, each
// named with why; a drive root is never removed and goes unnamed.
static void keepOwnAndAbove(const wchar_t* folder, CreatedFolders* created, RemovalOutcome* out) {
    if (created->unknown || created->list[0] == L'\0') {
        return;
    }
    wchar_t ownFinal[kPathSize];
    if (finalPathOf(folder, ownFinal, kPathSize) != kYes) {
        ownFinal[0] = L'\0';
    }
    static wchar_t kept[kCreatedFoldersSize];
    size_t used = 0;
    kept[0] = L'\0';
    const wchar_t* item = created->list;
    wchar_t path[kPathSize];
    while (*item) {
        const wchar_t* end = wcschr(item, (wchar_t)kCreatedFoldersSeparator);
        size_t len = end ? (size_t)(end - item) : wcslen(item);
        if (len > 0 && len < (size_t)kPathSize) {
            wmemcpy(path, item, len);
            path[len] = L'\0';
            switch (isDriveRoot(path) ? kNotThere : placeOf(path, ownFinal)) {
            case kOwnOrAbove:
                // Fits: kept holds a part of the list it is taken from.
                if (used > 0) {
                    kept[used++] = (wchar_t)kCreatedFoldersSeparator;
                }
                wmemcpy(kept + used, path, len + 1);
                used += len;
                break;
            case kElsewhere:
                addItem(&out->elsewhere, path);
                break;
            case kPlaceUnknown:
                addItem(&out->unexamined, path);
                break;
            default:
                break;
            }
        }
        item = end ? end + 1 : item + len;
    }
    wmemcpy(created->list, kept, used + 1);
}

static void readCreatedFolders(const wchar_t* folder, const wchar_t* ownPath, CreatedFolders* out,
                               RemovalOutcome* report) {
    readCreatedRecord(folder, ownPath, out);
    keepOwnAndAbove(folder, out, report);
}

// ---- counting ----

int countInstalledItems(const wchar_t* folder, const wchar_t* ownPath, wchar_t* otherFolder) {
    otherFolder[0] = L'\0';
    int n = 0;
    Programs p;
    if (programsIn(folder, &p)) {
        if (ownedForRemoving(p.viewer, kViewerProgram, ownPath) != kNotOurs) {
            n++;
        }
        if (!sameName(p.uninstaller, ownPath) && ownedForRemoving(p.uninstaller, kUninstallerProgram, ownPath) != kNotOurs) {
            n++;
        }
    }
    static Places places;
    lookUpPlaces(&places, nullptr);
    wchar_t link[kPathSize];
    for (const LinkPlace& place : kLinkPlaces) {
        if (linkPath(places, place, link) && pathExists(link, true) && linkIsOurs(link, folder, ownPath) == kYes) {
            n++;
        }
    }
    wchar_t named[kPathSize];
    for (int record = 0; record < 2; record++) {
        RecordState state = record == 0 ? uninstallRecord(folder, ownPath, named)
                                        : installDirRecord(folder, ownPath, named);
        if (state == kOurRecord || state == kUnknownRecord) {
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
    if (os.deleteFileW(path) && !pathExists(path, true)) {
        addItem(&out->removed, path);
    } else if (pathMayExist(path)) {
        addItem(&out->failed, path);
    }
}

// A file of ours is removed; one that may be ours, but could not be read to
// tell, is named as not examined; another stays and goes unnamed.
static void removeIfOurs(const wchar_t* path, Ownership ownership, RemovalOutcome* out) {
    if (ownership == kOurs) {
        removeFile(path, out);
    } else if (ownership == kCannotTell && pathMayExist(path)) {
        addItem(&out->unexamined, path);
    }
}

static void removeLinks(const Places& places, const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    wchar_t link[kPathSize];
    for (const LinkPlace& place : kLinkPlaces) {
        if (!linkPath(places, place, link) || !pathMayExist(link)) {
            continue;
        }
        switch (linkIsOurs(link, folder, ownPath)) {
        case kYes:
            removeFile(link, out);
            break;
        case kCannotTellAnswer:
            addItem(&out->unexamined, link);
            break;
        default:
            break;
        }
    }
}

// What became of a folder that may be removed.
enum FolderFate { kFolderGone, kFolderRemoved, kFolderStays };

// Removes folder when it is a real folder (no link to another), empty, and
// neither a drive root nor a known folder of the system; says in out what
// became of it, except for a folder that is not ours to touch.
static FolderFate removeFolderIfEmpty(const wchar_t* path, RemovalOutcome* out, wchar_t* finalPath) {
    finalPath[0] = L'\0';
    DWORD attributes = os.getFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME) {
            return kFolderGone;
        }
        addItem(&out->unexamined, path);
        return kFolderStays;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return kFolderStays; // a file, or a link to a folder: not what the installer made
    }
    Answer system = kCannotTellAnswer;
    switch (finalPathOf(path, finalPath, kPathSize)) {
    case kNo:
        return kFolderGone;
    case kYes:
        system = isSystemFolder(finalPath);
        break;
    default:
        break;
    }
    if (system == kYes) {
        return kFolderStays;
    }
    Answer empty = system == kNo ? folderIsEmpty(path) : kCannotTellAnswer;
    if (empty == kNo) {
        addItem(&out->kept, path);
        return kFolderStays;
    }
    if (empty != kYes) {
        addItem(&out->unexamined, path);
        return kFolderStays;
    }
    if (os.removeDirectoryW(path)) {
        addItem(&out->removed, path);
        return kFolderRemoved;
    }
    if (!pathMayExist(path)) {
        return kFolderGone;
    }
    addItem(&out->failed, path);
    return kFolderStays;
}

// The folders the installation created, innermost first. The first that
// stays ends the walk: the folders around it hold it.
static void removeCreatedFolders(const CreatedFolders& created, const wchar_t* folder, RemovalOutcome* out,
                                 wchar_t* stayed) {
    stayed[0] = L'\0';
    if (created.unknown) {
        if (pathMayExist(folder)) {
            addItem(&out->unexamined, folder);
        }
        return;
    }
    const wchar_t* item = created.list;
    wchar_t path[kPathSize];
    while (*item) {
        const wchar_t* end = wcschr(item, (wchar_t)kCreatedFoldersSeparator);
        size_t len = end ? (size_t)(end - item) : wcslen(item);
        if (len > 0 && len < (size_t)kPathSize) {
            wmemcpy(path, item, len);
            path[len] = L'\0';
            if (removeFolderIfEmpty(path, out, stayed) == kFolderStays) {
                return;
            }
        }
        item = end ? end + 1 : item + len;
    }
    stayed[0] = L'\0';
}

// True when inner, resolved, is outer or lies inside it; also when either
// cannot be resolved, so that the folder waits for the second step.
static bool holdsFolder(const wchar_t* outer, const wchar_t* inner) {
    wchar_t outerPath[kPathSize];
    wchar_t innerPath[kPathSize];
    if (finalPathOf(outer, outerPath, kPathSize) != kYes || finalPathOf(inner, innerPath, kPathSize) != kYes) {
        return true;
    }
    return finalPathHolds(outerPath, innerPath);
}

static const int kProgramsPlaces[] = {kCommonPrograms, kUserPrograms};

// The Start-menu folders of our name go when empty: in the first step,
// unless the installation lies in one (it is emptied in the second step
// only); those wait, marked in waiting.
static void removeStartMenuFoldersFirst(const Places& places, const wchar_t* installFolder, RemovalOutcome* out,
                                        bool* waiting) {
    wchar_t finalPath[kPathSize];
    for (int place : kProgramsPlaces) {
        waiting[place] = false;
        if (!places.known[place]) {
            continue;
        }
        if (installFolder[0] != L'\0' && holdsFolder(places.folder[place], installFolder)) {
            waiting[place] = true;
            continue;
        }
        removeFolderIfEmpty(places.folder[place], out, finalPath);
    }
}

// The Start-menu folders that waited; one that is the folder already looked
// at as the installation's is not looked at again.
static void removeStartMenuFoldersLast(const Places& places, const bool* waiting, const wchar_t* stayed,
                                       RemovalOutcome* out) {
    wchar_t finalPath[kPathSize];
    for (int place : kProgramsPlaces) {
        if (!places.known[place] || !waiting[place]) {
            continue;
        }
        const wchar_t* folder = places.folder[place];
        if (stayed[0] != L'\0' && finalPathOf(folder, finalPath, kPathSize) == kYes &&
            sameName(finalPath, stayed)) {
            continue;
        }
        removeFolderIfEmpty(folder, out, finalPath);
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
// content cannot be read stays, as one that could not be examined.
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
        addItem(&out->unexamined, name);
        return false;
    default:
        return false;
    }
}

// A record of another installation stays, named with the folder it belongs
// to; one that could not be told ours stays, named as not examined.
static bool keptForOthers(RecordState state, const wchar_t* named, const char* name, RemovalOutcome* out) {
    if (state == kUnknownRecord) {
        addItem(&out->unexamined, name);
        return true;
    }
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
        // The entry is ours with whatever it holds.
        report(deleteRegTree(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY), name, out);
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

// What the first step of a removal found out for the second: the record of
// the created folders goes with the entry in the first, and the folders
// follow in the second.
struct RemovalPlan {
    bool made;
    CreatedFolders created;
    Places places;
    bool waiting[kPlaceCount]; // Start-menu folders left for the second step
};
static RemovalPlan plan;

void removeAllButTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    memset(out, 0, sizeof *out);
    forgetKnownFolders();
    // The entry that names the created folders goes with the records: read
    // first, and judged while the installation's folder is there.
    readCreatedFolders(folder, ownPath, &plan.created, out);
    lookUpPlaces(&plan.places, &out->unexamined);
    plan.made = true;
    // Links are read before their targets go.
    removeLinks(plan.places, folder, ownPath, out);
    Programs p;
    if (programsIn(folder, &p)) {
        removeIfOurs(p.viewer, ownedForRemoving(p.viewer, kViewerProgram, ownPath), out);
    }
    removeRegistryRecords(folder, ownPath, out);
    removeStartMenuFoldersFirst(plan.places, folder, out, plan.waiting);
}

void removeTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    memset(out, 0, sizeof *out);
    if (!plan.made) {
        // Without a first step the records, if any, are still there to read.
        forgetKnownFolders();
        readCreatedFolders(folder, ownPath, &plan.created, out);
        lookUpPlaces(&plan.places, &out->unexamined);
        for (bool& waits : plan.waiting) {
            waits = true;
        }
    }
    plan.made = false;
    Programs p;
    if (programsIn(folder, &p) && !sameName(p.uninstaller, ownPath)) {
        removeIfOurs(p.uninstaller, ownedForRemoving(p.uninstaller, kUninstallerProgram, ownPath), out);
    }
    // Folders last, innermost first, each once.
    wchar_t stayed[kPathSize];
    removeCreatedFolders(plan.created, folder, out, stayed);
    removeStartMenuFoldersLast(plan.places, plan.waiting, stayed, out);
}

void addItems(ItemList* list, const ItemList& more) {
    const wchar_t* line = more.text;
    while (*line) {
        const wchar_t* end = wcschr(line, L'\n');
        size_t len = end ? (size_t)(end - line) : wcslen(line);
        wchar_t item[kItemListSize];
        wmemcpy(item, line, len); // a line of more, which has the same size
        item[len] = L'\0';
        addItem(list, item);
        line += len + (end ? 1 : 0);
    }
}

void addOutcome(RemovalOutcome* out, const RemovalOutcome& more) {
    addItems(&out->removed, more.removed);
    addItems(&out->failed, more.failed);
    addItems(&out->unexamined, more.unexamined);
    addItems(&out->kept, more.kept);
    addItems(&out->elsewhere, more.elsewhere);
}

// The record as read, and what reading it found to leave in place.
static CreatedFolders replacedCreated;
static RemovalOutcome replacedRead;

void readReplacedInstallation(const wchar_t* folder, const wchar_t* ownPath) {
    memset(&replacedRead, 0, sizeof replacedRead);
    forgetKnownFolders();
    readCreatedFolders(folder, ownPath, &replacedCreated, &replacedRead);
}

void removeReplacedInstallation(const wchar_t* folder, const wchar_t* ownPath, bool uninstallerOurs,
                                RemovalOutcome* out) {
    memset(out, 0, sizeof *out);
    addItems(&out->unexamined, replacedRead.unexamined);
    addItems(&out->elsewhere, replacedRead.elsewhere);
    forgetKnownFolders();
    static Places places;
    lookUpPlaces(&places, nullptr); // a Start menu or desktop not found holds no link to look at
    removeLinks(places, folder, ownPath, out);
    Programs p;
    if (programsIn(folder, &p)) {
        removeIfOurs(p.viewer, ownedForRemoving(p.viewer, kViewerProgram, ownPath), out);
        removeIfOurs(p.uninstaller, uninstallerOurs ? kOurs : ownedForRemoving(p.uninstaller, kUninstallerProgram, ownPath), out);
    }
    wchar_t stayed[kPathSize];
    removeCreatedFolders(replacedCreated, folder, out, stayed);
    bool waiting[kPlaceCount];
    removeStartMenuFoldersFirst(places, folder, out, waiting);
    removeStartMenuFoldersLast(places, waiting, stayed, out);
}

const wchar_t* plannedFolders(bool* unreadable) {
    *unreadable = plan.made && plan.created.unknown;
    return plan.made ? plan.created.list : L"";
}
