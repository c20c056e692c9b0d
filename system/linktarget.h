// Reading where a shell link leads, to tell our own shortcuts from the
// user's items of the same name.
#pragma once

#include <windows.h>

// True only when path names a .lnk file that the shell link object loads and
// whose target is target (compared as the file system compares names). A
// document, an Internet shortcut or a link to anything else is not.
bool linkLeadsTo(const WCHAR* path, const WCHAR* target);
