#include "removallog.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "oscalls.h"
#include "places.h"
#include "safelogfile.h"

// The report's four lists and some sentences.
static const int kLogTextSize = 6 * 4096;

static HANDLE logFile = INVALID_HANDLE_VALUE;
static char kept[kLogTextSize];

static void closeLog() {
    if (logFile != INVALID_HANDLE_VALUE) {
        CloseHandle(logFile);
        logFile = INVALID_HANDLE_VALUE;
    }
    kept[0] = '\0';
}

static bool writeBytes(const char* bytes, DWORD size) {
    DWORD written = 0;
    return os.writeFile(logFile, bytes, size, &written, nullptr) && written == size;
}

void setLogFile(const wchar_t* path) {
    closeLog();
    logFile = path[0] != L'\0' ? openNamedLogFile(path) : INVALID_HANDLE_VALUE;
    // A byte order mark, so that every editor reads the file as UTF-8.
    static const char kMark[] = "\xEF\xBB\xBF";
    if (logFile != INVALID_HANDLE_VALUE && !writeBytes(kMark, 3)) {
        closeLog();
    }
}

void useLogHandle(unsigned long long handle) {
    closeLog();
    HANDLE given = (HANDLE)(uintptr_t)handle;
    if (handle == 0) {
        return;
    }
    if (os.getFileType(given) != FILE_TYPE_DISK) {
        return; // not ours to close: whatever it is, it is not the log
    }
    logFile = given;
}

bool hasLogFile() {
    return logFile != INVALID_HANDLE_VALUE;
}

HANDLE logFileHandle() {
    return logFile;
}

void logText(const char* text) {
    size_t have = strlen(kept);
    snprintf(kept + have, sizeof kept - have, "%s%s", have > 0 ? "\n\n" : "", text);
}

// text (code page, lines ended by \n) as UTF-8 with \r\n line ends, written
// at the file's end.
static bool writeText(const char* text) {
    static wchar_t wide[kLogTextSize];
    static char utf8[3 * kLogTextSize];
    static char lines[3 * kLogTextSize + kLogTextSize]; // with a \r before each \n
    if (text[0] == '\0') {
        return true;
    }
    int n = os.multiByteToWideChar(CP_ACP, 0, text, -1, wide, kLogTextSize);
    if (n <= 0) {
        return false;
    }
    n = os.wideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, (int)sizeof utf8, nullptr, nullptr);
    if (n <= 0) {
        return false;
    }
    size_t len = 0;
    for (const char* c = utf8; *c && len + 2 < sizeof lines; c++) {
        if (*c == '\n') {
            lines[len++] = '\r';
        }
        lines[len++] = *c;
    }
    return writeBytes(lines, (DWORD)len);
}

bool writeLog(int exitCode) {
    if (!hasLogFile()) {
        return false;
    }
    char end[48];
    snprintf(end, sizeof end, "%sExit code: %d\n", kept[0] != '\0' ? "\n\n" : "", exitCode);
    bool ok = writeText(kept) && writeText(end);
    kept[0] = '\0'; // written once
    return ok;
}

bool appendToLog(const char* text) {
    if (!hasLogFile()) {
        return false;
    }
    static char paragraph[kLogTextSize];
    snprintf(paragraph, sizeof paragraph, "\n%s\n", text);
    return writeText(paragraph);
}
