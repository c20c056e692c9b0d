// The hand-over of a removal to the uninstaller's temporary copy
// (tempcopy.h): the uninstaller that the user starts starts the copy with
// the handles it needs, and waits until the copy says through a pipe how the
// removal went, then ends with that code, so that whoever started it learns
// the outcome. The copy, on its side, checks who started it, tells its word,
// and waits for that uninstaller to end before it removes its file and the
// emptied folder.
#pragma once

#include <wchar.h>

#include "cmdline.h"

// Copies ownPath into a new folder under the temporary folder (a name
// nobody can guess, a list that lets only administrators and the system
// write), starts the copy on folder with request's switches and exactly the
// handles it needs (this process, the pipe for its word, the log), and waits
// until it tells the removal's exit code; returns that code.
// kRemoveExitFailed when the copy could not be made, held or started, ended
// without telling, or did not tell within two minutes (it is stopped then);
// the user has been told then, and *told stays false. *told is true when the
// copy told its code (and wrote it to the log).
int handOverToCopy(const wchar_t* ownPath, const wchar_t* folder, const RemovalArgs& request, bool* told);

// In the copy, first: whether it was started in a hand-over by the
// uninstaller of folder: the handle it waits on is a running process of
// folder's uninstaller, and the one it tells through is a pipe. A copy that
// anyone else started removes nothing.
bool startedByTheUninstallerOf(const wchar_t* folder, const RemovalArgs& args);

// In the copy: the handles it was given stay out of the programs it starts.
void keepHandlesPrivate(const RemovalArgs& args);

// In the copy: tells the uninstaller that waits through the pipe behind
// handle the removal's exit code, and lets the pipe go.
void tellResult(unsigned long long handle, int exitCode);

// In the copy: waits (bounded) for the process behind handle, then closes it.
void waitForOriginal(unsigned long long handle);
