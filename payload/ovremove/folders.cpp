/*
 * Narrows the recorded list of created folders to the installation's own folder and those above
 * it, then removes them outwards until one stays. readCreatedFolders has to run while the
 * installation's folder still exists, because its final path is what the entries are compared
 * with; removeCreatedFolders later walks the list it left. A check that cannot be answered counts
 * against removal.
 */
#include "folders.h"

#include <windows.h>

#include "folderid.h"
#include "oscalls.h"
#include "pathexists.h"
#include "pathutil.h"

// Whether the final path inner is outer's or lies inside it.
static bool finalPathHolds(const wchar_t* outer, const wchar_t* inner) {
    int len = (int)wcslen(outer);
    while (len > 0 && outer[len - 1] == L'\\') {
        len--;
    }
    // The length test comes first, so that inner[len] stays within the string. The character after
    // the prefix must end a name: with outer C:\App (6 characters), C:\App\Bin passes and C:\Apple
    // fails on its "l".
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
    // Tested after the lookup, so that a recorded folder that is gone still counts as kNotThere
    // and is not listed as unexamined.
    if (ownFinal[0] == L'\0') {
        return kPlaceUnknown;
    }
    // The recorded folder is the outer one here, so a folder inside the installation's own comes
    // out as kElsewhere.
    return finalPathHolds(finalPath, ownFinal) ? kOwnOrAbove : kElsewhere;
}

static void keepOwnAndAbove(const wchar_t* folder, CreatedFolders* created, RemovalOutcome* out) {
    if (created->unknown || created->list[0] == L'\0') {
        return;
    }
    wchar_t ownFinal[kPathSize];
    if (finalPathOf(folder, ownFinal, kPathSize) != kYes) {
        // With no path to compare, placeOf accepts no entry, and the list ends up empty.
        ownFinal[0] = L'\0';
    }
    static wchar_t kept[kCreatedFoldersSize];
    kept[0] = L'\0';
    const wchar_t* cursor = created->list;
    wchar_t path[kPathSize];
    while (nextCreatedFolder(&cursor, path)) {
        switch (isDriveRoot(path) ? kNotThere : placeOf(path, ownFinal)) {
        case kOwnOrAbove:
            addCreatedFolder(kept, path); // fits: kept holds a part of the list it is taken from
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
    wmemcpy(created->list, kept, wcslen(kept) + 1);
}

void readCreatedFolders(const wchar_t* folder, const wchar_t* ownPath, CreatedFolders* out, RemovalOutcome* report) {
    readCreatedRecord(folder, ownPath, out);
    keepOwnAndAbove(folder, out, report);
}

FolderFate removeFolderIfEmpty(const wchar_t* path, RemovalOutcome* out, wchar_t* finalPath) {
    finalPath[0] = L'\0';
    DWORD attributes = os.getFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD err = GetLastError();
        // Only these errors show that nothing is there; after another one, such as access denied,
        // the folder may exist.
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME) {
            return kFolderGone;
        }
        addItem(&out->unexamined, path);
        return kFolderStays;
    }
    // The attributes are those of a link itself, so this must precede finalPathOf, which follows
    // links.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return kFolderStays; // a file, or a link to a folder: not what the installer made
    }
    // Stays undecided when the final path cannot be resolved, which skips the emptiness check and
    // lists the folder as unexamined.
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
    // RemoveDirectoryW refuses a folder that is not empty, so a file added since the check above
    // is not lost with it.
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

void removeCreatedFolders(const CreatedFolders& created, const wchar_t* folder, RemovalOutcome* out, wchar_t* stayed) {
    stayed[0] = L'\0';
    if (created.unknown) {
        if (pathMayExist(folder)) {
            addItem(&out->unexamined, folder);
        }
        return;
    }
    const wchar_t* cursor = created.list;
    wchar_t path[kPathSize];
    while (nextCreatedFolder(&cursor, path)) {
        if (removeFolderIfEmpty(path, out, stayed) == kFolderStays) {
            return;
        }
    }
    // removeFolderIfEmpty fills stayed for folders it removes too, so the last one's path is
    // cleared after a full walk.
    stayed[0] = L'\0';
}

bool holdsFolder(const wchar_t* outer, const wchar_t* inner) {
    wchar_t outerPath[kPathSize];
    wchar_t innerPath[kPathSize];
    if (finalPathOf(outer, outerPath, kPathSize) != kYes || finalPathOf(inner, innerPath, kPathSize) != kYes) {
        return true;
    }
    return finalPathHolds(outerPath, innerPath);
}
