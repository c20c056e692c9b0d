/*
 * Sends messages to a log callback, a message box or both, as two settings shared by the whole
 * program decide: the callback, which may be null, and the unattended flag. The log comes before
 * the box, so it has the text even while the box still waits. 8-bit messages are formatted first
 * and then widened for the log; wide ones reach log and box unchanged. Until a caller changes the
 * settings, boxes are shown and nothing is logged.
 */
#include "usermessages.h"

#include <windows.h>
#include <stdio.h>

#include "logwriter.h"
#include "oscalls.h"
#include "widetext.h"

namespace {

const int kMessageBufferSize = 1024;
static_assert(kMessageChars < kMessageBufferSize, "message bound must leave room for the terminator");
const int kCaptionSize = 128;
// An 8-bit text as the log takes it: a log line holds no more.
const int kLoggedTextUnits = 2048;

bool unattended;
MessageLog messageLog;

void logWideMessage(const char* caption, const wchar_t* text) {
    if (messageLog) {
        messageLog(caption, text);
    }
}

// The caption, a literal in ASCII letters, for a Unicode box.
void widenCaption(const char* caption, wchar_t* out) {
    // Stops after 127 letters, which leaves the last element for the terminator.
    int i = 0;
    for (; caption[i] != '\0' && i < kCaptionSize - 1; i++) {
        out[i] = (wchar_t)(unsigned char)caption[i];
    }
    out[i] = L'\0';
}

int showWideBox(const char* caption, unsigned kind, const wchar_t* text) {
    wchar_t wideCaption[kCaptionSize];
    widenCaption(caption, wideCaption);
    return os.messageBoxW(nullptr, text, wideCaption, kind);
}

} // namespace

void setUnattended(bool on) {
    unattended = on;
}

bool isUnattended() {
    return unattended;
}

void logMessagesTo(MessageLog log) {
    messageLog = log;
}

void tellText(const char* caption, unsigned kind, const char* text) {
    if (messageLog) {
        // Only the log's copy is bound to this size; the box gets text itself.
        wchar_t wide[kLoggedTextUnits];
        logTextOf(text, wide, kLoggedTextUnits);
        messageLog(caption, wide);
    }
    if (!unattended) {
        os.messageBox(nullptr, text, caption, kind);
    }
}

void tellUserV(const char* caption, unsigned kind, const char* fmt, va_list args) {
    char message[kMessageBufferSize];
    // With the bound 1015, the last index written is 1014, where the terminator is then set: some
    // C libraries write none when the text does not fit.
    vsnprintf(message, kMessageChars + 1, fmt, args);
    message[kMessageChars] = '\0';
    tellText(caption, kind, message);
}

void tellUser(const char* caption, unsigned kind, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    tellUserV(caption, kind, fmt, args);
    va_end(args);
}

void tellUser(const char* caption, unsigned kind, const wchar_t* fmt, ...) {
    wchar_t message[kWideMessageChars + 1];
    va_list args;
    va_start(args, fmt);
    formatWideV(message, kWideMessageChars + 1, fmt, args);
    va_end(args);
    logWideMessage(caption, message);
    if (!unattended) {
        showWideBox(caption, kind, message);
    }
}

int askUser(const char* caption, unsigned kind, const wchar_t* fmt, ...) {
    // No button has the value 0 (IDOK is 1), but a box that could not be shown gives 0 as well.
    if (unattended) {
        return 0;
    }
    wchar_t message[kWideMessageChars + 1];
    va_list args;
    va_start(args, fmt);
    formatWideV(message, kWideMessageChars + 1, fmt, args);
    va_end(args);
    return showWideBox(caption, kind, message);
}

// Skips the log callback, so a report that is logged already does not appear there twice.
void showText(const char* caption, unsigned kind, const wchar_t* text) {
    if (!unattended) {
        showWideBox(caption, kind, text);
    }
}
