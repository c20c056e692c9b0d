#include "dllguard.h"

#include <windows.h>

const char kDllGuardCaption[] = "Orvel View Demo";
const char kDllGuardMissingText[] =
    "This program needs the Windows update KB2533623, which lets programs load system DLLs from the system "
    "folder only. Without it, a DLL put beside this program could run in its place.\n\nPlease install the update "
    "(Windows Update, or the Microsoft Download Center) and start the program again.";

const char* dllGuardCall = "SetDefaultDllDirectories";

// Looked up at run time, so that older systems without the call still start
// far enough to say what they lack.
bool loadDllsFromSystemFolderOnly() {
    typedef BOOL(WINAPI * SetDirsFn)(DWORD);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (!kernel) {
        return false;
    }
    SetDirsFn setDirs =
        reinterpret_cast<SetDirsFn>(reinterpret_cast<void*>(GetProcAddress(kernel, dllGuardCall)));
    return setDirs && setDirs(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
