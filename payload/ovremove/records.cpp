/*
 * Reads the registry records and decides whose they are by the folders they name. Both record
 * checks pass those folders to recordOwner, and readCreatedRecord trusts the list of created
 * folders only when uninstallRecord says kOurRecord. Nothing here changes the registry.
 */
#include "records.h"

#include <windows.h>

#include "folderid.h"
#include "installedfolder.h"
#include "ownership.h"
#include "uninstallentry.h"

// Whom a record naming recordFolder belongs to: us when it names our folder
// or a folder that no longer holds the product, else the installation there.
static RecordState recordOwner(const wchar_t* recordFolder, const wchar_t* folder, const wchar_t* ownPath) {
    // A record that names no folder points to no other installation, so it counts as ours.
    if (recordFolder[0] == L'\0') {
        return kOurRecord;
    }
    Answer same = sameFolder(recordFolder, folder);
    if (same == kYes || !holdsInstallation(recordFolder, ownPath)) {
        return kOurRecord;
    }
    return same == kNo ? kOthersRecord : kUnknownRecord;
}

RecordState installDirRecord(const wchar_t* folder, const wchar_t* ownPath, wchar_t* named) {
    if (!hasInstallDirRecord()) {
        named[0] = L'\0';
        return kNoRecord;
    }
    readInstallDirFolder(named);
    return recordOwner(named, folder, ownPath);
}

RecordState uninstallRecord(const wchar_t* folder, const wchar_t* ownPath, wchar_t* named) {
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
    // The stronger doubt wins: kOurRecord by the uninstaller and kUnknownRecord by the location
    // give kUnknownRecord, and so does the reverse.
    return byLocation == kUnknownRecord ? kUnknownRecord : state;
}

void readCreatedRecord(const wchar_t* folder, const wchar_t* ownPath, CreatedFolders* out) {
    out->unknown = false;
    // The list starts as the installation's own folder, which is the answer for each early return
    // below.
    wmemcpy(out->list, folder, wcslen(folder) + 1);
    wchar_t named[kPathSize];
    if (uninstallRecord(folder, ownPath, named) != kOurRecord) {
        return;
    }
    switch (readCreatedFoldersRecord(out->list)) {
    case kRecordMissing:
        // The list was handed to the read as its buffer, so the folder is written again.
        wmemcpy(out->list, folder, wcslen(folder) + 1);
        return;
    case kRecordRead:
        return;
    default:
        out->unknown = true;
        return;
    }
}
