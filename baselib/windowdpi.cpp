#include "windowdpi.h"

#include "dpiscale.h"

// GetDpiForWindow is looked up at run time, so that older systems without
// it still start.
int windowDpi(HWND window) {
    typedef UINT(WINAPI * DpiForWindowFn)(HWND);
    HMODULE user = GetModuleHandleA("user32.dll");
    DpiForWindowFn dpiForWindow =
        user ? reinterpret_cast<DpiForWindowFn>(reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")))
             : nullptr;
    int dpi = dpiForWindow ? static_cast<int>(dpiForWindow(window)) : 0;
    if (dpi <= 0) {
        HDC dc = GetDC(window);
        if (dc) {
            dpi = GetDeviceCaps(dc, LOGPIXELSY);
            ReleaseDC(window, dc);
        }
    }
    return dpi > 0 ? dpi : kBaseDpi;
}
