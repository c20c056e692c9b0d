/*
 * Shows the uninstaller's boxes and holds the unattended flag that callers set first. Only tell
 * heeds that flag; ask and showReport open their box regardless, so their callers have to check
 * it.
 */
#include "messages.h"

#include <stdarg.h>
#include <stdio.h>

#include "exitcodes.h"
#include "oscalls.h"
#include "removallog.h"

#define OV_UNINSTALL_CAPTION "Orvel View Demo Uninstall"
const char kUninstallCaption[] = OV_UNINSTALL_CAPTION;

static bool unattended;

void setUnattended(bool on) {
    unattended = on;
}

bool isUnattended() {
    return unattended;
}

int ask(const char* text, UINT type) {
    return os.messageBox(nullptr, text, kUninstallCaption, type);
}

void tell(const char* text, UINT type) {
    // Logged before the box opens, so the text is recorded even while the box waits for an answer.
    logText(text);
    if (!unattended) {
        os.messageBox(nullptr, text, kUninstallCaption, type);
    }
}

void showReport(const wchar_t* text, UINT type) {
    os.messageBoxW(nullptr, text, L"" OV_UNINSTALL_CAPTION, type);
}

int showUninstallError(const char* fmt, ...) {
    char message[kPathMessageSize]; // each names at most one path
    va_list args;
    va_start(args, fmt);
    vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    tell(message, MB_OK | MB_ICONERROR);
    return kRemoveExitFailed;
}
