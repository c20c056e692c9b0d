// Shell shortcuts (.lnk files) of the installation.
#pragma once

#include <windows.h>

// Result codes of desktopShortcut.
enum {
    kDesktopDone = 0,         // made, or nothing removed
    kDesktopItemExists = 4,   // an item of that name is on a desktop already (removing: our link was deleted)
    kDesktopNoLink = 9,       // no shell link object
    kDesktopNoPersist = 10,   // the link object gave no IPersistFile
};

// Start-menu placement: the all-users programs folder first, the user's own
// programs folder only when that fails.
void startMenuShortcut(const char* subFolder, const char* linkName, const char* target);

// Makes (remove false) or deletes (remove true) the desktop shortcut "name",
// after looking for an item of that name on the user's and all users' desktop.
// Making, any item of that name keeps a new one from being made. Removing
// deletes only a shell link of that name that leads to target (one a call);
// documents, other links and a null target remove nothing and give 0.
int desktopShortcut(HWND owner, const char* target, const char* name, const char* workDir,
                    const char* arguments, bool remove);

// Makes the desktop shortcut as desktopShortcut does, and first deletes our
// own link of that name that leads to earlierTarget (the viewer of an earlier
// installation in another folder), so that the new one takes its place. One
// look through the desktops serves both. A null earlierTarget replaces
// nothing; any other item of that name keeps a new one from being made.
int replaceDesktopShortcut(HWND owner, const char* target, const char* earlierTarget, const char* name,
                           const char* workDir, const char* arguments);
