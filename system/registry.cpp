#include <string.h>

#include "installtool.h"
#include "oscalls.h"

int InstallTool::writeRegString(HKEY root, const char* subKey, const char* valueName, const char* text) {
    HKEY key;
    // Creates the key and any missing keys above it, or opens it.
    if (os.regCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return kRegKeyFailed;
    }
    // The terminating zero is stored too.
    DWORD bytes = (DWORD)strlen(text) + 1;
    LONG rc = os.regSetValueEx(key, valueName, 0, REG_SZ, (const BYTE*)text, bytes);
    os.regCloseKey(key);
    return rc == ERROR_SUCCESS ? kToolOk : kRegValueFailed;
}
