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

int hasWildcard(const char* text) {
    return strpbrk(text, "*?") ? 1 : 0;
}
