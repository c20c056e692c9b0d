#include "replacedinstall.h"

#include <string.h>

#include "folderid.h"
#include "folders.h"
#include "ownership.h"
#include "programfiles.h"
#include "shortcuts.h"

// The record as read, and what reading it found to leave in place.
static CreatedFolders replacedCreated;
static RemovalOutcome replacedRead;

void readReplacedInstallation(const wchar_t* folder, const wchar_t* ownPath) {
    memset(&replacedRead, 0, sizeof replacedRead);
    forgetKnownFolders();
    readCreatedFolders(folder, ownPath, &replacedCreated, &replacedRead);
}

void removeReplacedInstallation(const wchar_t* folder, const wchar_t* ownPath, bool uninstallerOurs,
                                RemovalOutcome* out) {
    memset(out, 0, sizeof *out);
    addItems(&out->unexamined, replacedRead.unexamined);
    addItems(&out->elsewhere, replacedRead.elsewhere);
    forgetKnownFolders();
    static Places places;
    lookUpPlaces(&places, nullptr); // a Start menu or desktop not found holds no link to look at
    removeLinks(places, folder, ownPath, out);
    Programs p;
    if (programsIn(folder, &p)) {
        removeIfOurs(p.viewer, ownedForRemoving(p.viewer, kViewerProgram, ownPath), out);
        removeIfOurs(p.uninstaller, uninstallerOurs ? kOurs : ownedForRemoving(p.uninstaller, kUninstallerProgram, ownPath), out);
    }
    wchar_t stayed[kPathSize];
    removeCreatedFolders(replacedCreated, folder, out, stayed);
    bool waiting[kPlaceCount];
    removeStartMenuFoldersFirst(places, folder, out, waiting);
    removeStartMenuFoldersLast(places, waiting, stayed, out);
}
