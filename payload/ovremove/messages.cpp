#include "messages.h"

#include <stdarg.h>

#include "exitcodes.h"
#include "oscalls.h"

const char kUninstallCaption[] = "Orvel View Demo Uninstall";

int ask(const char* text, UINT type) {
    return os.messageBox(nullptr, text, kUninstallCaption, type);
}

void tell(const char* text, UINT type) {
    tellText(kUninstallCaption, type, text);
}

void showReport(const wchar_t* text, UINT type) {
    showText(kUninstallCaption, type, text);
}

int showUninstallError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    tellUserV(kUninstallCaption, MB_OK | MB_ICONERROR, fmt, args);
    va_end(args);
    return kRemoveExitFailed;
}
