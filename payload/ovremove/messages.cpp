#include "messages.h"

#include <windows.h>
#include <stdarg.h>
#include <stdio.h>

#include "oscalls.h"
#include "places.h"

const char kUninstallCaption[] = "Orvel View Demo Uninstall";

int showUninstallError(const char* fmt, ...) {
    char message[kPathMessageSize]; // each names at most one path
    va_list args;
    va_start(args, fmt);
    vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    os.messageBox(nullptr, message, kUninstallCaption, MB_OK | MB_ICONERROR);
    return 9;
}
