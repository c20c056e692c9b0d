/*
 * Sends plain and formatted messages down one path: showMessageV formats into a local buffer and
 * hands it to tellUser, which logs before any box can block.
 */
#include "messagebox.h"

#include <windows.h>
#include <stdio.h>

#include "installlog.h"
#include "oscalls.h"

static const int kMessageBufferSize = 1024;
static_assert(kMessageChars < kMessageBufferSize, "message bound must leave room for the terminator");

bool messagesToLogOnly;

void tellUser(const char* caption, const char* text) {
    logLine("message \"%s\":\n%s", caption, text);
    if (!messagesToLogOnly) {
        os.messageBox(nullptr, text, caption, MB_OK);
    }
}

void showMessageV(const char* caption, const char* fmt, va_list args) {
    char message[kMessageBufferSize];
    // The size includes the terminator, hence the added one.
    vsnprintf(message, kMessageChars + 1, fmt, args);
    message[kMessageChars] = '\0';
    tellUser(caption, message);
}
