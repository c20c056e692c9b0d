#include "records.h"

#include <windows.h>

#include "folderid.h"
#include "oscalls.h"
#include "ownership.h"
#include "pathutil.h"
#include "regitems.h"
#include "widetext.h"

static const wchar_t kCreatedSeparator = OV_CREATED_FOLDERS_SEPARATOR;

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

static void recordText(HKEY root, const char* key, const char* value, wchar_t* out) {
    char text[kNarrowPathSize];
    out[0] = L'\0';
    if (readRegText(root, key, value, text, sizeof text) &&
        os.multiByteToWideChar(CP_ACP, 0, text, -1, out, kPathSize) <= 0) {
        out[0] = L'\0';
    }
}

RecordState installDirRecord(const wchar_t* folder, const wchar_t* ownPath, wchar_t* named) {
    if (!regValueExists(HKEY_CURRENT_USER, OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE)) {
        named[0] = L'\0';
        return kNoRecord;
    }
    recordText(HKEY_CURRENT_USER, OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE, named);
    stripTrailingBackslashes(named);
    return recordOwner(named, folder, ownPath);
}

RecordState uninstallRecord(const wchar_t* folder, const wchar_t* ownPath, wchar_t* named) {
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
    RecordState byLocation = recordOwner(location, folder, ownPath);
    if (byLocation == kOthersRecord) {
        wmemcpy(named, location, wcslen(location) + 1);
        return kOthersRecord;
    }
    return byLocation == kUnknownRecord ? kUnknownRecord : state;
}

// The record as text in the code page; the conversion takes it letter by
// letter, so that a two-byte letter whose second byte is that of '\' or '|'
// stays whole, and it is split only once it is wide.
void readCreatedRecord(const wchar_t* folder, const wchar_t* ownPath, CreatedFolders* out) {
    out->unknown = false;
    wmemcpy(out->list, folder, wcslen(folder) + 1);
    wchar_t named[kPathSize];
    if (uninstallRecord(folder, ownPath, named) != kOurRecord) {
        return;
    }
    static char text[OV_CREATED_FOLDERS_SIZE];
    switch (readRegTextValue(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, OV_CREATED_FOLDERS_VALUE, text, sizeof text)) {
    case kRegTextMissing:
        return;
    case kRegTextRead:
        if (text[0] == '\0') {
            out->list[0] = L'\0';
            return;
        }
        if (os.multiByteToWideChar(CP_ACP, 0, text, -1, out->list, kCreatedFoldersSize) > 0) {
            return;
        }
        break;
    default:
        break;
    }
    out->list[0] = L'\0';
    out->unknown = true;
}

bool nextCreatedFolder(const wchar_t** cursor, wchar_t* path) {
    const wchar_t* item = *cursor;
    while (*item) {
        const wchar_t* end = wcschr(item, kCreatedSeparator);
        size_t len = end ? (size_t)(end - item) : wcslen(item);
        *cursor = end ? end + 1 : item + len;
        if (len > 0 && len < (size_t)kPathSize) {
            wmemcpy(path, item, len);
            path[len] = L'\0';
            return true;
        }
        item = *cursor;
    }
    path[0] = L'\0';
    return false;
}

bool addCreatedFolder(wchar_t* list, const wchar_t* path) {
    size_t used = wcslen(list);
    size_t len = wcslen(path);
    size_t sep = used > 0 ? 1 : 0;
    if (used + sep + len + 1 > (size_t)kCreatedFoldersSize) {
        return false;
    }
    if (sep) {
        list[used++] = kCreatedSeparator;
    }
    wmemcpy(list + used, path, len + 1);
    return true;
}
