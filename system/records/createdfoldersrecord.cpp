// The record of the created folders in the registry, and its wide items.
#include <windows.h>
#include <wchar.h>

#include "createdfolders.h"
#include "oscalls.h"
#include "productnames.h"
#include "regtext.h"

void readCreatedFoldersText(char* out, int size) {
    readRegText(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, OV_CREATED_FOLDERS_VALUE, out, size);
}

CreatedFoldersRead readCreatedFoldersRecord(wchar_t* out) {
    out[0] = L'\0';
    static char text[kCreatedFoldersSize];
    switch (readRegText(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, OV_CREATED_FOLDERS_VALUE, text, sizeof text)) {
    case kRegTextMissing:
        return kRecordMissing;
    case kRegTextRead:
        if (text[0] == '\0') {
            return kRecordRead;
        }
        if (os.multiByteToWideChar(CP_ACP, 0, text, -1, out, kCreatedFoldersSize) > 0) {
            return kRecordRead;
        }
        break;
    default:
        break;
    }
    out[0] = L'\0';
    return kRecordUnreadable;
}

size_t createdFolderLength(const wchar_t* item) {
    const wchar_t* end = wcschr(item, (wchar_t)kCreatedFoldersSeparator);
    return end ? (size_t)(end - item) : wcslen(item);
}

const wchar_t* nextCreatedFolder(const wchar_t* item, size_t len) {
    return item[len] == (wchar_t)kCreatedFoldersSeparator ? item + len + 1 : item + len;
}
