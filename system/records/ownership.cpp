// The uninstaller's rule (ownership.h).
#include "ownership.h"

#include <windows.h>
#include <string.h>

#include "mappedfile.h"
#include "oscalls.h"
#include "pathsize.h"
#include "productnames.h"
#include "versionstamp.h"
#include "widetext.h"

// A file that is not there is not ours; one that is there but cannot be read
// may be. A folder of that name is the user's: our programs are files.
static Ownership unreadable(const MappedFile& f, const wchar_t* path) {
    if (f.file == INVALID_HANDLE_VALUE) {
        DWORD err = f.openError;
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME) {
            return kNotOurs;
        }
        DWORD attributes = os.getFileAttributesW(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return kNotOurs;
        }
    }
    return kCannotTell;
}

static Ownership viewerOwnership(const wchar_t* path) {
    MappedFile viewer(path);
    if (!viewer.readable()) {
        return unreadable(viewer, path);
    }
    return viewer.bytes && holdsProductStamp(viewer.bytes, viewer.size) ? kOurs : kNotOurs;
}

static Ownership uninstallerOwnership(const wchar_t* path, const wchar_t* ownPath) {
    MappedFile file(path);
    if (!file.readable()) {
        return unreadable(file, path);
    }
    MappedFile own(ownPath);
    if (!own.readable()) {
        return kCannotTell;
    }
    return file.size == own.size && (file.size == 0 || memcmp(file.bytes, own.bytes, (size_t)file.size) == 0)
               ? kOurs
               : kNotOurs;
}

Ownership ownedForRemoving(const wchar_t* path, OurProgram program, const wchar_t* ownPath) {
    return program == kViewerProgram ? viewerOwnership(path) : uninstallerOwnership(path, ownPath);
}

bool holdsInstallation(const wchar_t* folder, const wchar_t* ownPath) {
    return installationIn(folder, ownPath) == kOurs;
}

Ownership installationIn(const wchar_t* folder, const wchar_t* ownPath) {
    wchar_t path[kPathSize];
    Ownership viewer = joinPath(path, kPathSize, folder, OV_WIDE(OV_VIEWER_FILE_NAME)) ? viewerOwnership(path) : kNotOurs;
    if (viewer == kOurs) {
        return kOurs;
    }
    Ownership uninstaller =
        joinPath(path, kPathSize, folder, OV_WIDE(OV_UNINSTALLER_FILE_NAME)) ? uninstallerOwnership(path, ownPath) : kNotOurs;
    if (uninstaller == kOurs) {
        return kOurs;
    }
    return viewer == kCannotTell || uninstaller == kCannotTell ? kCannotTell : kNotOurs;
}
