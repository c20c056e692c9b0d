#include <string.h>

#include "installtool.h"
#include "oscalls.h"

// Sets one value; the key is made or opened for this value alone.
static int writeRegValue(HKEY root, const char* subKey, const char* valueName, DWORD type, const BYTE* data,
                         DWORD bytes) {
    HKEY key;
    // Creates the key and any missing keys above it, or opens it.
    if (os.regCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return kRegKeyFailed;
    }
    LONG rc = os.regSetValueEx(key, valueName, 0, type, data, bytes);
    os.regCloseKey(key);
    return rc == ERROR_SUCCESS ? kToolOk : kRegValueFailed;
}

int InstallTool::writeRegString(HKEY root, const char* subKey, const char* valueName, const char* text) {
    // The terminating zero is stored too.
    return writeRegValue(root, subKey, valueName, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
}

int InstallTool::writeRegDword(HKEY root, const char* subKey, const char* valueName, DWORD number) {
    return writeRegValue(root, subKey, valueName, REG_DWORD, (const BYTE*)&number, sizeof number);
}
