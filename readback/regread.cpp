/*
 * Reads one registry string in a single query, with no second try for a longer value.
 */
#include "regread.h"

#include "oscalls.h"

bool readRegText(HKEY root, const char* subKey, const char* name, char* out, int capacity) {
    if (capacity <= 0) {
        return false;
    }
    out[0] = '\0';
    HKEY key;
    if (os.regOpenKeyEx(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD type = 0;
    DWORD bytes = (DWORD)(capacity - 1); // room for a terminator the data may lack
    LONG rc = os.regQueryValueEx(key, name, nullptr, &type, (BYTE*)out, &bytes);
    os.regCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ || bytes > (DWORD)(capacity - 1)) {
        out[0] = '\0';
        return false;
    }
    // With a capacity of 100, bytes is at most 99, so the terminator stays inside out.
    out[bytes] = '\0';
    return true;
}
