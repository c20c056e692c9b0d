#include "shortcuts.h"

#include <windows.h>
#include <shlobj.h>

#include "folderid.h"
#include "folders.h"
#include "linktarget.h"
#include "ownership.h"
#include "pathexists.h"
#include "productnames.h"
#include "programfiles.h"
#include "widetext.h"

const char kAllUsersStartMenu[] = "Orvel View Demo in the Start menu of all users";
const char kUserStartMenu[] = "Orvel View Demo in your Start menu";
const char kUserDesktop[] = "Orvel View Demo on your desktop";
const char kAllUsersDesktop[] = "Orvel View Demo on the desktop of all users";

static const struct {
    int csidl;
    const char* unfound; // named when the folder is not known
} kPlaceFolders[kPlaceCount] = {
    {CSIDL_COMMON_PROGRAMS, kAllUsersStartMenu},
    {CSIDL_PROGRAMS, kUserStartMenu},
    {CSIDL_DESKTOPDIRECTORY, kUserDesktop},
    {CSIDL_COMMON_DESKTOPDIRECTORY, kAllUsersDesktop},
};

// The "Orvel View Demo" folder inside the programs folder csidl.
static bool startMenuFolder(int csidl, wchar_t* out, int size) {
    wchar_t programs[MAX_PATH];
    if (!specialFolderPath(csidl, programs, MAX_PATH)) {
        out[0] = L'\0';
        return false;
    }
    return joinPath(out, size, programs, OV_WIDE(OV_START_MENU_FOLDER));
}

void lookUpPlaces(Places* places, ItemList* unfound) {
    for (int i = 0; i < kPlaceCount; i++) {
        bool programs = i == kCommonPrograms || i == kUserPrograms;
        places->known[i] = programs ? startMenuFolder(kPlaceFolders[i].csidl, places->folder[i], kPathSize)
                                    : specialFolderPath(kPlaceFolders[i].csidl, places->folder[i], kPathSize);
        if (!places->known[i] && unfound) {
            addItem(unfound, kPlaceFolders[i].unfound);
        }
    }
}

// Where the installer puts links: in each place, the links of our names.
struct LinkPlace {
    int place;
    const wchar_t* linkName;
};
static const LinkPlace kLinkPlaces[] = {
    {kCommonPrograms, OV_WIDE(OV_VIEWER_LINK)},  {kCommonPrograms, OV_WIDE(OV_UNINSTALL_LINK)},
    {kUserPrograms, OV_WIDE(OV_VIEWER_LINK)},    {kUserPrograms, OV_WIDE(OV_UNINSTALL_LINK)},
    {kUserDesktopFolder, OV_WIDE(OV_DESKTOP_LINK)}, {kCommonDesktopFolder, OV_WIDE(OV_DESKTOP_LINK)},
};

// The link's path; false when its folder is not known.
static bool linkPath(const Places& places, const LinkPlace& link, wchar_t* out) {
    return places.known[link.place] && joinPath(out, kPathSize, places.folder[link.place], link.linkName) &&
           appendWide(out, kPathSize, L".lnk");
}

static bool isProgramName(const wchar_t* name) {
    return sameName(name, OV_WIDE(OV_VIEWER_FILE_NAME)) || sameName(name, OV_WIDE(OV_UNINSTALLER_FILE_NAME));
}

// A link of our name is ours when it leads to one of our programs' file names
// in the installation's folder, or in a folder where that program is gone and
// that no longer holds the product (a moved or removed installation left it).
// A link to a program that is there, in another folder, is someone else's.
static Answer linkIsOurs(const wchar_t* link, const wchar_t* folder, const wchar_t* ownPath) {
    wchar_t target[kPathSize];
    switch (readLinkTarget(link, target, kPathSize)) {
    case kLinkRead:
        break;
    case kNotALink:
        return kNo;
    default:
        return kCannotTellAnswer;
    }
    const wchar_t* name = wcsrchr(target, L'\\');
    wchar_t targetFolder[kPathSize];
    if (!name || !isProgramName(name + 1) || !parentFolder(target, targetFolder, kPathSize)) {
        return kNo;
    }
    Answer same = folder[0] != L'\0' ? sameFolder(targetFolder, folder) : kNo;
    if (same != kNo) {
        return same;
    }
    if (pathExists(target, true)) {
        return kNo;
    }
    if (pathMayExist(target)) {
        return kCannotTellAnswer;
    }
    switch (installationIn(targetFolder, ownPath)) {
    case kNotOurs:
        return kYes;
    case kOurs:
        return kNo; // another installation's
    default:
        return kCannotTellAnswer;
    }
}

int countOurLinks(const Places& places, const wchar_t* folder, const wchar_t* ownPath) {
    int n = 0;
    wchar_t link[kPathSize];
    for (const LinkPlace& place : kLinkPlaces) {
        if (linkPath(places, place, link) && pathExists(link, true) && linkIsOurs(link, folder, ownPath) == kYes) {
            n++;
        }
    }
    return n;
}

void removeLinks(const Places& places, const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    wchar_t link[kPathSize];
    for (const LinkPlace& place : kLinkPlaces) {
        if (!linkPath(places, place, link) || !pathMayExist(link)) {
            continue;
        }
        switch (linkIsOurs(link, folder, ownPath)) {
        case kYes:
            removeFile(link, out);
            break;
        case kCannotTellAnswer:
            addItem(&out->unexamined, link);
            break;
        default:
            break;
        }
    }
}

static const int kProgramsPlaces[] = {kCommonPrograms, kUserPrograms};

void removeStartMenuFoldersFirst(const Places& places, const wchar_t* installFolder, RemovalOutcome* out,
                                 bool* waiting) {
    wchar_t finalPath[kPathSize];
    for (int place : kProgramsPlaces) {
        waiting[place] = false;
        if (!places.known[place]) {
            continue;
        }
        if (installFolder[0] != L'\0' && holdsFolder(places.folder[place], installFolder)) {
            waiting[place] = true;
            continue;
        }
        removeFolderIfEmpty(places.folder[place], out, finalPath);
    }
}

void removeStartMenuFoldersLast(const Places& places, const bool* waiting, const wchar_t* stayed,
                                RemovalOutcome* out) {
    wchar_t finalPath[kPathSize];
    for (int place : kProgramsPlaces) {
        if (!places.known[place] || !waiting[place]) {
            continue;
        }
        const wchar_t* folder = places.folder[place];
        if (stayed[0] != L'\0' && finalPathOf(folder, finalPath, kPathSize) == kYes &&
            sameName(finalPath, stayed)) {
            continue;
        }
        removeFolderIfEmpty(folder, out, finalPath);
    }
}
