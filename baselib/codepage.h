// Text in the system's 8-bit code page and in UTF-16: what a code page can
// hold, and converting between the two without changing a letter.
#pragma once

#include <windows.h>

// The system's 8-bit code page is UTF-8 ("Use Unicode UTF-8 for worldwide
// language support"): every letter can be held.
bool ansiIsUtf8();

// The most bytes one UTF-16 unit can take in an 8-bit code page (three, in
// UTF-8); a buffer of this many times the wide length, plus one, always fits.
const int kAnsiBytesPerWide = 3;

// text in the system's 8-bit code page into out (size bytes), only when every
// letter converts exactly and the whole text fits; false (out empty)
// otherwise. Never maps a letter to a near one or to '?'.
bool wideToAnsiExact(const WCHAR* text, char* out, int size);

// An 8-bit text of the system's code page as UTF-16 in out (size wide
// characters); false (out empty) when it does not convert or fit.
bool ansiToWide(const char* text, WCHAR* out, int size);

// Appends src to dst (capacity wide characters); false, with dst unchanged,
// when it does not fit.
bool appendWide(WCHAR* dst, int capacity, const WCHAR* src);
