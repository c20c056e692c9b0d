#include "places.h"

#include <windows.h>
#include <shlobj.h>
#include <string.h>

#include "oscalls.h"
#include "pathutil.h"
#include "productnames.h"

static bool concat(wchar_t* out, int size, const wchar_t* a, const wchar_t* b, const wchar_t* c) {
    size_t la = wcslen(a), lb = wcslen(b), lc = wcslen(c);
    if (size <= 0 || la + lb + lc >= (size_t)size) {
        if (size > 0) {
            out[0] = L'\0';
        }
        return false;
    }
    wmemmove(out, a, la);
    wmemcpy(out + la, b, lb);
    wmemcpy(out + la + lb, c, lc);
    out[la + lb + lc] = L'\0';
    return true;
}

bool joinPath(wchar_t* out, int size, const wchar_t* folder, const wchar_t* name) {
    return concat(out, size, folder, L"\\", name);
}

bool appendText(wchar_t* out, int size, const wchar_t* text) {
    return concat(out, size, out, text, L"");
}

bool parentFolder(const wchar_t* path, wchar_t* out, int size) {
    const wchar_t* lastSep = wcsrchr(path, L'\\');
    if (size <= 0 || !lastSep || lastSep - path >= size) {
        if (size > 0) {
            out[0] = L'\0';
        }
        return false;
    }
    size_t n = (size_t)(lastSep - path);
    wmemmove(out, path, n);
    out[n] = L'\0';
    stripTrailingBackslashes(out);
    return out[0] != L'\0';
}

bool sameName(const wchar_t* a, const wchar_t* b) {
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

bool specialFolderPath(int csidl, wchar_t* out, int size) {
    if (size < MAX_PATH) {
        if (size > 0) {
            out[0] = L'\0';
        }
        return false;
    }
    out[0] = L'\0';
    if (os.shGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, out) != S_OK || out[0] == L'\0') {
        out[0] = L'\0';
        return false;
    }
    stripTrailingBackslashes(out);
    return true;
}

bool startMenuFolder(int csidl, wchar_t* out, int size) {
    wchar_t programs[MAX_PATH];
    if (!specialFolderPath(csidl, programs, MAX_PATH)) {
        out[0] = L'\0';
        return false;
    }
    return joinPath(out, size, programs, OV_WIDE(OV_START_MENU_FOLDER));
}

bool pathExists(const wchar_t* path) {
    return path[0] != L'\0' && os.getFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

bool pathMayExist(const wchar_t* path) {
    if (pathExists(path)) {
        return true;
    }
    // A name the system rejects names nothing either.
    DWORD err = GetLastError();
    return path[0] != L'\0' && err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND &&
           err != ERROR_INVALID_NAME && err != ERROR_BAD_PATHNAME && err != ERROR_INVALID_DRIVE;
}

void displayText(const wchar_t* path, char* out, int size) {
    if (size <= 0) {
        return;
    }
    if (os.wideCharToMultiByte(CP_ACP, 0, path, -1, out, size, nullptr, nullptr) <= 0) {
        // Without the conversion, plain letters still show as they are.
        int i = 0;
        for (; path[i] != L'\0' && i < size - 1; i++) {
            out[i] = path[i] < 0x80 ? (char)path[i] : '?';
        }
        out[i] = '\0';
    }
    out[size - 1] = '\0';
}
