#include "cmdline.h"

#include <string.h>

static bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

int fileNameFromCommandLine(const char* commandLine, char* out, int capacity) {
    if (capacity <= 0) {
        return -1;
    }
    out[0] = '\0';
    const char* p = commandLine ? commandLine : "";
    while (isBlank(*p)) {
        p++;
    }
    const char* end;
    if (*p == '"') {
        p++;
        end = strchr(p, '"');
        if (!end) {
            end = p + strlen(p);
        }
    } else {
        end = p + strlen(p);
    }
    while (p < end && isBlank(*p)) {
        p++;
    }
    while (end > p && isBlank(end[-1])) {
        end--;
    }
    size_t len = (size_t)(end - p);
    if (len >= (size_t)capacity) {
        return -1;
    }
    memcpy(out, p, len);
    out[len] = '\0';
    return (int)len;
}

const char* baseName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; p++) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            name = p + 1;
        }
    }
    return name;
}
