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

// After the page has moved to a monitor of another DPI: moves and sizes it
// to the rectangle the system suggests and, where the system does not scale
// a dialog's controls itself, scales them from oldDpi to newDpi.
void relayPage(HWND page, int oldDpi, int newDpi, const RECT* suggested);
// Makes the main page's title line high enough for the letters of the
// title's font at the page's DPI, down to their base line; at 96 DPI it
// stays as the template has it.
void fitTitleLine(HWND page);
// Keeps the dialog manager from giving the main page's title the dialog's
// font when the DPI changes: the page gives it its own.
void keepOwnTitleFont(HWND page);

// The page commands (cancel, browse, install); TRUE for the ids it knows.
INT_PTR pageCommand(HWND page, int commandId);

// Lets the user pick a folder in the shell's dialog. Returns
// installerState.chosenFolder, or null when nothing with a path was chosen.
const char* chooseFolder(HWND owner);

// The folder name as 8-bit text of the system's code page, cut to size - 1
// bytes. A name with letters the code page lacks is refused with a message
// box (false, out empty): it is never mapped to near letters.
bool folderNameToAnsi(const WCHAR* name, char* out, int size);
