#include <string.h>

#include "oscalls.h"
#include "regtext.h"

// The key is made or opened for this value alone.
static int writeRegValue(HKEY root, const char* subKey, const char* name, DWORD type, const BYTE* data, DWORD bytes) {
    HKEY key;
    // Creates the key and any missing keys above it, or opens it.
    if (os.regCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return kRegKeyFailed;
    }
    LONG rc = os.regSetValueEx(key, name, 0, type, data, bytes);
    os.regCloseKey(key);
    return rc == ERROR_SUCCESS ? kRegWritten : kRegValueFailed;
}

int writeRegText(HKEY root, const char* subKey, const char* name, const char* text) {
    return writeRegValue(root, subKey, name, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
}

int writeRegNumber(HKEY root, const char* subKey, const char* name, DWORD number) {
    return writeRegValue(root, subKey, name, REG_DWORD, (const BYTE*)&number, sizeof number);
}
