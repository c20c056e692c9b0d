// The uninstaller's messages: boxes without an owner window, with the one
// caption. Unattended (/S) no box is shown; what one would say goes to the
// log only.
#pragma once

#include <windows.h>

#include "pathsize.h"

extern const char kUninstallCaption[];

// A message that shows one path: the path as 8-bit text and the words around it.
const int kPathMessageSize = kNarrowPathSize + 256;

void setUnattended(bool on);
bool isUnattended();

// Asks in a box of type; the question is not logged. Never called
// unattended, where nobody could answer.
int ask(const char* text, UINT type);

// Says text in a box of type (unless unattended) and in the log.
void tell(const char* text, UINT type);

// Shows the removal's report, which names paths with every letter, in a
// Unicode box of type; the log has it already.
void showReport(const wchar_t* text, UINT type);

// Tells of an error; returns kRemoveExitFailed.
int showUninstallError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
