// The removal as the temporary copy runs it, and the pieces the uninstaller
// that the user started shares with it.
#pragma once

#include <wchar.h>

#include "cmdline.h"

// The code of a removal that a running viewer stopped: declined when the
// user cancelled, and unattended (where nobody was asked) its own code.
int viewerRunningCode();

// Ends a run that decided its code itself: the log gets it.
int endWith(int code);

// Removes the installation in folder (ownPath: the running copy of the
// uninstaller) once the viewer is closed: tells the uninstaller that waits
// (args.result) the exit code and writes the log, then, once that
// uninstaller has ended (args.waitFor), removes its file and the emptied
// folder and (unless unattended) shows what was done. Returns the exit code.
int runRemoval(const wchar_t* folder, const wchar_t* ownPath, const RemovalArgs& args);
