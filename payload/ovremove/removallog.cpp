#include "removallog.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "logwriter.h"
#include "oscalls.h"
#include "safelogfile.h"
#include "usermessages.h"
#include "widetext.h"

// The report's four lists and some sentences.
static const int kLogTextSize = 6 * 4096;

static HANDLE logFile = INVALID_HANDLE_VALUE;
static wchar_t kept[kLogTextSize];

static void closeLog() {
    if (logFile != INVALID_HANDLE_VALUE) {
        CloseHandle(logFile);
        logFile = INVALID_HANDLE_VALUE;
    }
    kept[0] = L'\0';
    logMessagesTo(nullptr);
}

// What the uninstaller tells is the log's next paragraph; the caption is
// always the uninstaller's.
static void keepMessage(const char*, const wchar_t* text) {
    logText(text);
}

// Takes file as the log, from now on with what is told.
static void useLog(HANDLE file) {
    logFile = file;
    logMessagesTo(keepMessage);
}

void setLogFile(const wchar_t* path) {
    closeLog();
    HANDLE file = path[0] != L'\0' ? openNamedLogFile(path) : INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    if (startLogFile(file) != kLogWritten) {
        CloseHandle(file);
        return;
    }
    useLog(file);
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
    useLog(given);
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

static bool writeText(const wchar_t* text) {
    return writeLogText(logFile, text) == kLogWritten;
}

bool writeLog(int exitCode) {
    if (!hasLogFile()) {
        return false;
    }
    wchar_t end[48];
    formatWide(end, sizeof end / sizeof end[0], L"%lsExit code: %d\n", kept[0] != L'\0' ? L"\n\n" : L"", exitCode);
    bool ok = writeText(kept) && writeText(end);
    kept[0] = L'\0'; // written once
    return ok;
}

bool appendToLog(const wchar_t* text) {
    if (!hasLogFile()) {
        return false;
    }
    static wchar_t paragraph[kLogTextSize];
    formatWide(paragraph, kLogTextSize, L"\n%ls\n", text);
    return writeText(paragraph);
}
