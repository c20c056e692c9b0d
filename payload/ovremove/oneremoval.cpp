#include "oneremoval.h"

#include <windows.h>

#include "oscalls.h"
#include "productnames.h"

static const wchar_t kMarkName[] = OV_WIDE(OV_REMOVAL_MUTEX);

bool claimRemoval() {
    HANDLE mark = os.createMutexW(nullptr, FALSE, kMarkName);
    if (!mark) {
        // A mark that exists but may not be opened is another's; without
        // any, the removal goes on as it would have before.
        return GetLastError() != ERROR_ACCESS_DENIED;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mark);
        return false;
    }
    return true; // held until the process ends
}

void joinRemoval() {
    os.createMutexW(nullptr, FALSE, kMarkName); // held until the process ends
}
