#include "cmdline.h"

#include <string.h>

const wchar_t kRemoveFromFlag[] = L"/removefrom";
const wchar_t kWaitForFlag[] = L"/waitfor";

// Appends the given texts to out (size wide characters); false, with out
// empty, when they do not fit.
static bool compose(wchar_t* out, int size, const wchar_t* const* parts, int count) {
    size_t len = 0;
    out[0] = L'\0';
    for (int i = 0; i < count; i++) {
        size_t add = wcslen(parts[i]);
        if (len + add >= (size_t)size) {
            out[0] = L'\0';
            return false;
        }
        wmemcpy(out + len, parts[i], add);
        len += add;
        out[len] = L'\0';
    }
    return true;
}

// A 64-bit number's 20 digits and the terminator, with room to spare.
static const int kDecimalSize = 24;

static void decimal(unsigned long long value, wchar_t* out) {
    wchar_t digits[kDecimalSize];
    int n = 0;
    do {
        digits[n++] = (wchar_t)(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; i++) {
        out[i] = digits[n - 1 - i];
    }
    out[n] = L'\0';
}

bool buildCopyCommand(wchar_t* out, int size, const wchar_t* copyPath, const wchar_t* folder,
                      unsigned long long handle) {
    if (size <= 0) {
        return false;
    }
    out[0] = L'\0';
    // A folder ending in a backslash would turn its closing quote into a
    // literal one for the usual command-line rules.
    size_t folderLen = wcslen(folder);
    if (wcschr(copyPath, L'"') || wcschr(folder, L'"') || (folderLen > 0 && folder[folderLen - 1] == L'\\')) {
        return false;
    }
    wchar_t number[kDecimalSize];
    decimal(handle, number);
    const wchar_t* parts[] = {L"\"", copyPath, L"\" ", kRemoveFromFlag, L" \"", folder, L"\" ", kWaitForFlag, L" ",
                              number};
    return compose(out, size, parts, (int)(sizeof parts / sizeof parts[0]));
}

static const wchar_t* skipBlanks(const wchar_t* p) {
    while (*p == L' ' || *p == L'\t') {
        p++;
    }
    return p;
}

// Copies the next argument (quoted or bare) into out; returns where reading
// goes on, or nullptr when there is none or it does not fit.
static const wchar_t* nextArg(const wchar_t* p, wchar_t* out, int size) {
    p = skipBlanks(p);
    if (*p == L'\0') {
        return nullptr;
    }
    const wchar_t* start = p;
    const wchar_t* end;
    if (*p == L'"') {
        start = ++p;
        end = wcschr(p, L'"');
        if (!end) {
            return nullptr; // an argument without its closing quote
        }
        p = end + 1;
    } else {
        while (*p && *p != L' ' && *p != L'\t') {
            p++;
        }
        end = p;
    }
    size_t n = (size_t)(end - start);
    if (n >= (size_t)size) {
        return nullptr;
    }
    wmemcpy(out, start, n);
    out[n] = L'\0';
    return p;
}

static bool parseHandle(const wchar_t* text, unsigned long long* value) {
    if (*text == L'\0') {
        return false;
    }
    unsigned long long v = 0;
    for (const wchar_t* c = text; *c; c++) {
        if (*c < L'0' || *c > L'9') {
            return false;
        }
        unsigned long long next = v * 10 + (unsigned long long)(*c - L'0');
        if (next / 10 != v) {
            return false; // overflow
        }
        v = next;
    }
    *value = v;
    return true;
}

int parseCommandLine(const wchar_t* cmdLine, CopyArgs* args) {
    args->folder[0] = L'\0';
    args->waitFor = 0;
    wchar_t word[kPathSize];
    const wchar_t* p = nextArg(cmdLine, word, kPathSize); // the program itself
    if (!p) {
        return kPlainStart;
    }
    bool isCopy = false;
    bool bad = false;
    while ((p = nextArg(p, word, kPathSize)) != nullptr) {
        if (wcscmp(word, kRemoveFromFlag) == 0) {
            isCopy = true;
            p = nextArg(p, args->folder, kPathSize);
            if (!p) {
                args->folder[0] = L'\0';
                bad = true;
                break;
            }
        } else if (wcscmp(word, kWaitForFlag) == 0) {
            p = nextArg(p, word, kPathSize);
            if (!p || !parseHandle(word, &args->waitFor)) {
                args->waitFor = 0;
                bad = true;
                break;
            }
        }
        // Any other argument is ignored, as before.
    }
    if (!isCopy) {
        return bad ? kBadCopyStart : kPlainStart;
    }
    return bad ? kBadCopyStart : kCopyStart;
}

static bool isPlainName(const wchar_t* text) {
    return wcspbrk(text, L"\"%^&|<>!") == nullptr && text[0] != L'\0';
}

bool buildCleanupCommand(wchar_t* out, int size, const wchar_t* cmdExe, const wchar_t* pingExe,
                         const wchar_t* fileName) {
    if (size <= 0) {
        return false;
    }
    out[0] = L'\0';
    if (!isPlainName(cmdExe) || !isPlainName(pingExe) || !isPlainName(fileName) || wcschr(fileName, L'\\')) {
        return false;
    }
    const wchar_t* parts[] = {L"\"", cmdExe, L"\" /d /q /c set /p w= & del /f /q \"", fileName, L"\" & \"", pingExe,
                              L"\" -n 3 127.0.0.1 & del /f /q \"", fileName, L"\""};
    return compose(out, size, parts, (int)(sizeof parts / sizeof parts[0]));
}
