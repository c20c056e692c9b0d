#include "fileinuse.h"

#include <windows.h>

#include "oscalls.h"

bool fileInUse(const char* path) {
    // Write access is asked for, nothing is written; every kind of sharing is
    // granted, so that only a holder that denies writing stands in the way.
    HANDLE h = os.createFile(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    DWORD err = GetLastError();
    return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION;
}
