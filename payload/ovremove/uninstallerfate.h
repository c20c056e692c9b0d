// The uninstaller's own file and the install folder go last, once the
// uninstaller that the user started has ended; its exit code is given before.
// So the copy finds out first whether they will go, and the code and the log
// tell the whole removal: a file that another program holds open without
// letting it be deleted stays, and so does a folder that another program
// uses or that the installation's record does not let us examine.
#pragma once

#include <wchar.h>

#include "itemlist.h"

// Between the two steps of the removal of the installation in folder
// (ownPath: the running copy): adds what will stay of the uninstaller's file
// and of folder to out's failed or unexamined lists, and says why in why
// (size wide characters; "" when all will go). From now until letTheUninstallerGo, the
// file and the folder are held open for deletion, sharing everything, so that
// no program that opens them later can keep them from going.
void foreseeTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out, wchar_t* why, int size);
void letTheUninstallerGo();
