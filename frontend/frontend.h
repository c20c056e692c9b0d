// The installer's front end: entry point and page loop, the page procedure
// that serves both pages, and the folder chooser.
#pragma once

#include <windows.h>

// Error-report sink of the installer: every report of the base library is
// dropped. Returns 0.
int discardReport(int level, const char* text);

// The installer's run for the whole command line (as GetCommandLineW gives
// it): what WinMain does after start-up; returns the exit code.
int runInstaller(HINSTANCE instance, const wchar_t* commandLine);

// Shows one page after another until a page sets nextStep to kEndLoop.
void runPageLoop();

// Dialog procedure of the main page (1010) and the completion page (1005).
INT_PTR CALLBACK pageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The page commands (cancel, browse, install); TRUE for the ids it knows.
INT_PTR pageCommand(HWND page, int commandId);

// Lets the user pick a folder in the shell's dialog. Returns
// installerState.chosenFolder, or null when nothing with a path was chosen.
const char* chooseFolder(HWND owner);

// The folder name as 8-bit text of the system's code page, cut to size - 1
// bytes. A name with letters the code page lacks is refused with a message
// box (false, out empty): it is never mapped to near letters.
bool folderNameToAnsi(const WCHAR* name, char* out, int size);
