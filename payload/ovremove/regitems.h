// Reading and deleting the registry records an installation leaves.
#pragma once

#include <windows.h>

bool regKeyExists(HKEY root, const char* key);
bool regValueExists(HKEY root, const char* key, const char* name);

// The REG_SZ value as text; false (out empty) when it is missing, of another
// type, or does not fit into size bytes with its terminator.
bool readRegText(HKEY root, const char* key, const char* name, char* out, int size);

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
