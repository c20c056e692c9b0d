/*
 * Decides from a file's contents whether a viewer or an uninstaller is ours, and from a folder's
 * path whether it is one of the system's. Each content check maps the file through MappedFile,
 * whose destructor releases it before the caller gets the answer, so a removal that follows is not
 * held up by our own mapping. A file that is there but cannot be read gives kCannotTell, which the
 * functions returning bool turn into false.
 */
#include "ownership.h"

#include <windows.h>
#include <shlobj.h>
#include <string.h>

#include "oscalls.h"
#include "pathutil.h"
#include "places.h"
#include "productnames.h"
#include "versionstamp.h"

namespace {

// A file's bytes, mapped for reading.
struct MappedFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    const unsigned char* bytes = nullptr;
    int64_t size = 0;
    bool sizeKnown = false;
    DWORD openError = 0;

    explicit MappedFile(const wchar_t* path) {
        // Writing is not shared: while another process has the file open for writing, this open
        // fails and the answer becomes kCannotTell.
        file = os.createFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        // Taken right after the open, before another call can replace the thread's last error;
        // unreadable() judges by it.
        openError = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        LARGE_INTEGER length;
        if (file == INVALID_HANDLE_VALUE || !os.getFileSizeEx(file, &length)) {
            return;
        }
        size = length.QuadPart;
        sizeKnown = true;
        if (size == 0) {
            return; // nothing to map; an empty file holds nothing of ours
        }
        mapping = os.createFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping) {
            bytes = (const unsigned char*)os.mapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        }
    }
    ~MappedFile() {
        if (bytes) {
            UnmapViewOfFile(bytes);
        }
        if (mapping) {
            CloseHandle(mapping);
        }
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    }
    // An empty file counts as readable although bytes stays null, because Windows refuses to map
    // zero bytes. Callers must check bytes or size before they read.
    bool readable() const { return file != INVALID_HANDLE_VALUE && sizeKnown && (bytes || size == 0); }
    // A copy would unmap the view and close the handles a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
};

} // namespace

// A file that is not there is not ours; one that is there but cannot be read
// may be.
static Ownership unreadable(const MappedFile& f) {
    // With a valid handle the failure came later, at the size or the mapping, so the file is there
    // and kCannotTell is right.
    if (f.file == INVALID_HANDLE_VALUE) {
        DWORD err = f.openError;
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME) {
            return kNotOurs;
        }
    }
    return kCannotTell;
}

Ownership viewerOwnership(const wchar_t* path) {
    MappedFile viewer(path);
    if (!viewer.readable()) {
        return unreadable(viewer);
    }
    return viewer.bytes && holdsProductStamp(viewer.bytes, viewer.size) ? kOurs : kNotOurs;
}

bool isProductViewer(const wchar_t* path) {
    return viewerOwnership(path) == kOurs;
}

Ownership uninstallerOwnership(const wchar_t* path, const wchar_t* ownPath) {
    MappedFile file(path);
    if (!file.readable()) {
        return unreadable(file);
    }
    MappedFile own(ownPath);
    if (!own.readable()) {
        return kCannotTell;
    }
    // The sizes are compared first, so memcmp stays inside both mappings; two empty files match
    // without their null bytes being touched.
    return file.size == own.size && (file.size == 0 || memcmp(file.bytes, own.bytes, (size_t)file.size) == 0)
               ? kOurs
               : kNotOurs;
}

bool sameBytes(const wchar_t* a, const wchar_t* b) {
    return uninstallerOwnership(a, b) == kOurs;
}

// One path buffer serves both tries: the uninstaller is compared only when the viewer did not
// already settle it.
bool holdsInstallation(const wchar_t* folder, const wchar_t* ownPath) {
    wchar_t path[kPathSize];
    return (joinPath(path, kPathSize, folder, OV_WIDE(OV_VIEWER_FILE_NAME)) && isProductViewer(path)) ||
           (joinPath(path, kPathSize, folder, OV_WIDE(OV_UNINSTALLER_FILE_NAME)) && pathExists(path) &&
            sameBytes(path, ownPath));
}

static const int kProtectedFolders[] = {
    CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_PERSONAL,      CSIDL_COMMON_DOCUMENTS,
    CSIDL_PROFILE,          CSIDL_PROGRAM_FILES,           CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
    CSIDL_PROGRAMS,         CSIDL_COMMON_PROGRAMS,         CSIDL_STARTMENU,     CSIDL_COMMON_STARTMENU,
    CSIDL_STARTUP,          CSIDL_COMMON_STARTUP,          CSIDL_WINDOWS,       CSIDL_SYSTEM,
    CSIDL_APPDATA,          CSIDL_LOCAL_APPDATA,           CSIDL_COMMON_APPDATA, CSIDL_MYPICTURES,
    CSIDL_MYMUSIC,          CSIDL_MYVIDEO,                 CSIDL_FAVORITES,
};

bool isProtectedFolder(const wchar_t* folder) {
    wchar_t trimmed[kPathSize];
    size_t len = wcslen(folder);
    // The copy below takes len + 1 characters, so the longest folder that fits has kPathSize - 1.
    if (len == 0 || len >= (size_t)kPathSize) {
        return true; // nothing we could name for sure
    }
    wmemcpy(trimmed, folder, len + 1);
    stripTrailingBackslashes(trimmed);
    // A bare name such as "Demo" has no backslash and could mean a folder anywhere, so it counts
    // as protected.
    if (trimmed[0] == L'\0' || isDriveRoot(trimmed) || !wcschr(trimmed, L'\\')) {
        return true;
    }
    wchar_t special[MAX_PATH];
    for (int csidl : kProtectedFolders) {
        if (specialFolderPath(csidl, special, MAX_PATH) && sameName(special, trimmed)) {
            return true;
        }
    }
    return false;
}
