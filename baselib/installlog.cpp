#include "installlog.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "logwriter.h"
#include "safelogfile.h"
#include "usermessages.h"

namespace {

const int kLineSize = 2048;  // bytes of one line in the code page
const int kLineLimit = 2000; // the longest line written, before its time and end
const int kWideLineSize = kLineSize;
const int kStampSize = 24;
const int kMessagePrefixSize = 160; // "message", a caption, its quotes

HANDLE logFile = INVALID_HANDLE_VALUE;
ULONGLONG startTick;
// Set while a line is written: a failure of the log's own calls is not
// written into the log.
bool writing;

// Writes the line after its time. A line break inside the text (a message
// of several lines) becomes the system's CR LF too.
void writeWideLine(const wchar_t* text) {
    char stamp[kStampSize];
    unsigned long long ms = GetTickCount64() - startTick;
    int head = snprintf(stamp, sizeof stamp, "%7llu ", ms);
    wchar_t line[kStampSize + kWideLineSize + 1];
    int length = 0;
    for (int i = 0; i < head && i < kStampSize - 1; i++) {
        line[length++] = (wchar_t)(unsigned char)stamp[i];
    }
    for (const wchar_t* p = text; *p && length < kStampSize + kWideLineSize - 1; p++) {
        line[length++] = *p;
    }
    line[length++] = L'\n';
    line[length] = L'\0';
    if (writeLogText(logFile, line) == kLogNotWritten) {
        // A log that cannot be written is given up; the run goes on.
        closeLog();
    }
}

// What the program told the user, under the box's caption (a literal of
// the program's own).
void logMessage(const char* caption, const wchar_t* text) {
    char prefix[kMessagePrefixSize];
    snprintf(prefix, sizeof prefix, "message \"%s\":\n", caption);
    logWide(prefix, text);
}

} // namespace

void markProgramStart() {
    startTick = GetTickCount64();
}

// Takes h as the log and starts it with the byte order mark; from then on
// what the program tells the user is logged too.
static bool startLog(HANDLE h) {
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    logFile = h;
    writing = true;
    LogWriteResult started = startLogFile(logFile);
    writing = false;
    if (started != kLogWritten) {
        closeLog();
        return false;
    }
    logMessagesTo(logMessage);
    return true;
}

bool openLog(const wchar_t* path) {
    closeLog();
    return startLog(openNamedLogFile(path));
}

bool openNewLog(const wchar_t* prefix, wchar_t* path, int size) {
    closeLog();
    return startLog(createNewLogFile(prefix, path, size));
}

bool logIsOpen() {
    return logFile != INVALID_HANDLE_VALUE;
}

void closeLog() {
    if (logFile != INVALID_HANDLE_VALUE) {
        CloseHandle(logFile);
        logFile = INVALID_HANDLE_VALUE;
        logMessagesTo(nullptr);
    }
}

void logLineV(const char* fmt, va_list args) {
    if (!logIsOpen() || writing) {
        return;
    }
    writing = true;
    char line[kLineSize];
    vsnprintf(line, kLineLimit + 1, fmt, args);
    line[kLineLimit] = '\0';
    wchar_t wide[kWideLineSize];
    logTextOf(line, wide, kWideLineSize);
    writeWideLine(wide);
    writing = false;
}

void logLine(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logLineV(fmt, args);
    va_end(args);
}

void logWide(const char* prefix, const wchar_t* text) {
    if (!logIsOpen() || writing) {
        return;
    }
    writing = true;
    wchar_t line[kWideLineSize];
    int length = 0;
    for (const char* p = prefix; *p && length < kWideLineSize - 1; p++) {
        line[length++] = (wchar_t)(unsigned char)*p; // a literal of ASCII letters
    }
    for (const wchar_t* p = text; *p && length < kWideLineSize - 1; p++) {
        line[length++] = *p;
    }
    line[length] = L'\0';
    writeWideLine(line);
    writing = false;
}

void logCallFailed(const char* call, unsigned long error) {
    logLine("call failed: %s, error %lu", call, error);
}
