// The record of the created folders in the registry, and its wide items.
#include <windows.h>
#include <wchar.h>

#include "createdfolders.h"
#include "oscalls.h"
#include "pathsize.h"
#include "recordnames.h"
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

bool nextCreatedFolder(const wchar_t** cursor, wchar_t* path) {
    const wchar_t* item = *cursor;
    while (*item) {
        const wchar_t* end = wcschr(item, (wchar_t)kCreatedFoldersSeparator);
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
        list[used++] = (wchar_t)kCreatedFoldersSeparator;
    }
    wmemcpy(list + used, path, len + 1);
    return true;
}
