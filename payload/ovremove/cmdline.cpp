#include "cmdline.h"

#include <stdio.h>
#include <string.h>

const char kRemoveFromFlag[] = "/removefrom";
const char kWaitForFlag[] = "/waitfor";

static bool fits(int len, int size) {
    return len >= 0 && len < size;
}

bool buildCopyCommand(char* out, int size, const char* copyPath, const char* folder, unsigned long long handle) {
    if (size <= 0) {
        return false;
    }
    out[0] = '\0';
    // A folder ending in a backslash would turn its closing quote into a
    // literal one for the usual command-line rules.
    size_t folderLen = strlen(folder);
    if (strchr(copyPath, '"') || strchr(folder, '"') || (folderLen > 0 && folder[folderLen - 1] == '\\')) {
        return false;
    }
    int len = snprintf(out, (size_t)size, "\"%s\" %s \"%s\" %s %llu", copyPath, kRemoveFromFlag, folder, kWaitForFlag,
                       handle);
    if (!fits(len, size)) {
        out[0] = '\0';
        return false;
    }
    return true;
}

static const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') {
        p++;
    }
    return p;
}

// Copies the next argument (quoted or bare) into out; returns where reading
// goes on, or nullptr when there is none or it does not fit.
static const char* nextArg(const char* p, char* out, int size) {
    p = skipBlanks(p);
    if (*p == '\0') {
        return nullptr;
    }
    const char* start = p;
    const char* end;
    if (*p == '"') {
        start = ++p;
        end = strchr(p, '"');
        if (!end) {
            return nullptr; // an argument without its closing quote
        }
        p = end + 1;
    } else {
        while (*p && *p != ' ' && *p != '\t') {
            p++;
        }
        end = p;
    }
    size_t n = (size_t)(end - start);
    if (n >= (size_t)size) {
        return nullptr;
    }
    memcpy(out, start, n);
    out[n] = '\0';
    return p;
}

static bool parseHandle(const char* text, unsigned long long* value) {
    if (*text == '\0') {
        return false;
    }
    unsigned long long v = 0;
    for (const char* c = text; *c; c++) {
        if (*c < '0' || *c > '9') {
            return false;
        }
        unsigned long long next = v * 10 + (unsigned long long)(*c - '0');
        if (next / 10 != v) {
            return false; // overflow
        }
        v = next;
    }
    *value = v;
    return true;
}

int parseCommandLine(const char* cmdLine, CopyArgs* args) {
    args->folder[0] = '\0';
    args->waitFor = 0;
    char word[1024];
    const char* p = nextArg(cmdLine, word, sizeof word); // the program itself
    if (!p) {
        return kPlainStart;
    }
    bool isCopy = false;
    bool bad = false;
    while ((p = nextArg(p, word, sizeof word)) != nullptr) {
        if (strcmp(word, kRemoveFromFlag) == 0) {
            isCopy = true;
            p = nextArg(p, args->folder, sizeof args->folder);
            if (!p) {
                args->folder[0] = '\0';
                bad = true;
                break;
            }
        } else if (strcmp(word, kWaitForFlag) == 0) {
            p = nextArg(p, word, sizeof word);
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

static bool isPlainName(const char* text) {
    return strpbrk(text, "\"%^&|<>!") == nullptr && text[0] != '\0';
}

bool buildCleanupCommand(char* out, int size, const char* cmdExe, const char* pingExe, const char* fileName) {
    if (size <= 0) {
        return false;
    }
    out[0] = '\0';
    if (!isPlainName(cmdExe) || !isPlainName(pingExe) || !isPlainName(fileName) || strchr(fileName, '\\')) {
        return false;
    }
    int len = snprintf(out, (size_t)size,
                       "\"%s\" /d /q /c set /p w= & del /f /q \"%s\" & \"%s\" -n 3 127.0.0.1 & del /f /q \"%s\"", cmdExe,
                       fileName, pingExe, fileName);
    if (!fits(len, size)) {
        out[0] = '\0';
        return false;
    }
    return true;
}
