// The installer's rule (ownership.h).
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "mappedfile.h"
#include "oscalls.h"
#include "ownership.h"
#include "productnames.h"
#include "versionstamp.h"

// The start of what this installer carries, as an earlier installation that
// ran out of room (and could not delete it) left it behind.
static bool isStartOf(const MappedFile& file, const unsigned char* carried, int carriedSize) {
    return file.size <= carriedSize && (file.size == 0 || memcmp(file.bytes, carried, (size_t)file.size) == 0);
}

// The product name in the uninstaller's version information, in any of the
// languages it lists.
static Ownership byVersionInformation(const char* path) {
    DWORD ignored = 0;
    DWORD size = os.getFileVersionInfoSize(path, &ignored);
    if (size == 0) {
        // No version block, or no program at all: not this product's. Only
        // a file that could not be read may still be.
        DWORD error = GetLastError();
        bool unread = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                      error == ERROR_LOCK_VIOLATION || error == ERROR_NOT_ENOUGH_MEMORY ||
                      error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return unread ? kCannotTell : kNotOurs;
    }
    auto query = reinterpret_cast<decltype(&VerQueryValueA)>(reinterpret_cast<void*>(versionDllProc("VerQueryValueA")));
    void* block = os.localAlloc(LMEM_FIXED, size);
    if (!block || !query || !os.getFileVersionInfo(path, 0, size, block)) {
        LocalFree(block);
        return kCannotTell;
    }
    Ownership owner = kNotOurs;
    const WORD* languages = nullptr;
    UINT bytes = 0;
    if (query(block, "\\VarFileInfo\\Translation", (void**)&languages, &bytes)) {
        UINT count = bytes / (2 * sizeof(WORD));
        for (UINT i = 0; i < count; i++) {
            char key[64];
            snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\ProductName", languages[2 * i],
                     languages[2 * i + 1]);
            const char* name = nullptr;
            UINT nameLength = 0;
            if (query(block, key, (void**)&name, &nameLength) && name && strcmp(name, OV_PRODUCT_NAME) == 0) {
                owner = kOurs;
                break;
            }
        }
    }
    LocalFree(block);
    return owner;
}

Ownership ownedForReplacing(const char* path, OurProgram program, const unsigned char* carried, int carriedSize) {
    if (program == kUninstallerProgram && !carried) {
        return byVersionInformation(path);
    }
    MappedFile file(path);
    if (!file.readable()) {
        return kCannotTell;
    }
    if (carried && isStartOf(file, carried, carriedSize)) {
        return kOurs;
    }
    if (program == kViewerProgram) {
        return file.size > 0 && holdsProductStamp(file.bytes, file.size) ? kOurs : kNotOurs;
    }
    return byVersionInformation(path);
}
