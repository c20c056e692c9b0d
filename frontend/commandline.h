// The installer's command line. "-asadmin" at its very start keeps its old
// meaning; then the switches, case-insensitive: /S (unattended), /D=folder
// (the rest of the line, surrounding quotes removed), /NODESKTOPICON,
// /LOG=file (quoted, or running to the next switch). No system calls: this builds
// natively as well as for Windows.
#pragma once

#include <wchar.h>

const int kOptionTextSize = 562;  // a folder or a log path, terminator included
const int kBadSwitchSize = 80;    // what a refusal quotes of a switch

struct InstallerOptions {
    bool asAdmin;
    bool silent;
    bool noDesktopIcon;
    bool hasFolder;
    bool hasLog;
    wchar_t folder[kOptionTextSize];
    wchar_t logPath[kOptionTextSize];
    wchar_t badSwitch[kBadSwitchSize]; // the switch that was not understood
};

// Reads the command-line text that follows the program's name. False when a
// switch is unknown or its value malformed (empty, or too long): badSwitch
// then names it, and the other fields hold what was read before it.
bool parseCommandLine(const wchar_t* text, InstallerOptions* options);
