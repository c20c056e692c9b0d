// Small text and path helpers of the base library. No system calls here, so
// this builds natively as well as for Windows.
#pragma once

// Which bytes of the system's 8-bit code page begin a two-byte letter. On
// code pages 932, 936, 949 and 950 the second byte of many letters is 0x5C,
// the backslash (ソ is 0x83 0x5C in 932): 8-bit paths are searched letter by
// letter, never byte by byte. Single-byte code pages and UTF-8 have no lead
// bytes (no byte of a UTF-8 letter of two or more bytes is below 0x80).
struct LeadBytes {
    unsigned char lead[256]; // non-zero for a lead byte
};

// The lead bytes of the system's code page, read from the system once
// (codepage.cpp). Builds without Windows define their own.
const LeadBytes& ansiLeadBytes();

// The letter after the one at p (p not at the terminator): two bytes on a
// lead byte, one otherwise; a lead byte right before the terminator is one
// letter, so the terminator is never stepped over.
const char* nextLetter(const char* p, const LeadBytes& lead = ansiLeadBytes());

// The first and the last backslash of text that is a letter of its own, not
// the second byte of one; null when there is none.
const char* findBackslash(const char* text, const LeadBytes& lead = ansiLeadBytes());
char* findBackslash(char* text, const LeadBytes& lead = ansiLeadBytes());
const char* lastBackslash(const char* text, const LeadBytes& lead = ansiLeadBytes());
char* lastBackslash(char* text, const LeadBytes& lead = ansiLeadBytes());

// Whether the last letter of text is a backslash.
bool endsWithBackslash(const char* text, const LeadBytes& lead = ansiLeadBytes());

// Copies at most size-1 characters of src into dst and terminates it.
// size 1 gives the empty text; size 0 or below leaves dst untouched.
void copyBounded(char* dst, const char* src, int size);

// True for "\\server" and "\\server\" - a network root that can't be created.
bool isUncRoot(const char* path, const LeadBytes& lead = ansiLeadBytes());

// Cuts every backslash from the end of folder: "C:\app\\" becomes "C:\app",
// a drive root "C:\" becomes "C:". The installer's 8-bit texts and the
// uninstaller's wide ones alike.
void stripTrailingBackslashes(char* folder, const LeadBytes& lead = ansiLeadBytes());
void stripTrailingBackslashes(wchar_t* folder);

// True for "C:" (two characters, the second a colon): a drive's root as a
// stripped folder names it, a folder that is never created or removed.
bool isDriveRoot(const char* folder);
bool isDriveRoot(const wchar_t* folder);

// 1 when text holds '*' or '?', else 0.
int hasWildcard(const char* text);
