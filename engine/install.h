// The installation sequence: a confirmed target folder becomes an installed
// program.
#pragma once

// kResultOk when installed; kResultFailed when a step failed, after its
// message box.
int runInstallation();

// Shows a failure of the installation; returns 0 once the box is closed.
int showInstallError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
