// The uninstaller as the installer carries it for now: it starts and ends
// cleanly.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return 0;
}
