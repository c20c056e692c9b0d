#include "messagebox.h"

#include <windows.h>
#include <stdio.h>

#include "oscalls.h"

static const int kMessageBufferSize = 1024;
static_assert(kMessageChars < kMessageBufferSize, "message bound must leave room for the terminator");

void showMessageV(const char* caption, const char* fmt, va_list args) {
    char message[kMessageBufferSize];
    vsnprintf(message, kMessageChars + 1, fmt, args);
    message[kMessageChars] = '\0';
    os.messageBox(nullptr, message, caption, MB_OK);
}
