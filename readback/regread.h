// Reading back a text value that the installer wrote earlier.
#pragma once

#include <windows.h>

// The REG_SZ value name of root\subKey into out (capacity bytes); false, with
// out empty, when it is missing, of another type or longer than out.
bool readRegText(HKEY root, const char* subKey, const char* name, char* out, int capacity);
