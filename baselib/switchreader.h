// The one reader of the command line for the installer and the uninstaller,
// so that a deployment tool's line means the same to both. It reads the wide
// command line as the system holds it (program name first), never an 8-bit
// copy of it, and in place, so nothing is cut. No system calls: this builds
// natively as well.
//
// The rules:
// - The program's name is skipped as the system's start-up code skips it.
// - Installer: when the text after it begins with "-asadmin" (case-sensitive),
//   the administrator choice is set; that first word is taken whole.
// - Words are split at blanks outside quotes. A switch may stand in quotes
//   as a whole ("/LOG=C:\a b.log"). Switch names are case-insensitive; the
//   uninstaller's hand-over switches (which only it writes) are not.
// - /D=folder (installer) is the rest of the line, trailing blanks and
//   surrounding quotes removed.
// - /LOG=file: a quoted value ends at its closing quote; an unquoted one runs
//   to the next blank followed by a slash or a quote.
// - A value is malformed when it is empty, too long for its buffer, holds a
//   quote, leaves a quote open or (a folder) holds a blank followed by a
//   slash, which no folder name can; reading goes on at the next blank
//   followed by a slash, so /S after it still counts.
// - Anything else is not understood: it is noted, and reading goes on. The
//   caller decides: unattended (/S anywhere) that ends the run, with the
//   page it is ignored.
// Backslashes always stand for themselves: no path holds a quote.
#pragma once

#include <wchar.h>

#include "pathsize.h"

// The longest command line the system hands a program, in UTF-16 units; a
// longer one is not understood as a whole.
const int kCommandLineLimit = 32767;
// What a log line quotes of one word that was not understood.
const int kShownWordSize = 80;
// How many words not understood are noted where they stand (more are counted).
const int kMostNotedWords = 8;

enum SwitchProgram {
    kInstallerSwitches = 0,
    kUninstallerSwitches = 1,
};

// A word of the command line: where it begins (in wide characters from the
// command line's start) and how long it is.
struct LineWord {
    int start;
    int length;
};

struct SwitchesRead {
    bool asAdmin;       // installer: "-asadmin" first
    bool silent;        // /S
    bool help;          // /? or /HELP
    bool noDesktopIcon; // installer: /NODESKTOPICON
    bool hasFolder;     // installer: /D=
    bool hasLog;        // /LOG=
    wchar_t folder[kPathSize];
    wchar_t logPath[kPathSize];
    // The uninstaller's hand-over to its temporary copy: /removefrom "folder"
    // /waitfor <handle> /result <handle> [/loghandle <handle>].
    bool isCopy;
    bool copyBroken; // a hand-over switch without its value, or a bad one
    wchar_t copyFolder[kPathSize];
    unsigned long long waitFor;
    unsigned long long result;
    unsigned long long logHandle;
    // The words not understood: how many, and the first kMostNotedWords.
    int notUnderstood;
    LineWord unread[kMostNotedWords];
};

// Reads commandLine (as GetCommandLineW gives it) for program into out.
// True when every word was understood.
bool readSwitches(const wchar_t* commandLine, int program, SwitchesRead* out);

// The text after the program's name and the blanks behind it: what the
// programs log as their arguments.
const wchar_t* argumentsOf(const wchar_t* commandLine);

// The index-th noted word of read as text for a log line (cut to size - 1
// characters, the cut marked with "..."); false, out empty, when there is no
// such word.
bool unreadWordText(const wchar_t* commandLine, const SwitchesRead& read, int index, wchar_t* out, int size);
