// Making one shell link (.lnk file) with the shell's link object: the
// Start-menu shortcuts and the desktop shortcut are made the same way.
#pragma once

#include <windows.h>

// The properties a link is asked to have; a null text leaves its property
// unset.
struct LinkProperties {
    const char* target;
    const char* description;
    const char* arguments;
    const char* workDir;
};

// Results of saveShellLink; each caller maps them to its own codes.
enum LinkSaveResult {
    kLinkSaved = 0,
    kLinkNoObject = 1,   // no shell link object
    kLinkIncomplete = 2, // a property was not set, or the target does not fit a link
    kLinkNoPersist = 3,  // the link object gave no IPersistFile
    kLinkNotSaved = 4,   // the save did not succeed
};

// Whether a shell link can hold target: its path fields take fewer than
// MAX_PATH characters. A longer target is kept garbled (Wine's link object
// keeps two stray characters of it), so such a link would lead nowhere.
bool linkCanHoldTarget(const char* target);

// Makes a link with the properties asked for and saves it as linkPath
// (remember: IPersistFile::Save's flag). It is saved only with every one of
// them: a link without its target or its working folder would be broken.
int saveShellLink(const WCHAR* linkPath, const LinkProperties& properties, BOOL remember);
