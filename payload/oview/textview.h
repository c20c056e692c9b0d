// The viewer's read-only view: a child window that shows the open file in a
// fixed-pitch font, with scroll bars, keyboard and mouse-wheel scrolling.
//
// What the view shows can be read back without looking at the screen:
// WM_GETTEXT on the view returns the lines currently shown, from the top row
// down to the last row that is at least partly visible, each from the first
// visible column to its end, joined with "\r\n" (no "\r\n" after the last),
// cut to the caller's buffer; WM_GETTEXTLENGTH returns the full length.
// Another process must send WM_GETTEXT itself (SendMessageTimeout):
// GetWindowText does not ask a window of another process.
#pragma once

#include <windows.h>

extern const char kTextViewClass[];

bool registerTextView(HINSTANCE instance);

// Shows the file at path in the view. Returns 0, or the system error code
// that says why it cannot be shown; the view then keeps what it showed.
DWORD textViewOpen(HWND view, const WCHAR* path);

// After the view was moved to a display of another DPI (dpi, as the system
// reports the change): makes its font for that DPI and shows the file in it.
void textViewDpiChanged(HWND view, int dpi);
