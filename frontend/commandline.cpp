#include "commandline.h"

#include <string.h>

namespace {

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

wchar_t upper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? (wchar_t)(c - L'a' + L'A') : c;
}

// Whether text begins with name (upper-case ASCII), in any case.
bool startsWithName(const wchar_t* text, const char* name) {
    for (; *name; name++, text++) {
        if (upper(*text) != (wchar_t)*name) {
            return false;
        }
    }
    return true;
}

// Copies [begin, end) into out without its surrounding quotes; false when
// it is empty or does not fit.
bool takeValue(const wchar_t* begin, const wchar_t* end, wchar_t* out, int size) {
    if (end - begin >= 2 && *begin == L'"' && end[-1] == L'"') {
        begin++;
        end--;
    }
    size_t length = (size_t)(end - begin);
    if (length == 0 || length >= (size_t)size) {
        return false;
    }
    wmemcpy(out, begin, length);
    out[length] = L'\0';
    return true;
}

// The end of the token at p: the next blank outside quotes.
const wchar_t* tokenEnd(const wchar_t* p) {
    bool quoted = false;
    for (; *p && (quoted || !isBlank(*p)); p++) {
        if (*p == L'"') {
            quoted = !quoted;
        }
    }
    return p;
}

// Whether the blanks at p are followed by a switch.
bool nextIsSwitch(const wchar_t* p) {
    while (isBlank(*p)) {
        p++;
    }
    return *p == L'/' || *p == L'"' || *p == L'\0';
}

bool refuse(const wchar_t* begin, const wchar_t* end, InstallerOptions* options) {
    size_t length = (size_t)(end - begin);
    if (length >= (size_t)kBadSwitchSize) {
        length = kBadSwitchSize - 1;
    }
    wmemcpy(options->badSwitch, begin, length);
    options->badSwitch[length] = L'\0';
    return false;
}

} // namespace

bool parseCommandLine(const wchar_t* text, InstallerOptions* options) {
    memset(options, 0, sizeof *options);
    if (!text) {
        return true;
    }
    const wchar_t* p = text;
    // Case-sensitive, and whatever letters follow it directly belong to it,
    // as they always did.
    if (wcsncmp(p, L"-asadmin", 8) == 0) {
        options->asAdmin = true;
        p = tokenEnd(p + 8);
    }
    for (;;) {
        while (isBlank(*p)) {
            p++;
        }
        if (!*p) {
            return true;
        }
        const wchar_t* end = tokenEnd(p);
        // An unquoted log path may hold blanks (a deployment tool puts in
        // a path of its own): it runs to the next switch, as no name of a
        // folder or file can begin with a slash.
        if (startsWithName(p, "/LOG=") && p[5] != L'"') {
            end = p + 5;
            while (*end && !(isBlank(*end) && nextIsSwitch(end))) {
                end++;
            }
        }
        // A whole switch in quotes, as some tools pass "/LOG=C:\my logs\x.log".
        const wchar_t* name = (*p == L'"') ? p + 1 : p;
        if (startsWithName(name, "/D=")) {
            // The rest of the line: a folder name may hold blanks and quotes.
            const wchar_t* rest = name + 3;
            const wchar_t* last = rest + wcslen(rest);
            while (last > rest && isBlank(last[-1])) {
                last--;
            }
            if (name != p && last > rest && last[-1] == L'"') {
                last--; // the quote that closes the whole switch
            }
            if (!takeValue(rest, last, options->folder, kOptionTextSize)) {
                return refuse(p, end, options);
            }
            options->hasFolder = true;
            return true;
        }
        const wchar_t* nameEnd = (name != p && end > name && end[-1] == L'"') ? end - 1 : end;
        size_t length = (size_t)(nameEnd - name);
        if (length == 2 && startsWithName(name, "/S")) {
            options->silent = true;
        } else if (length == 14 && startsWithName(name, "/NODESKTOPICON")) {
            options->noDesktopIcon = true;
        } else if (startsWithName(name, "/LOG=")) {
            if (!takeValue(name + 5, nameEnd, options->logPath, kOptionTextSize)) {
                return refuse(p, end, options);
            }
            options->hasLog = true;
        } else {
            return refuse(p, end, options);
        }
        p = end;
    }
}
