// Names that the shell hands back in a STRRET record, as wide text.
#pragma once

#include <windows.h>
#include <shlobj.h>

// Turns name, given for item, into a wide text in out (capacity wide
// characters including the terminator). A name that does not fit leaves out
// empty and gives false; nothing is written beyond out. Kinds other than
// wide, offset and 8-bit text give "". A wide name's memory is freed.
bool shellNameToWide(STRRET* name, LPCITEMIDLIST item, WCHAR* out, int capacity);
