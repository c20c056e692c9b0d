/*
 * Searches, tests and cuts path text held in the caller's buffers. The 8-bit walks all step with
 * nextLetter, so that a second byte of value 0x5C is not taken for a backslash; wide text needs no
 * lead-byte table and is cut from its end. The drive test has one template body for both kinds.
 */
#include "pathutil.h"

#include <string.h>

void copyBounded(char* dst, const char* src, int size) {
    if (size <= 0) {
        return;
    }
    size_t max = (size_t)size - 1;
    size_t n = 0;
    // The bound is tested before src is read, so src may lack a terminator within its first size-1
    // characters. With size 4, "abcdef" gives "abc".
    while (n < max && src[n] != '\0') {
        n++;
    }
    memcpy(dst, src, n);
    dst[n] = '\0';
}

const char* nextLetter(const char* p, const LeadBytes& lead) {
    if (lead.lead[(unsigned char)p[0]] && p[1] != '\0') {
        return p + 2;
    }
    return p + 1;
}

const char* findBackslash(const char* text, const LeadBytes& lead) {
    for (const char* p = text; *p; p = nextLetter(p, lead)) {
        if (*p == '\\') {
            return p;
        }
    }
    return nullptr;
}

char* findBackslash(char* text, const LeadBytes& lead) {
    return const_cast<char*>(findBackslash(const_cast<const char*>(text), lead));
}

const char* lastBackslash(const char* text, const LeadBytes& lead) {
    const char* last = nullptr;
    for (const char* p = text; *p; p = nextLetter(p, lead)) {
        if (*p == '\\') {
            last = p;
        }
    }
    return last;
}

char* lastBackslash(char* text, const LeadBytes& lead) {
    return const_cast<char*>(lastBackslash(const_cast<const char*>(text), lead));
}

bool endsWithBackslash(const char* text, const LeadBytes& lead) {
    const char* last = nullptr;
    for (const char* p = text; *p; p = nextLetter(p, lead)) {
        last = p;
    }
    return last && *last == '\\';
}

bool isUncRoot(const char* path, const LeadBytes& lead) {
    if (path[0] != '\\' || path[1] != '\\') {
        return false;
    }
    // The search starts behind the two leading backslashes. "\\server\share" finds the one before
    // "share" and is no root, since text follows it.
    const char* sep = findBackslash(path + 2, lead);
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

// Walks forward, because from the end a 0x5C byte can't be told from half a letter. In "C:\app\\"
// the run starts at index 2, is dropped at 'a' and starts again at 6, where one terminator cuts
// both backslashes.
void stripTrailingBackslashes(char* folder, const LeadBytes& lead) {
    // The run of backslashes at the end, found letter by letter.
    char* run = nullptr;
    char* p = folder;
    for (; *p; p = const_cast<char*>(nextLetter(p, lead))) {
        if (*p != '\\') {
            run = nullptr;
        } else if (!run) {
            run = p;
        }
    }
    if (run) {
        *run = '\0';
    }
}

void stripTrailingBackslashes(wchar_t* folder) {
    stripBackslashes(folder);
}

// "C:\" has three characters and gives false, so strip the folder first.
bool isDriveRoot(const char* folder) {
    return driveRoot(folder);
}

bool isDriveRoot(const wchar_t* folder) {
    return driveRoot(folder);
}

int hasWildcard(const char* text) {
    // A byte search will do: second bytes of two-byte letters start at 0x40, above '*' (0x2A) and
    // '?' (0x3F).
    return strpbrk(text, "*?") ? 1 : 0;
}
