#include "cmdline.h"

#include <string.h>

#include "productnames.h"

const wchar_t kRemoveFromFlag[] = L"/removefrom";
const wchar_t kWaitForFlag[] = L"/waitfor";
const wchar_t kResultFlag[] = L"/result";
const wchar_t kLogHandleFlag[] = L"/loghandle";
static const wchar_t kQuietSwitch[] = OV_WIDE(OV_REMOVE_QUIET_SWITCH);
static const wchar_t kLogSwitch[] = OV_WIDE(OV_REMOVE_LOG_SWITCH);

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

// A path that can stand between two quotes on a command line.
static bool quotable(const wchar_t* path) {
    size_t len = wcslen(path);
    return !wcschr(path, L'"') && (len == 0 || path[len - 1] != L'\\');
}

bool buildCopyCommand(wchar_t* out, int size, const wchar_t* copyPath, const RemovalArgs& args) {
    if (size <= 0) {
        return false;
    }
    out[0] = L'\0';
    // A path ending in a backslash would turn its closing quote into a
    // literal one for the usual command-line rules.
    if (wcschr(copyPath, L'"') || !quotable(args.folder) || !quotable(args.logPath)) {
        return false;
    }
    wchar_t waitFor[kDecimalSize];
    decimal(args.waitFor, waitFor);
    wchar_t result[kDecimalSize];
    decimal(args.result, result);
    wchar_t logHandle[kDecimalSize];
    decimal(args.logHandle, logHandle);
    bool handle = args.logHandle != 0;
    bool log = args.logPath[0] != L'\0';
    const wchar_t* parts[] = {L"\"", copyPath, L"\" ", kRemoveFromFlag, L" \"", args.folder, L"\" ", kWaitForFlag,
                              L" ", waitFor, L" ", kResultFlag, L" ", result, handle ? L" " : L"",
                              handle ? kLogHandleFlag : L"", handle ? L" " : L"", handle ? logHandle : L"",
                              args.quiet ? L" " : L"",
                              args.quiet ? kQuietSwitch : L"", log ? L" " : L"", log ? kLogSwitch : L"",
                              log ? L"\"" : L"", args.logPath, log ? L"\"" : L""};
    return compose(out, size, parts, (int)(sizeof parts / sizeof parts[0]));
}

static const wchar_t* skipBlanks(const wchar_t* p) {
    while (*p == L' ' || *p == L'\t') {
        p++;
    }
    return p;
}

// Copies the next argument into out, by the usual rules: blanks inside
// quotes belong to it, 2n backslashes before a quote give n and the quote
// opens or closes, 2n+1 give n and a literal quote; other backslashes stand
// for themselves. Returns where reading goes on, or nullptr when there is
// none, it does not fit, or a quote is left open.
static const wchar_t* nextArg(const wchar_t* p, wchar_t* out, int size) {
    p = skipBlanks(p);
    if (*p == L'\0' || size <= 0) {
        return nullptr;
    }
    int n = 0;
    bool quoted = false;
    auto put = [&](wchar_t c) {
        if (n + 1 >= size) {
            return false;
        }
        out[n++] = c;
        return true;
    };
    while (*p != L'\0' && (quoted || (*p != L' ' && *p != L'\t'))) {
        int slashes = 0;
        while (p[slashes] == L'\\') {
            slashes++;
        }
        if (p[slashes] != L'"') {
            // Backslashes and the letter after them, as they are.
            for (int i = 0; i < slashes; i++) {
                if (!put(L'\\')) {
                    return nullptr;
                }
            }
            p += slashes;
            if (*p != L'\0' && !(!quoted && (*p == L' ' || *p == L'\t'))) {
                if (!put(*p)) {
                    return nullptr;
                }
                p++;
            }
            continue;
        }
        for (int i = 0; i < slashes / 2; i++) {
            if (!put(L'\\')) {
                return nullptr;
            }
        }
        if (slashes % 2 == 1) {
            if (!put(L'"')) {
                return nullptr;
            }
        } else {
            quoted = !quoted;
        }
        p += slashes + 1;
    }
    if (quoted) {
        return nullptr; // an argument without its closing quote
    }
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

// Whether text begins with prefix, letters compared without their case.
static bool startsWithSwitch(const wchar_t* text, const wchar_t* prefix) {
    for (; *prefix; text++, prefix++) {
        wchar_t a = *text >= L'a' && *text <= L'z' ? (wchar_t)(*text - 32) : *text;
        wchar_t b = *prefix >= L'a' && *prefix <= L'z' ? (wchar_t)(*prefix - 32) : *prefix;
        if (a != b) {
            return false;
        }
    }
    return true;
}

static const size_t kLogSwitchLength = sizeof kLogSwitch / sizeof kLogSwitch[0] - 1;

int parseCommandLine(const wchar_t* cmdLine, RemovalArgs* args) {
    memset(args, 0, sizeof *args);
    wchar_t word[kPathSize + 8]; // a path and its switch
    const wchar_t* p = nextArg(cmdLine, word, kPathSize); // the program itself
    if (!p) {
        return kPlainStart;
    }
    bool isCopy = false;
    bool bad = false;
    while (!bad && (p = nextArg(p, word, kPathSize + 8)) != nullptr) {
        if (wcscmp(word, kRemoveFromFlag) == 0) {
            isCopy = true;
            p = nextArg(p, args->folder, kPathSize);
            bad = !p;
        } else if (wcscmp(word, kWaitForFlag) == 0 || wcscmp(word, kResultFlag) == 0 ||
                   wcscmp(word, kLogHandleFlag) == 0) {
            unsigned long long* handle = wcscmp(word, kWaitForFlag) == 0  ? &args->waitFor
                                         : wcscmp(word, kResultFlag) == 0 ? &args->result
                                                                          : &args->logHandle;
            p = nextArg(p, word, kPathSize);
            bad = !p || !parseHandle(word, handle);
        } else if (startsWithSwitch(word, kQuietSwitch) && word[wcslen(kQuietSwitch)] == L'\0') {
            args->quiet = true;
        } else if (startsWithSwitch(word, kLogSwitch)) {
            const wchar_t* path = word + kLogSwitchLength;
            size_t len = wcslen(path);
            bad = len >= (size_t)kPathSize;
            if (!bad) {
                wmemcpy(args->logPath, path, len + 1);
            }
        }
        // Any other argument is ignored, as before.
    }
    if (bad) {
        args->folder[0] = L'\0';
        args->waitFor = 0;
        args->result = 0;
        args->logHandle = 0;
        return kBadCopyStart;
    }
    return isCopy ? kCopyStart : kPlainStart;
}

static bool isPlainName(const wchar_t* text) {
    return wcspbrk(text, L"\"%^&|<>!") == nullptr && text[0] != L'\0';
}

bool buildCleanupCommand(wchar_t* out, int size, const wchar_t* cmdExe, const wchar_t* pingExe,
                         const wchar_t* folderName, const wchar_t* fileName) {
    if (size <= 0) {
        return false;
    }
    out[0] = L'\0';
    bool inFolder = folderName[0] != L'\0';
    if (!isPlainName(cmdExe) || !isPlainName(pingExe) || !isPlainName(fileName) || wcschr(fileName, L'\\') ||
        (inFolder && (!isPlainName(folderName) || wcschr(folderName, L'\\')))) {
        return false;
    }
    // "folder\file" or "file"; then, for a folder, " & rd "folder"".
    const wchar_t* folderPart = inFolder ? folderName : L"";
    const wchar_t* sep = inFolder ? L"\\" : L"";
    const wchar_t* rd = inFolder ? L" & rd \"" : L"";
    const wchar_t* rdEnd = inFolder ? L"\"" : L"";
    const wchar_t* parts[] = {L"\"", cmdExe, L"\" /d /q /c set /p w= & del /f /q \"", folderPart, sep, fileName, L"\"",
                              rd, folderPart, rdEnd, L" & \"", pingExe, L"\" -n 3 127.0.0.1 & del /f /q \"",
                              folderPart, sep, fileName, L"\"", rd, folderPart, rdEnd};
    return compose(out, size, parts, (int)(sizeof parts / sizeof parts[0]));
}
