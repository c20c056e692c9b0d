// The pages on a change of DPI, when the user moves one to a monitor of
// another scaling. Dialogs aware of each monitor's DPI in its second form
// (Windows 10 1703 on) have their controls and the dialog's font scaled by
// the dialog manager; before that form (Windows 8.1 to 10 1607) the page
// scales them itself. The system calls of the newer forms are looked up at
// run time, so that older systems still start.
#include <windows.h>

#include "dpiscale.h"
#include "frontend.h"
#include "installerstate.h"
#include "resource.h"

static FARPROC userProc(const char* name) {
    HMODULE user = GetModuleHandleA("user32.dll");
    return user ? GetProcAddress(user, name) : nullptr;
}

template <typename Fn> static Fn userFunction(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(userProc(name)));
}

static bool systemScalesControls(HWND page) {
    typedef DPI_AWARENESS_CONTEXT(WINAPI * WindowContextFn)(HWND);
    typedef BOOL(WINAPI * ContextsEqualFn)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
    WindowContextFn context = userFunction<WindowContextFn>("GetWindowDpiAwarenessContext");
    ContextsEqualFn equal = userFunction<ContextsEqualFn>("AreDpiAwarenessContextsEqual");
    return context && equal && equal(context(page), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

void keepOwnTitleFont(HWND page) {
    typedef BOOL(WINAPI * ControlBehaviourFn)(HWND, DIALOG_CONTROL_DPI_CHANGE_BEHAVIORS,
                                              DIALOG_CONTROL_DPI_CHANGE_BEHAVIORS);
    ControlBehaviourFn behaviour = userFunction<ControlBehaviourFn>("SetDialogControlDpiChangeBehavior");
    HWND title = GetDlgItem(page, IDC_TITLE);
    if (behaviour && title) {
        behaviour(title, DCDC_DISABLE_FONT_UPDATE, DCDC_DISABLE_FONT_UPDATE);
    }
}

// The font the page's text controls show, made anew for newDpi; null when
// it cannot be read or made.
static HFONT scaledControlFont(HWND page, int oldDpi, int newDpi) {
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == IDC_TITLE) {
            continue;
        }
        HFONT shown = reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0));
        LOGFONTA font;
        if (!shown || GetObjectA(shown, sizeof font, &font) != static_cast<int>(sizeof font)) {
            return nullptr;
        }
        font.lfHeight = MulDiv(font.lfHeight, newDpi, oldDpi);
        font.lfWidth = MulDiv(font.lfWidth, newDpi, oldDpi);
        return CreateFontIndirectA(&font);
    }
    return nullptr;
}

// Each control keeps its place and size in proportion to the page; all but
// the title (which the page sets itself) get the font for newDpi.
static void scaleControls(HWND page, int oldDpi, int newDpi) {
    HFONT font = scaledControlFont(page, oldDpi, newDpi);
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT at = {0, 0, 0, 0};
        GetWindowRect(child, &at);
        MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&at), 2);
        MoveWindow(child, MulDiv(at.left, newDpi, oldDpi), MulDiv(at.top, newDpi, oldDpi),
                   MulDiv(at.right - at.left, newDpi, oldDpi), MulDiv(at.bottom - at.top, newDpi, oldDpi), FALSE);
        if (font && GetDlgCtrlID(child) != IDC_TITLE) {
            SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
    }
    if (font) {
        // The font of an earlier change is no control's any more.
        if (installerState.pageFont) {
            DeleteObject(installerState.pageFont);
        }
        installerState.pageFont = font;
    }
}

void relayPage(HWND page, int oldDpi, int newDpi, const RECT* suggested) {
    if (oldDpi > 0 && newDpi > 0 && oldDpi != newDpi && !systemScalesControls(page)) {
        scaleControls(page, oldDpi, newDpi);
    }
    if (suggested) {
        SetWindowPos(page, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The page's font does not grow exactly with the DPI, the title's does: at
// 144 DPI and above the template's line would cut the foot of its letters.
void fitTitleLine(HWND page) {
    HWND title = GetDlgItem(page, IDC_TITLE);
    if (!title || !installerState.titleFont || installerState.pageDpi == kBaseDpi) {
        return; // at 96 DPI the template's line is the title's
    }
    TEXTMETRICA metrics;
    HDC dc = GetDC(title);
    if (!dc) {
        return;
    }
    HGDIOBJ kept = SelectObject(dc, installerState.titleFont);
    BOOL measured = GetTextMetricsA(dc, &metrics);
    SelectObject(dc, kept);
    ReleaseDC(title, dc);
    RECT at = {0, 0, 0, 0};
    GetWindowRect(title, &at);
    if (measured && at.bottom - at.top < metrics.tmAscent) {
        SetWindowPos(title, nullptr, 0, 0, at.right - at.left, metrics.tmAscent,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
