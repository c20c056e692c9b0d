// The installation's two programs by their paths, and the removal of one file
// of ours (a program or a link) with what became of it.
#pragma once

#include <wchar.h>

#include "itemlist.h"
#include "ownership.h"

struct Programs {
    wchar_t viewer[kPathSize];
    wchar_t uninstaller[kPathSize];
};

// The paths of the programs in folder; false when there is no folder or a
// path does not fit.
bool programsIn(const wchar_t* folder, Programs* p);

// Deletes path, and names it in out as removed or, when still there, failed.
// A file that the system could not say is missing is tried: the attempt tells
// whether it was there.
void removeFile(const wchar_t* path, RemovalOutcome* out);

// A file of ours is removed; one that may be ours, but could not be read to
// tell, is named as not examined; another stays and goes unnamed.
void removeIfOurs(const wchar_t* path, Ownership ownership, RemovalOutcome* out);
