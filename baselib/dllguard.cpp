#include "dllguard.h"

#include <windows.h>

// Looked up at run time, so that older systems without the call still start.
void loadDllsFromSystemFolderOnly() {
    typedef BOOL(WINAPI * SetDirsFn)(DWORD);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (!kernel) {
        return;
    }
    SetDirsFn setDirs = reinterpret_cast<SetDirsFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDirs) {
        setDirs(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
}
