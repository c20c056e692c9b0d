#include "removallog.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "oscalls.h"
#include "places.h"

// The report's four lists and some sentences.
static const int kLogTextSize = 6 * 4096;

static wchar_t logFile[kPathSize];
static wchar_t kept[kLogTextSize];
static bool lost; // a paragraph that could not be read: the log would not say what happened

void setLogFile(const wchar_t* path) {
    size_t len = wcslen(path);
    if (len >= (size_t)kPathSize) {
        len = 0;
    }
    wmemcpy(logFile, path, len);
    logFile[len] = L'\0';
    kept[0] = L'\0';
    lost = false;
}

bool hasLogFile() {
    return logFile[0] != L'\0';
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
static bool writeText(HANDLE file, const wchar_t* text) {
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
    DWORD written = 0;
    return os.writeFile(file, lines, (DWORD)len, &written, nullptr) && written == (DWORD)len;
}

static bool writeTo(DWORD disposition, const wchar_t* first, const wchar_t* second) {
    if (!hasLogFile() || lost) {
        return false;
    }
    HANDLE file = os.createFileW(logFile, disposition == OPEN_EXISTING ? FILE_APPEND_DATA : GENERIC_WRITE,
                                 FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // A byte order mark, so that every editor reads the file as UTF-8.
    static const char kMark[] = "\xEF\xBB\xBF";
    DWORD written = 0;
    bool ok = disposition == OPEN_EXISTING ||
              (os.writeFile(file, kMark, 3, &written, nullptr) && written == 3);
    ok = ok && writeText(file, first) && writeText(file, second);
    CloseHandle(file);
    return ok;
}

bool writeLog(int exitCode) {
    wchar_t end[48];
    swprintf(end, sizeof end / sizeof end[0], L"%lsExit code: %d\n", kept[0] != L'\0' ? L"\n\n" : L"", exitCode);
    return writeTo(CREATE_ALWAYS, kept, end);
}

bool appendToLog(const wchar_t* text) {
    static wchar_t paragraph[kLogTextSize];
    swprintf(paragraph, kLogTextSize, L"\n%ls\n", text);
    return writeTo(OPEN_EXISTING, paragraph, L"");
}
