// The message boxes of the folder rules and the installation: no owner
// window, no icon, an OK button only.
#pragma once

#include <stdarg.h>

// The most characters a message holds. The longest path of the installation
// (564 characters) leaves every message far below it, so none is ever cut.
const int kMessageChars = 1014;

// Formats fmt with args, cut after kMessageChars characters, and shows it
// under caption; returns once the user has closed the box.
void showMessageV(const char* caption, const char* fmt, va_list args);
