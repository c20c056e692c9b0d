// The command lines the uninstaller builds and reads: the one that starts its
// temporary copy, and the one that deletes that copy once it has ended. Wide
// text throughout, so that any folder name and any user's temporary folder
// pass unchanged. No system calls here.
#pragma once

#include <wchar.h>

#include "places.h"

// Flag that marks a temporary copy's command line; the quoted install folder
// follows it.
extern const wchar_t kRemoveFromFlag[];
// Flag before the handle (decimal) of the process the copy waits for.
extern const wchar_t kWaitForFlag[];

// "copyPath" /removefrom "folder" /waitfor <handle>; an empty folder stands
// for an installation whose folder was not found. Returns false, with out
// empty, when it does not fit, a path holds a double quote (a path cannot,
// and a quote would end the argument early) or the folder ends in a
// backslash (which would make its closing quote a literal one for the usual
// command-line rules).
bool buildCopyCommand(wchar_t* out, int size, const wchar_t* copyPath, const wchar_t* folder,
                      unsigned long long handle);

// What a copy's command line asks for.
struct CopyArgs {
    wchar_t folder[kPathSize];
    unsigned long long waitFor; // 0 when none was given
};

enum {
    kPlainStart = 0, // no flag: the uninstaller was started by the user
    kCopyStart = 1,  // a temporary copy with its arguments
    kBadCopyStart = 2, // a flag without its value
};

// Reads a whole command line (program name first, as GetCommandLineW gives it).
int parseCommandLine(const wchar_t* cmdLine, CopyArgs* args);

// The command for cmd.exe that waits until its standard input ends (the
// copy's end), then deletes fileName in its working folder, and tries once
// more after a pause of a few seconds:
// "cmdExe" /d /q /c set /p w= & del /f /q "fileName" & "pingExe" -n 3 127.0.0.1 & del /f /q "fileName"
// False, with out empty, when it does not fit or a text holds a character
// that cmd would read as more than a name (quote, %, ^, &, |, <, >, !).
bool buildCleanupCommand(wchar_t* out, int size, const wchar_t* cmdExe, const wchar_t* pingExe,
                         const wchar_t* fileName);
