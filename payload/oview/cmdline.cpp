/*
 * Takes command-line text apart by moving pointers over it. argumentsOf steps past the program's
 * own name, and its result can go to fileNameFromCommandLine, which copies the file name out. One
 * template body serves both 8-bit and wide text. argumentsOf and baseName copy nothing: they point
 * into the text they were given, which must outlive the result.
 */
#include "cmdline.h"

#include <string.h>

// One body for the 8-bit and the wide text.
template <typename Char> static bool isBlank(Char c) {
    return c == Char(' ') || c == Char('\t');
}

template <typename Char> static const Char* findChar(const Char* p, Char c) {
    for (; *p; p++) {
        if (*p == c) {
            return p;
        }
    }
    return nullptr;
}

template <typename Char> static const Char* textEnd(const Char* p) {
    while (*p) {
        p++;
    }
    return p;
}

template <typename Char> static int nameFromCommandLine(const Char* commandLine, Char* out, int capacity) {
    if (capacity <= 0) {
        return -1;
    }
    out[0] = Char('\0');
    static const Char empty[1] = {Char('\0')};
    const Char* p = commandLine ? commandLine : empty;
    while (isBlank(*p)) {
        p++;
    }
    const Char* end;
    if (*p == Char('"')) {
        p++;
        end = findChar(p, Char('"'));
        // Without a closing quote the name runs to the end of the text. Blanks just inside the
        // quotes are dropped below too.
        if (!end) {
            end = textEnd(p);
        }
    } else {
        end = textEnd(p);
    }
    while (p < end && isBlank(*p)) {
        p++;
    }
    while (end > p && isBlank(end[-1])) {
        end--;
    }
    size_t len = (size_t)(end - p);
    // The terminator needs a place as well: with capacity 4, "abc" fits and "abcd" gives -1.
    if (len >= (size_t)capacity) {
        return -1;
    }
    memcpy(out, p, len * sizeof(Char));
    out[len] = Char('\0');
    return (int)len;
}

int fileNameFromCommandLine(const char* commandLine, char* out, int capacity) {
    return nameFromCommandLine(commandLine, out, capacity);
}

int fileNameFromCommandLine(const wchar_t* commandLine, wchar_t* out, int capacity) {
    return nameFromCommandLine(commandLine, out, capacity);
}

const wchar_t* argumentsOf(const wchar_t* commandLine) {
    const wchar_t* p = commandLine ? commandLine : L"";
    if (*p == L'"') {
        const wchar_t* close = findChar(p + 1, L'"');
        // An unclosed quote leaves p on the terminator, so the arguments are empty.
        p = close ? close + 1 : textEnd(p);
    } else {
        while (*p && !isBlank(*p)) {
            p++;
        }
    }
    while (isBlank(*p)) {
        p++;
    }
    return p;
}

template <typename Char> static const Char* lastName(const Char* path) {
    const Char* name = path;
    for (const Char* p = path; *p; p++) {
        // The colon counts so that "c:a.txt" gives "a.txt". A path that ends in a separator gives
        // an empty name.
        if (*p == Char('\\') || *p == Char('/') || *p == Char(':')) {
            name = p + 1;
        }
    }
    return name;
}

const char* baseName(const char* path) {
    return lastName(path);
}

const wchar_t* baseName(const wchar_t* path) {
    return lastName(path);
}
