// The DPI that a scaling suite's run is for, and the display's own. CTest
// runs the scaling suites in the test prefix (96 DPI) and in a prefix of its
// own at 120, 144 and 192 DPI (e2e/in-dpi), which names the DPI in OV_DPI.
#pragma once

#include <windows.h>

#include <stdlib.h>

#include "dpiscale.h"

inline int expectedDpi() {
    const char* named = getenv("OV_DPI");
    int dpi = named ? atoi(named) : 0;
    return dpi > 0 ? dpi : kBaseDpi;
}

inline int displayDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}
