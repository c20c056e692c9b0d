#include "pathutil.h"

#include <string.h>

void copyBounded(char* dst, const char* src, int size) {
    if (size <= 0) {
        return;
    }
    size_t max = (size_t)size - 1;
    size_t n = 0;
    while (n < max && src[n] != '\0') {
        n++;
    }
    memcpy(dst, src, n);
    dst[n] = '\0';
}

bool isUncRoot(const char* path) {
    if (path[0] != '\\' || path[1] != '\\') {
        return false;
    }
    const char* sep = strchr(path + 2, '\\');
    if (!sep) {
        return true;
    }
    return sep[1] == '\0';
}

// One body for both kinds of text.
template <typename Char> static size_t textLength(const Char* text) {
    size_t len = 0;
    while (text[len] != Char('\0')) {
        len++;
    }
    return len;
}

template <typename Char> static void stripBackslashes(Char* folder) {
    size_t len = textLength(folder);
    while (len > 0 && folder[len - 1] == Char('\\')) {
        folder[--len] = Char('\0');
    }
}

template <typename Char> static bool driveRoot(const Char* folder) {
    return textLength(folder) == 2 && folder[1] == Char(':');
}

void stripTrailingBackslashes(char* folder) {
    stripBackslashes(folder);
}

void stripTrailingBackslashes(wchar_t* folder) {
    stripBackslashes(folder);
}

bool isDriveRoot(const char* folder) {
    return driveRoot(folder);
}

bool isDriveRoot(const wchar_t* folder) {
    return driveRoot(folder);
}

int hasWildcard(const char* text) {
    return strpbrk(text, "*?") ? 1 : 0;
}
