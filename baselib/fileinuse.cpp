#include "fileinuse.h"

#include <windows.h>

#include "oscalls.h"

// Write access is asked for, nothing is written; every kind of sharing is
// granted, so that only a holder that denies writing stands in the way.
static const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

static bool heldByAnother(HANDLE h) {
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    DWORD err = GetLastError();
    return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION;
}

bool fileInUse(const char* path) {
    return heldByAnother(
        os.createFile(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool fileInUse(const wchar_t* path) {
    return heldByAnother(
        os.createFileW(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}
