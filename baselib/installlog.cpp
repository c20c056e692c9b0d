#include "installlog.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "oscalls.h"
#include "safelogfile.h"

namespace {

const int kLineSize = 2048;  // bytes of one line in the code page
const int kLineLimit = 2000; // the longest line written, before its time and end
const int kWideLineSize = kLineSize;
const int kUtf8LineSize = 3 * kWideLineSize + 64;

HANDLE logFile = INVALID_HANDLE_VALUE;
ULONGLONG startTick;
// Set while a line is written: a failure of the log's own calls is not
// written into the log.
bool writing;

void writeBytes(const char* bytes, size_t size) {
    DWORD written = 0;
    if (!os.writeFile(logFile, bytes, (DWORD)size, &written, nullptr) || written != size) {
        // A log that cannot be written is given up; the run goes on.
        closeLog();
    }
}

// Writes the wide text as UTF-8 after the line's time. A line break inside
// the text (a message of several lines) becomes the system's CR LF.
void writeWideLine(const wchar_t* text) {
    char utf8[kUtf8LineSize];
    int n = os.wideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, (int)sizeof utf8, nullptr, nullptr);
    if (n <= 0) {
        return;
    }
    char line[2 * kUtf8LineSize + 32];
    unsigned long long ms = GetTickCount64() - startTick;
    int head = snprintf(line, sizeof line, "%7llu ", ms);
    size_t length = head > 0 ? (size_t)head : 0;
    for (const char* p = utf8; *p; p++) {
        if (*p == '\n' && (p == utf8 || p[-1] != '\r')) {
            line[length++] = '\r';
        }
        line[length++] = *p;
    }
    line[length++] = '\r';
    line[length++] = '\n';
    writeBytes(line, length);
}

// Writes a line of 8-bit text in the system's code page.
void writeAnsiLine(const char* text) {
    wchar_t wide[kWideLineSize];
    if (os.multiByteToWideChar(CP_ACP, 0, text, -1, wide, kWideLineSize) <= 0) {
        // Without a conversion the letters outside ASCII are left out.
        size_t i = 0;
        for (; text[i] && i + 1 < (size_t)kWideLineSize; i++) {
            unsigned char c = (unsigned char)text[i];
            wide[i] = c < 0x80 ? (wchar_t)c : L'?';
        }
        wide[i] = L'\0';
    }
    writeWideLine(wide);
}

} // namespace

void markProgramStart() {
    startTick = GetTickCount64();
}

// Takes h as the log and starts it with the byte order mark, which tells
// editors on every system that this is UTF-8.
static bool startLog(HANDLE h) {
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    logFile = h;
    writing = true;
    writeBytes("\xEF\xBB\xBF", 3);
    writing = false;
    return logIsOpen();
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
    writeAnsiLine(line);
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
