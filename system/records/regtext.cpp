#include "regtext.h"

#include "oscalls.h"

RegTextRead readRegText(HKEY root, const char* subKey, const char* name, char* out, int size) {
    if (size <= 0) {
        return kRegTextUnknown;
    }
    out[0] = '\0';
    HKEY key;
    LONG rc = os.regOpenKeyEx(root, subKey, 0, KEY_QUERY_VALUE, &key);
    if (rc != ERROR_SUCCESS) {
        return rc == ERROR_FILE_NOT_FOUND ? kRegTextMissing : kRegTextUnknown;
    }
    DWORD type = 0;
    DWORD bytes = (DWORD)(size - 1); // room for a terminator the data may lack
    rc = os.regQueryValueEx(key, name, nullptr, &type, (BYTE*)out, &bytes);
    os.regCloseKey(key);
    if (rc == ERROR_FILE_NOT_FOUND) {
        out[0] = '\0';
        return kRegTextMissing;
    }
    if (rc != ERROR_SUCCESS || type != REG_SZ || bytes > (DWORD)(size - 1)) {
        out[0] = '\0';
        return kRegTextUnknown;
    }
    out[bytes] = '\0';
    return kRegTextRead;
}

bool regKeyExists(HKEY root, const char* key) {
    HKEY h;
    if (os.regOpenKeyEx(root, key, 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) {
        return false;
    }
    os.regCloseKey(h);
    return true;
}

bool regValueExists(HKEY root, const char* key, const char* name) {
    HKEY h;
    if (os.regOpenKeyEx(root, key, 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) {
        return false;
    }
    LONG rc = os.regQueryValueEx(h, name, nullptr, nullptr, nullptr, nullptr);
    os.regCloseKey(h);
    return rc == ERROR_SUCCESS;
}
