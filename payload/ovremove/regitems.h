// Looking into and deleting the registry records an installation leaves.
#pragma once

#include <windows.h>

enum RegKeyContent {
    kRegKeyMissing,
    kRegKeyEmpty, // neither values nor subkeys
    kRegKeyHolds,
    kRegKeyUnknown, // the system could not tell
};
RegKeyContent regKeyContent(HKEY root, const char* key);

// What a deletion did. An item that was not there is no failure; one whose
// deletion failed for any other reason is taken to be still there.
enum RegDeletion {
    kRegDeleted,
    kRegNotThere,
    kRegStays,
};
RegDeletion deleteRegValue(HKEY root, const char* key, const char* name);
RegDeletion deleteRegKey(HKEY root, const char* key);
// The key with everything it holds: values and subkeys.
RegDeletion deleteRegTree(HKEY root, const char* key);
