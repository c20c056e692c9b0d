/* Stands in for the uninstaller's temporary copy in the hand-over tests: the
   hand-over copies this program and starts it as it would start the copy.
   The last name of the folder it is asked to remove says what goes wrong:
   "hangs" never tells (for ten minutes at most, so that it cannot outlive a
   broken test for long), "crashes" dies of an access violation before it
   tells. */
#include <windows.h>
#include <wchar.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
    (void)instance;
    (void)previous;
    (void)line;
    (void)show;
    const wchar_t* command = GetCommandLineW();
    if (wcsstr(command, L"\\crashes\"")) {
        *(volatile int*)(ULONG_PTR)8 = 1;
    }
    if (wcsstr(command, L"\\hangs\"")) {
        Sleep(10 * 60 * 1000);
    }
    return 3;
}
