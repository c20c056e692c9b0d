// The command lines the uninstaller builds and reads: the one that starts its
// temporary copy, and the one that deletes that copy once it has ended. Wide
// text throughout, so that any folder name and any user's temporary folder
// pass unchanged. No system calls here.
#pragma once

#include <wchar.h>

#include "pathsize.h"
#include "switchreader.h"

// Flag that marks a temporary copy's command line; the quoted install folder
// follows it.
extern const wchar_t kRemoveFromFlag[];
// Flag before the handle (decimal) of the process the copy waits for.
extern const wchar_t kWaitForFlag[];
// Flag before the handle (decimal) of the pipe through which the copy tells
// the uninstaller the user started how the removal went.
extern const wchar_t kResultFlag[];
// Flag before the handle (decimal) of the log that the uninstaller opened.
extern const wchar_t kLogHandleFlag[];

// The words a log line names of those not understood, one a line.
const int kUnreadTextSize = kMostNotedWords * kShownWordSize;

// What a command line asks for: the user's switches (/S, /LOG=file, /?) and,
// for a temporary copy, what the uninstaller handed over.
struct RemovalArgs {
    bool quiet;                 // /S: no question and no box
    wchar_t logPath[kPathSize]; // /LOG=file, or "" for none
    wchar_t folder[kPathSize];  // the copy's install folder
    unsigned long long waitFor; // 0 when none was given
    unsigned long long result;  // 0 when none was given
    unsigned long long logHandle; // 0 when none was given
    bool help;                  // /? or /HELP: the switches and exit codes, nothing else
    int notUnderstood;          // words that are no switch of the uninstaller's
    wchar_t unread[kUnreadTextSize]; // the first of them, one a line
};

// "copyPath" /removefrom "folder" /waitfor <handle> /result <handle>, then
// /loghandle <handle> when args has one, then /S and /LOG="file" as args has
// them; an empty folder stands for an
// installation whose folder was not found. Returns false, with out empty,
// when it does not fit, a path holds a double quote (a path cannot, and a
// quote would end the argument early) or the folder or the log's path ends
// in a backslash (which would make its closing quote a literal one for the
// usual command-line rules).
bool buildCopyCommand(wchar_t* out, int size, const wchar_t* copyPath, const RemovalArgs& args);

enum {
    kPlainStart = 0, // no flag of a copy: the uninstaller was started by the user
    kCopyStart = 1,  // a temporary copy with its arguments
    kBadCopyStart = 2, // a flag without its value
};

// Reads a whole command line (program name first, as GetCommandLineW gives
// it) by the rules both programs share (switchreader.h). The words not
// understood are counted and listed: the caller ends an unattended run for
// them and ignores them otherwise. A copy's line with anything amiss is
// kBadCopyStart.
int parseCommandLine(const wchar_t* cmdLine, RemovalArgs* args);

// The command for cmd.exe that waits until its standard input ends (the
// copy's end), then deletes fileName in the folder folderName of its working
// folder and that folder when it is empty, and tries once more after a pause
// of a few seconds; with folderName empty, fileName in the working folder
// itself:
// "cmdExe" /d /q /c set /p w= & del /f /q "folderName\fileName" & rd "folderName" & "pingExe" -n 3 127.0.0.1 & (the same again)
// False, with out empty, when it does not fit or a name is empty, holds a
// backslash or a character that cmd would read as more than a name (quote,
// %, ^, &, |, <, >, !).
bool buildCleanupCommand(wchar_t* out, int size, const wchar_t* cmdExe, const wchar_t* pingExe,
                         const wchar_t* folderName, const wchar_t* fileName);
