// The unattended installation (/S): no window and no message box; every
// text goes to the log and the exit code tells the outcome.
#pragma once

#include "commandline.h"

// Decides the folder (given, the existing installation's, or the default),
// runs the install sequence for all users and gives its exit code.
int runUnattended(const InstallerOptions& options);

// The folder field's first text for the page: the /D= folder, else the
// existing installation's; empty for the default. Logs which and why.
void chooseStartFolder(const InstallerOptions& options, wchar_t* out, int size);
