// The installation's shortcuts: the places the installer puts them (our
// folder in the Start menu's programs, for all users and for the user, and
// the desktops), the links of our names there that lead to our programs, and
// the Start-menu folders that held them.
#pragma once

#include <wchar.h>

#include "itemlist.h"

// A Start menu or desktop whose folder was not found: its links could not be
// looked for.
extern const char kAllUsersStartMenu[];
extern const char kUserStartMenu[];
extern const char kUserDesktop[];
extern const char kAllUsersDesktop[];

enum { kCommonPrograms, kUserPrograms, kUserDesktopFolder, kCommonDesktopFolder, kPlaceCount };
struct Places {
    bool known[kPlaceCount];
    wchar_t folder[kPlaceCount][kPathSize]; // our Start-menu folder, or the desktop
};

// Looks the places up, once a removal; unfound (null to skip) gets those
// that are not known.
void lookUpPlaces(Places* places, ItemList* unfound);

// How many links of our names in places are the installation's in folder
// (ownPath: the running uninstaller).
int countOurLinks(const Places& places, const wchar_t* folder, const wchar_t* ownPath);

// Removes the links of our names that lead to our programs in folder, or to
// their names in a folder that no longer holds the product (a moved or
// removed installation left them); a link that could not be read is named as
// not examined.
void removeLinks(const Places& places, const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out);

// Our Start-menu folders go when empty: in the first step, unless the
// installation lies in one (it is emptied in the second step only); those
// wait, marked in waiting (kPlaceCount).
void removeStartMenuFoldersFirst(const Places& places, const wchar_t* installFolder, RemovalOutcome* out,
                                 bool* waiting);
// The Start-menu folders that waited; one that is the folder already looked
// at as the installation's (stayed, a final path) is not looked at again.
void removeStartMenuFoldersLast(const Places& places, const bool* waiting, const wchar_t* stayed,
                                RemovalOutcome* out);
