// The resolution a window is shown at, for the lengths of dpiscale.h.
#pragma once

#include <windows.h>

// The window's DPI: that of its monitor where the system tracks one per
// monitor (Windows 10 1607 on), else the display's, as its device context
// reports it; 96 when neither can be read.
int windowDpi(HWND window);
