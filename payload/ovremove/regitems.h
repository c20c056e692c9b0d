// Reading and deleting the registry records an installation leaves.
#pragma once

#include <windows.h>

bool regKeyExists(HKEY root, const char* key);
bool regValueExists(HKEY root, const char* key, const char* name);

// The REG_SZ value as text; false (out empty) when it is missing, of another
// type, or does not fit into size bytes with its terminator.
bool readRegText(HKEY root, const char* key, const char* name, char* out, int size);

// True when the key is there and holds neither values nor subkeys.
bool regKeyIsEmpty(HKEY root, const char* key);

bool deleteRegValue(HKEY root, const char* key, const char* name);
bool deleteRegKey(HKEY root, const char* key);
