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
    LPITEMIDLIST folder = nullptr;
    if (os.shGetSpecialFolderLocation(nullptr, csidl, &folder) != S_OK || !folder) {
        return false;
    }
    bool hasPath = os.shGetPathFromIDListW(folder, out) && out[0] != L'\0';
    if (!hasPath) {
        out[0] = L'\0';
    }
    IMalloc* alloc = nullptr;
    if (os.shGetMalloc(&alloc) != S_OK) {
        alloc = nullptr;
    }
    freeShellItem(alloc, folder);
    if (alloc) {
        alloc->Release();
    }
    return hasPath;
}
