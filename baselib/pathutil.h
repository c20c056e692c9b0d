// Small text and path helpers of the base library. No system calls here, so
// this builds natively as well as for Windows.
#pragma once

// Copies at most size-1 characters of src into dst and terminates it.
// size 1 gives the empty text; size 0 or below leaves dst untouched.
void copyBounded(char* dst, const char* src, int size);

// True for "\\server" and "\\server\" - a network root that can't be created.
bool isUncRoot(const char* path);

// Cuts every backslash from the end of folder: "C:\app\\" becomes "C:\app",
// a drive root "C:\" becomes "C:". The installer's 8-bit texts and the
// uninstaller's wide ones alike.
void stripTrailingBackslashes(char* folder);
void stripTrailingBackslashes(wchar_t* folder);

// True for "C:" (two characters, the second a colon): a drive's root as a
// stripped folder names it, a folder that is never created or removed.
bool isDriveRoot(const char* folder);
bool isDriveRoot(const wchar_t* folder);

// 1 when text holds '*' or '?', else 0.
int hasWildcard(const char* text);
