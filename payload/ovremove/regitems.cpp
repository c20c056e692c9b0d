/*
 * Wraps the registry calls in os and turns their error codes into small answers. Each function
 * that opens a key closes it before judging the result, so no handle outlives the call.
 * ERROR_FILE_NOT_FOUND alone counts as missing where the answer has more than two values, while
 * the two existence checks turn every failure into false.
 */
#include "regitems.h"

#include "oscalls.h"

static bool openKey(HKEY root, const char* key, REGSAM access, HKEY* out) {
    return os.regOpenKeyEx(root, key, 0, access, out) == ERROR_SUCCESS;
}

bool regKeyExists(HKEY root, const char* key) {
    HKEY h;
    if (!openKey(root, key, KEY_QUERY_VALUE, &h)) {
        return false;
    }
    os.regCloseKey(h);
    return true;
}

bool regValueExists(HKEY root, const char* key, const char* name) {
    HKEY h;
    if (!openKey(root, key, KEY_QUERY_VALUE, &h)) {
        return false;
    }
    // Without buffers the query only tests presence, so a value of any type counts.
    LONG rc = os.regQueryValueEx(h, name, nullptr, nullptr, nullptr, nullptr);
    os.regCloseKey(h);
    return rc == ERROR_SUCCESS;
}

RegTextRead readRegTextValue(HKEY root, const char* key, const char* name, char* out, int size) {
    if (size <= 0) {
        return kRegTextUnknown;
    }
    out[0] = '\0';
    HKEY h;
    LONG rc = os.regOpenKeyEx(root, key, 0, KEY_QUERY_VALUE, &h);
    if (rc != ERROR_SUCCESS) {
        return rc == ERROR_FILE_NOT_FOUND ? kRegTextMissing : kRegTextUnknown;
    }
    DWORD type = 0;
    DWORD bytes = (DWORD)(size - 1); // room for a terminator the data may lack
    rc = os.regQueryValueEx(h, name, nullptr, &type, (BYTE*)out, &bytes);
    os.regCloseKey(h);
    if (rc == ERROR_FILE_NOT_FOUND) {
        return kRegTextMissing;
    }
    // Text that does not fit is refused, not cut: with size 4096, at most 4095 bytes are accepted.
    if (rc != ERROR_SUCCESS || type != REG_SZ || bytes > (DWORD)(size - 1)) {
        out[0] = '\0';
        return kRegTextUnknown;
    }
    // "abc" stored with its terminator gives bytes 4, without it 3; either way the text ends
    // inside out.
    out[bytes] = '\0';
    return kRegTextRead;
}

RegKeyContent regKeyContent(HKEY root, const char* key) {
    HKEY h;
    LONG rc = os.regOpenKeyEx(root, key, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &h);
    if (rc == ERROR_FILE_NOT_FOUND) {
        return kRegKeyMissing;
    }
    if (rc != ERROR_SUCCESS) {
        return kRegKeyUnknown;
    }
    DWORD subKeys = 0;
    DWORD values = 0;
    rc = os.regQueryInfoKey(h, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr);
    os.regCloseKey(h);
    if (rc != ERROR_SUCCESS) {
        return kRegKeyUnknown;
    }
    return subKeys == 0 && values == 0 ? kRegKeyEmpty : kRegKeyHolds;
}

static RegDeletion deletion(LONG rc) {
    if (rc == ERROR_SUCCESS) {
        return kRegDeleted;
    }
    return rc == ERROR_FILE_NOT_FOUND ? kRegNotThere : kRegStays;
}

RegDeletion deleteRegValue(HKEY root, const char* key, const char* name) {
    HKEY h;
    LONG rc = os.regOpenKeyEx(root, key, 0, KEY_SET_VALUE, &h);
    if (rc != ERROR_SUCCESS) {
        // A missing key means the value is missing too, so this gives kRegNotThere; denied access
        // gives kRegStays.
        return deletion(rc);
    }
    rc = os.regDeleteValue(h, name);
    os.regCloseKey(h);
    return deletion(rc);
}

RegDeletion deleteRegKey(HKEY root, const char* key) {
    // The system refuses a key with subkeys but deletes one with values, so callers check
    // regKeyContent first.
    return deletion(os.regDeleteKey(root, key));
}

RegDeletion deleteRegTree(HKEY root, const char* key) {
    // After a failure part way, kRegStays is returned although some content may be gone.
    return deletion(os.regDeleteTree(root, key));
}
