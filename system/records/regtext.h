// The registry as the records use it: text and number values that the
// installer writes and both programs read back.
#pragma once

#include <windows.h>

// A text value read, with what became of the attempt: missing (the key or
// the value is not there), or unknown (there, but of another type, longer
// than the buffer, or the system would not say).
enum RegTextRead { kRegTextRead, kRegTextMissing, kRegTextUnknown };

// The REG_SZ value name of root\subKey into out (size bytes), terminated
// even when the stored text lacks its terminator; out is empty unless read.
RegTextRead readRegText(HKEY root, const char* subKey, const char* name, char* out, int size);

bool regKeyExists(HKEY root, const char* key);
bool regValueExists(HKEY root, const char* key, const char* name);

// Result codes of a write.
const int kRegWritten = 0;
const int kRegKeyFailed = 10;   // key neither created nor opened
const int kRegValueFailed = 11; // value not set

// Sets one value of root\subKey, made with any missing keys above it. A text
// is stored with its terminator.
int writeRegText(HKEY root, const char* subKey, const char* name, const char* text);
int writeRegNumber(HKEY root, const char* subKey, const char* name, DWORD number);
