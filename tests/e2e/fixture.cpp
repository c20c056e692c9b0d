// A stand-in program for the driver's own tests: shows the message box that
// its command line asks for and ends with a known exit code, or never ends.
#include <windows.h>

#include <string.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    if (strcmp(commandLine, "box-ok") == 0) {
        MessageBoxA(nullptr, "First line\nsecond line", "Fixture Notice", MB_OK);
        return 7;
    }
    if (strcmp(commandLine, "box-question") == 0) {
        // The exit code tells which button closed the box.
        return MessageBoxA(nullptr, "Go on?", "Fixture Question", MB_OKCANCEL | MB_ICONQUESTION);
    }
    if (strcmp(commandLine, "hang") == 0) {
        for (;;) {
            Sleep(1000);
        }
    }
    return 3;
}
