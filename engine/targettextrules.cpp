// Text rules for the target folder. No system calls, so this builds natively
// as well as for Windows. Texts are in the system's 8-bit code page and are
// walked letter by letter: the second byte of a two-byte letter may be 0x5C.
#include "targetrules.h"

#include <string.h>

#include "pathutil.h"
#include "productnames.h"

// Only A to Z change: the page's text is in the ANSI code page, where a
// locale-aware conversion could turn other bytes into letters.
static char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

static bool startsWithLetterAndColon(const char* text) {
    char first = asciiLower(text[0]);
    return first >= 'a' && first <= 'z' && text[1] == ':';
}

// The end of the name that begins at name: its next backslash or the
// terminator.
static char* nameEnd(char* name, const LeadBytes& lead) {
    char* sep = findBackslash(name, lead);
    return sep ? sep : name + strlen(name);
}

void normaliseTargetFolder(char* folder, const LeadBytes& lead) {
    if (!startsWithDriveLetter(folder)) {
        return; // the drive-letter rule refuses it as it was typed
    }
    char* names = folder + 3;
    bool trailing = false; // the text ends in a separator
    for (char* p = names; *p; p = const_cast<char*>(nextLetter(p, lead))) {
        if (*p == '/') {
            *p = '\\';
        }
        trailing = *p == '\\';
    }
    // The names are copied down in place; the text only ever gets shorter,
    // so the copy never overtakes what is still to be read.
    char* out = names;
    char* in = names;
    while (*in) {
        char* end = nameEnd(in, lead);
        size_t n = (size_t)(end - in);
        bool dotsOnly = n > 0 && strspn(in, ".") >= n;
        if (n == 0 || (n == 1 && in[0] == '.')) {
            // a doubled backslash, or "." for the folder itself
        } else if (n == 2 && in[0] == '.' && in[1] == '.') {
            // ".." takes back the name before it; above the root is the root
            if (out > names) {
                *out = '\0';
                char* sep = lastBackslash(names, lead);
                out = sep ? sep : names;
            }
        } else {
            // Windows drops the dots at the end of a name (0x2E is never the
            // second byte of a letter). A name of dots only stays as it is,
            // for the name rules to refuse.
            while (!dotsOnly && n > 0 && in[n - 1] == '.') {
                n--;
            }
            if (out > names) {
                *out++ = '\\';
            }
            memmove(out, in, n);
            out += n;
        }
        in = *end ? end + 1 : end;
    }
    // One trailing backslash stays, as typed: the rules and their messages
    // show the folder so; the installation strips it first.
    if (trailing && out > names) {
        *out++ = '\\';
    }
    *out = '\0';
}

void completeTargetFolder(char* folder) {
    normaliseTargetFolder(folder);
    if (!startsWithLetterAndColon(folder)) {
        return;
    }
    static const char bareDriveTail[] = "\\" OV_DEFAULT_FOLDER_NAME;
    static const char driveRootTail[] = OV_DEFAULT_FOLDER_NAME;
    if (folder[2] == '\0') {
        memcpy(folder + 2, bareDriveTail, sizeof bareDriveTail);
    } else if (folder[2] == '\\' && folder[3] == '\0') {
        memcpy(folder + 3, driveRootTail, sizeof driveRootTail);
    }
}

bool startsWithDriveLetter(const char* text) {
    return startsWithLetterAndColon(text) && text[2] == '\\';
}

// Case-insensitive, A to Z only.
static bool sameAscii(const char* a, size_t n, const char* b) {
    if (strlen(b) != n) {
        return false;
    }
    for (size_t i = 0; i < n; i++) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices in every
// folder, also with an extension ("COM1.txt") and blanks before it.
static bool isDeviceName(const char* name, size_t n) {
    size_t base = 0;
    while (base < n && name[base] != '.') {
        base++;
    }
    while (base > 0 && name[base - 1] == ' ') {
        base--;
    }
    static const char* const devices[] = {"con", "prn", "aux", "nul"};
    for (const char* device : devices) {
        if (sameAscii(name, base, device)) {
            return true;
        }
    }
    if (base == 4 && name[3] >= '1' && name[3] <= '9') {
        return sameAscii(name, 3, "com") || sameAscii(name, 3, "lpt");
    }
    return false;
}

// A letter Windows does not allow in a name: a control character (a tab),
// or one of < > : " | ? *. Only a letter of one byte can be one of them.
static bool isForbiddenLetter(const char* p, const LeadBytes& lead) {
    unsigned char c = (unsigned char)*p;
    if (lead.lead[c] && p[1] != '\0') {
        return false;
    }
    return c < 0x20 || strchr("<>:\"|?*", c) != nullptr;
}

FolderNameFault findUnusableName(const char* folder, char* name, int size, const LeadBytes& lead) {
    copyBounded(name, "", size);
    if (!startsWithDriveLetter(folder)) {
        return kFolderNameUsable;
    }
    const char* p = folder + 3;
    while (*p) {
        const char* sep = findBackslash(p, lead);
        size_t n = sep ? (size_t)(sep - p) : strlen(p);
        FolderNameFault fault = kFolderNameUsable;
        for (const char* q = p; q < p + n; q = nextLetter(q, lead)) {
            if (isForbiddenLetter(q, lead)) {
                fault = kFolderNameForbiddenLetter;
                break;
            }
        }
        if (fault == kFolderNameUsable && n > 0) {
            if (strspn(p, ".") >= n) {
                fault = kFolderNameDotsOnly;
            } else if (p[n - 1] == ' ') {
                fault = kFolderNameEndsInBlank;
            } else if (isDeviceName(p, n)) {
                fault = kFolderNameDevice;
            }
        }
        if (fault != kFolderNameUsable) {
            if (size > 0) {
                size_t keep = n < (size_t)size - 1 ? n : (size_t)size - 1;
                memcpy(name, p, keep);
                name[keep] = '\0';
            }
            return fault;
        }
        p = sep ? sep + 1 : p + n;
    }
    return kFolderNameUsable;
}
