#include "folderid.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "oscalls.h"
#include "widetext.h"

static bool notThere(DWORD err) {
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME ||
           err == ERROR_BAD_PATHNAME || err == ERROR_INVALID_DRIVE || err == ERROR_BAD_NETPATH ||
           err == ERROR_BAD_NET_NAME || err == ERROR_DIRECTORY;
}

Answer finalPathOf(const wchar_t* path, wchar_t* out, int size) {
    out[0] = L'\0';
    if (path[0] == L'\0') {
        return kNo;
    }
    // Only the attributes are read; others may go on using the folder.
    HANDLE h = os.createFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return notThere(GetLastError()) ? kNo : kCannotTellAnswer;
    }
    DWORD n = os.getFinalPathNameByHandleW(h, out, (DWORD)size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    if (n == 0 || n >= (DWORD)size) {
        out[0] = L'\0';
        return kCannotTellAnswer;
    }
    return kYes;
}

Answer sameFolder(const wchar_t* a, const wchar_t* b) {
    static wchar_t finalA[kPathSize];
    static wchar_t finalB[kPathSize];
    Answer hasA = finalPathOf(a, finalA, kPathSize);
    if (hasA == kNo) {
        return kNo;
    }
    Answer hasB = finalPathOf(b, finalB, kPathSize);
    if (hasB == kNo) {
        return kNo;
    }
    if (hasA != kYes || hasB != kYes) {
        return kCannotTellAnswer;
    }
    return sameName(finalA, finalB) ? kYes : kNo;
}

// A final path begins with \\?\ and then the volume: "C:", "UNC\server\share"
// or "Volume{...}". The root is the volume with nothing after it.
static bool isVolumeRoot(const wchar_t* finalPath) {
    const wchar_t* p = finalPath;
    if (wcsncmp(p, L"\\\\?\\", 4) == 0) {
        p += 4;
    }
    int volumeParts = 1;
    if (_wcsnicmp(p, L"UNC\\", 4) == 0) {
        p += 4;
        volumeParts = 2;
    }
    for (int part = 0; part < volumeParts; part++) {
        while (*p != L'\0' && *p != L'\\') {
            p++;
        }
        while (*p == L'\\') {
            p++;
        }
    }
    return *p == L'\0';
}

// Known folders that have no path (virtual ones) or whose folder is not there
// cannot be the folder looked at.
static bool noSuchFolder(HRESULT hr) {
    return hr == E_INVALIDARG || hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
           hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

// The final paths of the known folders, looked up once a removal.
const int kMaxKnownFolders = 256;
static struct {
    bool looked;
    bool incomplete; // some known folder could not be resolved
    int count;
    wchar_t paths[kMaxKnownFolders][kPathSize];
} known;

void forgetKnownFolders() {
    known.looked = false;
}

// Every known folder the system lists, with the user's paths (the folders of
// all users are known folders of their own).
static void lookUpKnownFolders() {
    known.looked = true;
    known.incomplete = true;
    known.count = 0;
    IKnownFolderManager* manager = nullptr;
    // __uuidof keeps the uuid library's table of every interface out of the programs.
    if (FAILED(os.coCreateInstance(__uuidof(KnownFolderManager), nullptr, CLSCTX_INPROC_SERVER,
                                   __uuidof(IKnownFolderManager), (void**)&manager)) ||
        !manager) {
        return;
    }
    KNOWNFOLDERID* ids = nullptr;
    UINT count = 0;
    if (SUCCEEDED(manager->GetFolderIds(&ids, &count)) && ids) {
        known.incomplete = false;
        for (UINT i = 0; i < count; i++) {
            PWSTR path = nullptr;
            HRESULT hr = os.shGetKnownFolderPath(ids[i], KF_FLAG_DONT_VERIFY, nullptr, &path);
            if (SUCCEEDED(hr) && path) {
                Answer there = finalPathOf(path, known.paths[known.count], kPathSize);
                if (there == kYes && known.count < kMaxKnownFolders - 1) {
                    known.count++;
                } else if (there != kNo) {
                    known.incomplete = true;
                }
            } else if (!noSuchFolder(hr)) {
                known.incomplete = true;
            }
            CoTaskMemFree(path);
        }
        CoTaskMemFree(ids);
    }
    manager->Release();
}

static Answer isKnownFolder(const wchar_t* finalPath) {
    if (!known.looked) {
        lookUpKnownFolders();
    }
    for (int i = 0; i < known.count; i++) {
        if (sameName(known.paths[i], finalPath)) {
            return kYes;
        }
    }
    return known.incomplete ? kCannotTellAnswer : kNo;
}

Answer isSystemFolder(const wchar_t* finalPath) {
    if (finalPath[0] == L'\0') {
        return kCannotTellAnswer;
    }
    return isVolumeRoot(finalPath) ? kYes : isKnownFolder(finalPath);
}

Answer folderIsEmpty(const wchar_t* folder, const wchar_t* except) {
    wchar_t pattern[kPathSize];
    if (!joinPath(pattern, kPathSize, folder, L"*")) {
        return kCannotTellAnswer;
    }
    WIN32_FIND_DATAW entry;
    HANDLE find = os.findFirstFileW(pattern, &entry);
    if (find == INVALID_HANDLE_VALUE) {
        // No entry at all (not even the dots some file systems leave out).
        return GetLastError() == ERROR_FILE_NOT_FOUND ? kYes : kCannotTellAnswer;
    }
    Answer empty = kYes;
    do {
        const wchar_t* name = entry.cFileName;
        bool passedOver = wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0 || (except && sameName(name, except));
        if (!passedOver) {
            empty = kNo;
            break;
        }
        if (!os.findNextFileW(find, &entry)) {
            if (GetLastError() != ERROR_NO_MORE_FILES) {
                empty = kCannotTellAnswer;
            }
            break;
        }
    } while (true);
    FindClose(find);
    return empty;
}
