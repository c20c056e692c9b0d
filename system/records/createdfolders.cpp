#include "createdfolders.h"

#include <string.h>

// The length in bytes of the letter at p: two for a lead byte that has a
// second byte before end.
static size_t letterLength(const char* p, const char* end, const LeadBytes& lead) {
    return lead.lead[(unsigned char)*p] && p + 1 < end ? 2 : 1;
}

// Case-blind for plain letters only: a folder of the earlier record spelled
// with other letters is simply not carried over, which keeps it on disk. The
// bytes of a two-byte letter are compared as they are.
static bool sameText(const char* a, size_t lenA, const char* b, size_t lenB, const LeadBytes& lead) {
    if (lenA != lenB) {
        return false;
    }
    size_t i = 0;
    while (i < lenA) {
        size_t n = letterLength(a + i, a + lenA, lead);
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
                return false;
            }
        } else {
            char x = a[i] >= 'A' && a[i] <= 'Z' ? (char)(a[i] - 'A' + 'a') : a[i];
            char y = b[i] >= 'A' && b[i] <= 'Z' ? (char)(b[i] - 'A' + 'a') : b[i];
            if (x != y) {
                return false;
            }
        }
        i += n;
    }
    return true;
}

// The first separator of text that is a letter of its own; null when none.
static const char* findSeparator(const char* text, const LeadBytes& lead) {
    for (const char* p = text; *p; p = nextLetter(p, lead)) {
        if (*p == kCreatedFoldersSeparator) {
            return p;
        }
    }
    return nullptr;
}

static bool inRecord(const char* record, const char* folder, size_t len, const LeadBytes& lead) {
    while (record && *record) {
        const char* end = findSeparator(record, lead);
        size_t itemLen = end ? (size_t)(end - record) : strlen(record);
        if (sameText(record, itemLen, folder, len, lead)) {
            return true;
        }
        record = end ? end + 1 : nullptr;
    }
    return false;
}

// The lengths of target's levels, outermost first: each prefix that ends
// before a backslash (one of a run of them), then target itself. A level
// takes at least two bytes, so a target shorter than the record has fewer
// than kCreatedFoldersSize / 2 + 1 of them.
static const int kMaxLevels = kCreatedFoldersSize / 2 + 1;

static int levelsOf(const char* target, size_t targetLen, size_t* levels, const LeadBytes& lead) {
    int count = 0;
    bool afterBackslash = false;
    for (const char* p = target; *p && count < kMaxLevels - 1; p = nextLetter(p, lead)) {
        bool backslash = *p == '\\';
        if (backslash && !afterBackslash && p > target) {
            levels[count++] = (size_t)(p - target);
        }
        afterBackslash = backslash;
    }
    levels[count++] = targetLen;
    return count;
}

void composeCreatedFolders(const char* firstNew, const char* target, const char* earlier, char* out, int size,
                           const LeadBytes& lead) {
    if (size <= 0) {
        return;
    }
    out[0] = '\0';
    size_t targetLen = strlen(target);
    if (targetLen == 0 || targetLen >= (size_t)kCreatedFoldersSize) {
        return;
    }
    static size_t levels[kMaxLevels];
    int count = levelsOf(target, targetLen, levels, lead);
    // firstNew counts only when it is target or a parent of it: one of its
    // levels, letter for letter.
    size_t newLen = strlen(firstNew);
    bool hasNew = false;
    for (int i = 0; i < count && newLen > 0; i++) {
        hasNew = hasNew || (levels[i] == newLen && strncmp(firstNew, target, newLen) == 0);
    }
    size_t used = 0;
    for (int i = count - 1; i >= 0; i--) { // innermost first
        size_t len = levels[i];
        bool made = (hasNew && len >= newLen) || inRecord(earlier, target, len, lead);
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
