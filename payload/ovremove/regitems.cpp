/*
 * Wraps the registry calls so that callers get an enum instead of an error code. The deletions
 * share deletion(), which keeps an item that was already missing apart from one that could not be
 * deleted.
 */
#include "regitems.h"

#include "oscalls.h"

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
    // One value or one subkey is enough for kRegKeyHolds.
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
        // A missing key means the value is missing too, so this gives kRegNotThere, not a failure.
        return deletion(rc);
    }
    rc = os.regDeleteValue(h, name);
    os.regCloseKey(h);
    return deletion(rc);
}

// Windows refuses to delete a key with subkeys but takes its values along without asking, so check
// with regKeyContent first.
RegDeletion deleteRegKey(HKEY root, const char* key) {
    return deletion(os.regDeleteKey(root, key));
}

RegDeletion deleteRegTree(HKEY root, const char* key) {
    return deletion(os.regDeleteTree(root, key));
}
