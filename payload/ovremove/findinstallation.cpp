/*
 * Works out the folder the running uninstaller lies in and counts what a removal there would find:
 * programs, links and records. The count adds up the answers of the ownership, shortcut and record
 * checks, each of which is given ownPath.
 */
#include "findinstallation.h"

#include "ownership.h"
#include "productnames.h"
#include "programfiles.h"
#include "records.h"
#include "shortcuts.h"
#include "widetext.h"

bool ownInstallFolder(const wchar_t* ownPath, wchar_t* folder, int size) {
    wchar_t probe[kPathSize];
    // The joined path is only a test of length and is then dropped; a folder too long for it is
    // cleared again.
    if (!parentFolder(ownPath, folder, size) ||
        !joinPath(probe, kPathSize, folder, OV_WIDE(OV_UNINSTALLER_FILE_NAME))) {
        folder[0] = L'\0';
        return false;
    }
    return true;
}

int countInstalledItems(const wchar_t* folder, const wchar_t* ownPath, wchar_t* otherFolder) {
    otherFolder[0] = L'\0';
    int n = 0;
    Programs p;
    if (programsIn(folder, &p)) {
        // Every answer but kNotOurs counts, so an undecided owner does not make an installation
        // look absent.
        if (ownedForRemoving(p.viewer, kViewerProgram, ownPath) != kNotOurs) {
            n++;
        }
        if (!sameName(p.uninstaller, ownPath) && ownedForRemoving(p.uninstaller, kUninstallerProgram, ownPath) != kNotOurs) {
            n++;
        }
    }
    static Places places;
    lookUpPlaces(&places, nullptr);
    n += countOurLinks(places, folder, ownPath);
    wchar_t named[kPathSize];
    for (int record = 0; record < 2; record++) {
        RecordState state = record == 0 ? uninstallRecord(folder, ownPath, named)
                                        : installDirRecord(folder, ownPath, named);
        // A record in the state kUnknownRecord counts like one of ours.
        if (state == kOurRecord || state == kUnknownRecord) {
            n++;
        } else if (state == kOthersRecord && otherFolder[0] == L'\0') {
            wmemcpy(otherFolder, named, wcslen(named) + 1); // the uninstall entry's folder first
        }
    }
    return n;
}
