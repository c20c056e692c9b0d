/*
 * Converts text between the system's 8-bit code page and UTF-16, and formats, joins, cuts and
 * compares wide text in buffers the caller owns. Sizes count the terminating null, and nothing is
 * kept between calls. The conversions and the folder lookup go through os, while the path
 * functions work on the letters alone and don't ask whether a path exists.
 */
#include "widetext.h"

#include <shlobj.h>
#include <wchar.h>

#include "codepage.h"
#include "oscalls.h"
#include "pathutil.h"

bool wideToAnsiExact(const WCHAR* text, char* out, int size) {
    if (size <= 0) {
        return false;
    }
    out[0] = '\0';
    int n;
    if (ansiIsUtf8()) {
        // UTF-8 holds every letter; Windows refuses the no-best-fit flag and
        // the used-default pointer for it. A lone surrogate half is no letter.
        n = os.wideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, text, -1, out, size, nullptr, nullptr);
        if (n <= 0) {
            out[0] = '\0';
            return false;
        }
        return true;
    }
    BOOL usedDefault = FALSE;
    n = os.wideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, out, size, nullptr, &usedDefault);
    // A substituted letter still gives a positive n, so only usedDefault tells that the text was
    // changed.
    if (n <= 0 || usedDefault) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool ansiToWide(const char* text, WCHAR* out, int size) {
    if (size <= 0) {
        return false;
    }
    if (os.multiByteToWideChar(CP_ACP, 0, text, -1, out, size) <= 0) {
        out[0] = L'\0';
        return false;
    }
    return true;
}

int formatWideV(WCHAR* out, int size, const WCHAR* fmt, va_list args) {
    if (size <= 0) {
        return -1;
    }
    int n = vswprintf(out, (size_t)size, fmt, args);
    out[size - 1] = L'\0';
    // C libraries differ on a cut text, giving a negative number or the full length; both end as
    // -1 here.
    return n >= 0 && n < size ? n : -1;
}

int formatWide(WCHAR* out, int size, const WCHAR* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = formatWideV(out, size, fmt, args);
    va_end(args);
    return n;
}

bool appendWide(WCHAR* dst, int capacity, const WCHAR* src) {
    size_t have = wcslen(dst);
    size_t add = wcslen(src);
    // The null needs a place too: 3 letters added to 4 need a capacity of 8, since 7 >= 7 is
    // refused.
    if (capacity <= 0 || have + add >= (size_t)capacity) {
        return false;
    }
    wmemcpy(dst + have, src, add + 1);
    return true;
}

bool joinPath(WCHAR* out, int size, const WCHAR* folder, const WCHAR* name) {
    size_t lf = wcslen(folder), ln = wcslen(name);
    if (size <= 0 || lf + 1 + ln >= (size_t)size) {
        if (size > 0) {
            out[0] = L'\0';
        }
        return false;
    }
    wmemmove(out, folder, lf); // out may be folder
    out[lf] = L'\\';
    // Unlike folder, name must not lie in out, where the lines above may already have overwritten
    // it.
    wmemcpy(out + lf + 1, name, ln);
    out[lf + 1 + ln] = L'\0';
    return true;
}

bool parentFolder(const WCHAR* path, WCHAR* out, int size) {
    const WCHAR* lastSep = wcsrchr(path, L'\\');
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
    // A path whose only backslash comes first, such as \file, leaves nothing before it and so
    // gives false.
    return out[0] != L'\0';
}

bool sameName(const WCHAR* a, const WCHAR* b) {
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

bool specialFolderPath(int csidl, WCHAR* out, int size) {
    // The system call is given no buffer size and may write up to MAX_PATH characters, so a
    // smaller out is refused beforehand.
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
