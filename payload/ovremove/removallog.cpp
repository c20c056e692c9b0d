#include "removallog.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "oscalls.h"
#include "safelogfile.h"
#include "widetext.h"

// The report's four lists and some sentences.
static const int kLogTextSize = 6 * 4096;

static HANDLE logFile = INVALID_HANDLE_VALUE;
static wchar_t kept[kLogTextSize];
static bool lost; // a paragraph that could not be read: the log would not say what happened

static void closeLog() {
    if (logFile != INVALID_HANDLE_VALUE) {
        CloseHandle(logFile);
        logFile = INVALID_HANDLE_VALUE;
    }
    kept[0] = L'\0';
    lost = false;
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

void logText(const wchar_t* text) {
    size_t have = wcslen(kept);
    if (have > 0) {
        appendWide(kept, kLogTextSize, L"\n\n");
        have = wcslen(kept);
    }
    // Cut where the log is full.
    size_t len = wcslen(text);
    if (have + len + 1 > (size_t)kLogTextSize) {
        len = (size_t)kLogTextSize - have - 1;
    }
    wmemcpy(kept + have, text, len);
    kept[have + len] = L'\0';
}

void logText(const char* text) {
    static wchar_t wide[kLogTextSize];
    if (text[0] != '\0' && os.multiByteToWideChar(CP_ACP, 0, text, -1, wide, kLogTextSize) <= 0) {
        lost = true;
        return;
    }
    logText(text[0] != '\0' ? wide : L"");
}

// text (lines ended by \n) as UTF-8 with \r\n line ends, written at the
// file's end.
static bool writeText(const wchar_t* text) {
    static char utf8[3 * kLogTextSize];
    static char lines[3 * kLogTextSize + kLogTextSize]; // with a \r before each \n
    if (text[0] == L'\0') {
        return true;
    }
    int n = os.wideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, (int)sizeof utf8, nullptr, nullptr);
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
    if (!hasLogFile() || lost) {
        return false;
    }
    wchar_t end[48];
    swprintf(end, sizeof end / sizeof end[0], L"%lsExit code: %d\n", kept[0] != L'\0' ? L"\n\n" : L"", exitCode);
    bool ok = writeText(kept) && writeText(end);
    kept[0] = L'\0'; // written once
    return ok;
}

bool appendToLog(const wchar_t* text) {
    if (!hasLogFile()) {
        return false;
    }
    static wchar_t paragraph[kLogTextSize];
    swprintf(paragraph, kLogTextSize, L"\n%ls\n", text);
    return writeText(paragraph);
}
