// The uninstaller's message boxes: no owner window, the one caption.
#pragma once

extern const char kUninstallCaption[];

// Shows an error; returns 9, the uninstaller's failure code.
int showUninstallError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
