// The message boxes of the folder rules and the installation: no owner
// window, no icon, an OK button only. Every text also goes to the log; in an
// unattended run only there.
#pragma once

#include <stdarg.h>

// The most characters a message holds. The longest path of the installation
// (564 characters) leaves every message far below it, so none is ever cut.
const int kMessageChars = 1014;

// Set for an unattended run: no box is shown, nobody would close it.
extern bool messagesToLogOnly;

// Tells the user text under caption: logs it and, unless messagesToLogOnly,
// shows it; returns once the box is closed.
void tellUser(const char* caption, const char* text);

// Formats fmt with args, cut after kMessageChars characters, and tells it
// under caption.
void showMessageV(const char* caption, const char* fmt, va_list args);
