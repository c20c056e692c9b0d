#include "createdfolders.h"

#include <string.h>

// Case-blind for plain letters only: a folder of the earlier record spelled
// with other letters is simply not carried over, which keeps it on disk.
static bool sameText(const char* a, size_t lenA, const char* b, size_t lenB) {
    if (lenA != lenB) {
        return false;
    }
    for (size_t i = 0; i < lenA; i++) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? (char)(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? (char)(b[i] - 'A' + 'a') : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

static bool inRecord(const char* record, const char* folder, size_t len) {
    while (record && *record) {
        const char* end = strchr(record, kCreatedFoldersSeparator);
        size_t itemLen = end ? (size_t)(end - record) : strlen(record);
        if (sameText(record, itemLen, folder, len)) {
            return true;
        }
        record = end ? end + 1 : nullptr;
    }
    return false;
}

void composeCreatedFolders(const char* firstNew, const char* target, const char* earlier, char* out, int size) {
    if (size <= 0) {
        return;
    }
    out[0] = '\0';
    size_t targetLen = strlen(target);
    size_t newLen = strlen(firstNew);
    // firstNew counts only when it is target or a parent of it.
    bool hasNew = newLen > 0 && newLen <= targetLen && strncmp(firstNew, target, newLen) == 0 &&
                  (target[newLen] == '\0' || target[newLen] == '\\');
    size_t used = 0;
    // Each level of target, innermost first: target itself, then each prefix
    // that ends before a backslash.
    for (size_t len = targetLen; len > 0; len--) {
        bool endOfName = len == targetLen || (target[len] == '\\' && target[len - 1] != '\\');
        if (!endOfName) {
            continue;
        }
        bool made = (hasNew && len >= newLen) || inRecord(earlier, target, len);
        if (!made) {
            continue;
        }
        size_t need = len + (used > 0 ? 1 : 0);
        if (used + need >= (size_t)size) {
            break; // the rest are further out: left out of the record
        }
        if (used > 0) {
            out[used++] = kCreatedFoldersSeparator;
        }
        memcpy(out + used, target, len);
        used += len;
        out[used] = '\0';
    }
}
