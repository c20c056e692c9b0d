// Small text and path helpers of the base library. No system calls here, so
// this builds natively as well as for Windows.
#pragma once

// Copies at most size-1 characters of src into dst and terminates it.
// size 1 gives the empty text; size 0 or below leaves dst untouched.
void copyBounded(char* dst, const char* src, int size);

// True for "\\server" and "\\server\" - a network root that can't be created.
bool isUncRoot(const char* path);

// 1 when text holds '*' or '?', else 0.
int hasWildcard(const char* text);
