// Reading where a shell link leads, to tell our own shortcuts from the
// user's items of the same name.
#pragma once

#include <windows.h>

// True only when path names a .lnk file that the shell link object loads and
// whose target is target (compared as the file system compares names). A
// document, an Internet shortcut or a link to anything else is not.
bool linkLeadsTo(const WCHAR* path, const WCHAR* target);

// The same, with a third answer for a link that could not be read because
// the shell's link object was not to be had.
enum LinkMatch { kLinkLeadsElsewhere, kLinkLeadsThere, kLinkUnknown };
LinkMatch linkMatch(const WCHAR* path, const WCHAR* target);

// The target path that the shell link at path holds, into out (size wide
// characters, at least MAX_PATH + 1).
enum LinkRead { kLinkRead, kNotALink, kLinkUnreadable };
LinkRead readLinkTarget(const WCHAR* path, WCHAR* out, int size);
