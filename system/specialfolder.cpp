#include "installtool.h"
#include "oscalls.h"

int InstallTool::getSpecialFolder(int csidl, char* out, int capacity) {
    if (capacity >= 1) {
        out[0] = '\0';
    }
    // SHGetPathFromIDListA writes up to MAX_PATH characters.
    if (capacity < MAX_PATH) {
        return kFolderCapacity;
    }
    LPITEMIDLIST items = nullptr;
    if (os.shGetSpecialFolderLocation(nullptr, csidl, &items) != S_OK) {
        return kFolderNotLocated;
    }
    int rc = kToolOk;
    if (!os.shGetPathFromIDList(items, out)) {
        out[0] = '\0';
        rc = kFolderNoPath;
    }
    IMalloc* shellMalloc = nullptr;
    if (os.shGetMalloc(&shellMalloc) != S_OK) {
        // Without the shell's allocator the item list cannot be given back.
        return rc != kToolOk ? rc : kFolderNoAllocator;
    }
    shellMalloc->Free(items);
    shellMalloc->Release();
    return rc;
}

const char* InstallTool::getProgramFilesDir(char* out, int capacity) {
    char* target = out;
    if (!target) {
        target = programFilesDir;
        capacity = (int)sizeof programFilesDir;
    }
    if (capacity >= 1) {
        target[0] = '\0';
    }
    // An empty text is the only sign of failure the callers need.
    getSpecialFolder(CSIDL_PROGRAM_FILES, target, capacity);
    return target;
}

bool InstallTool::hasProgramFilesDir() {
    // A buffer of our own, so that programFilesDir keeps what it holds.
    char path[512];
    getProgramFilesDir(path, (int)sizeof path);
    return path[0] != '\0';
}
