// A record's text as the uninstaller takes it: stored in the system's code
// page, read whole and made wide letter by letter, so that a two-byte letter
// whose second byte is that of '\' stays whole.
#pragma once

#include <windows.h>

// The REG_SZ value into out (kPathSize wide characters); "" when it is
// missing, unreadable or not text of the code page.
void readRecordText(HKEY root, const char* key, const char* value, wchar_t* out);
