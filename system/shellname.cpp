/*
 * Copies a shell name out of whichever form its STRRET record uses. Wide text is copied directly
 * and its memory freed, while both 8-bit forms pass through one code page conversion. The output
 * is emptied before the form is looked at, so a form that writes nothing yields an empty name.
 */
#include "shellname.h"

#include <string.h>
#include <wchar.h>

#include "oscalls.h"

// 8-bit text of len bytes in the ANSI code page; false when it does not fit.
static bool ansiBytesToWide(const char* text, int len, WCHAR* out, int capacity) {
    // The conversion call returns 0 for a zero length, which would look like a failure; the caller
    // has already emptied out.
    if (len == 0) {
        return true;
    }
    int n = os.multiByteToWideChar(CP_ACP, 0, text, len, out, capacity - 1);
    if (n <= 0) {
        out[0] = L'\0';
        return false;
    }
    out[n] = L'\0';
    return true;
}

bool shellNameToWide(STRRET* name, LPCITEMIDLIST item, WCHAR* out, int capacity) {
    if (capacity <= 0) {
        // The wide name is owned here even when there is no room for it, so it is freed before
        // giving up.
        if (name->uType == STRRET_WSTR) {
            CoTaskMemFree(name->pOleStr);
            name->pOleStr = nullptr;
        }
        return false;
    }
    out[0] = L'\0';
    switch (name->uType) {
    case STRRET_WSTR: {
        bool fits = true;
        if (name->pOleStr) {
            size_t len = wcslen(name->pOleStr);
            // Strictly less, to leave room for the terminator: ten letters need a capacity of 11.
            fits = len < (size_t)capacity;
            if (fits) {
                memcpy(out, name->pOleStr, (len + 1) * sizeof(WCHAR));
            }
        }
        CoTaskMemFree(name->pOleStr);
        name->pOleStr = nullptr;
        return fits;
    }
    case STRRET_OFFSET: {
        // The offset counts bytes from the start of the item list.
        const char* text = (const char*)item + name->uOffset;
        return ansiBytesToWide(text, (int)strlen(text), out, capacity);
    }
    case STRRET_CSTR:
        // The record's own buffer need not be terminated.
        return ansiBytesToWide(name->cStr, (int)strnlen(name->cStr, sizeof name->cStr), out, capacity);
    default:
        return true;
    }
}
