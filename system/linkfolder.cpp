#include "linkfolder.h"

#include "oscalls.h"

void freeShellItem(IMalloc* alloc, LPITEMIDLIST item) {
    if (!item) {
        return;
    }
    if (alloc) {
        alloc->Free(item);
    } else {
        CoTaskMemFree(item);
    }
}

bool linkFolderPath(int csidl, WCHAR* out, int capacity) {
    if (capacity < MAX_PATH) {
        if (capacity > 0) {
            out[0] = L'\0';
        }
        return false;
    }
    out[0] = L'\0';
    // The path as the system keeps it: an item list would be parsed from it,
    // folder by folder, only to be turned back into the same path.
    if (os.shGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, out) != S_OK || out[0] == L'\0') {
        out[0] = L'\0';
        return false;
    }
    return true;
}
