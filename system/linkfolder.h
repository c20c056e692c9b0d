// The folder a shortcut goes into, and the shell's item lists that lead there.
#pragma once

#include <windows.h>
#include <shlobj.h>

// Fills out (capacity at least MAX_PATH wide characters) with the path of
// special folder csidl, as wide text: a profile or a redirected folder may
// have letters the 8-bit code page lacks. False, with out empty, when the
// folder does not resolve to a file system path: a link path built from an
// empty folder would land in the root of the current drive.
bool linkFolderPath(int csidl, WCHAR* out, int capacity);

// Frees an item list the shell handed out, through its allocator when there
// is one (the shell's allocator is the COM task allocator).
void freeShellItem(IMalloc* alloc, LPITEMIDLIST item);
