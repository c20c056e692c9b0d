// The system's 8-bit code page: whether it is UTF-8. codepage.cpp also reads
// its lead bytes (ansiLeadBytes, declared in pathutil.h); converting text to
// and from it is in widetext.h.
#pragma once

#include <windows.h>

// The system's 8-bit code page is UTF-8 ("Use Unicode UTF-8 for worldwide
// language support"): every letter can be held.
bool ansiIsUtf8();
