// The page procedure of both installer pages: placement, banner, title and
// texts, hover help, a change of DPI. The commands are in pagecommands.cpp,
// the controls' scaling in pagescale.cpp.
#include <windows.h>
#include <stdio.h>

#include "dpiscale.h"
#include "frontend.h"
#include "installerstate.h"
#include "installtool.h"
#include "pagelayout.h"
#include "pathutil.h"
#include "productnames.h"
#include "resource.h"
#include "windowdpi.h"

static const char kTitleText[] = "Pro Demo Installer " OV_VERSION_TEXT;
static const char kDefaultFolder[] = "c:\\app\\" OV_DEFAULT_FOLDER_NAME;
static const char kInstallToFormat[] = "Install to %s";
static const char kOldSystemText[] = "[cannot use C:\\Program Files on old operating system]";
static const char kInitialNote[] =
    "On Windows XP, you may have run this installer via \"Run As\" with an Administrator account.";
static const char kProgramFilesHelp[] =
    "Install for all users, with separate config files per user. On Windows XP, you may have to run this "
    "installer via \"Run As\" with an Administrator account.";
static const char kSelectedFolderHelp[] = "Command line friendly installation, binary and config in one short folder.";

// Both rectangles start as zeros, so if a measurement fails, the size comes out as 0 and
// centredPosition declines to move the page. With a 1920 x 1080 desktop and a 600 x 450 page, the
// corner lands at (660, 315).
static void centrePage(HWND page) {
    RECT desktop = {0, 0, 0, 0};
    GetWindowRect(GetDesktopWindow(), &desktop);
    RECT own = {0, 0, 0, 0};
    GetWindowRect(page, &own);
    int x = 0;
    int y = 0;
    if (centredPosition(desktop.right - desktop.left, desktop.bottom - desktop.top, own.right - own.left,
                        own.bottom - own.top, &x, &y)) {
        SetWindowPos(page, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    }
}

// The banner is loaded once, at the first page that finds it missing, and
// kept for the whole run; so is the title font, as long as the pages are
// shown at the DPI it was made for.
static void loadBanner() {
    if (!installerState.bannerBitmap) {
        installerState.bannerBitmap = static_cast<HBITMAP>(
            LoadImageA(installerState.instance, MAKEINTRESOURCEA(IDB_BANNER), IMAGE_BITMAP, kBannerWidth, kBannerHeight,
                       LR_DEFAULTCOLOR));
    }
}

// Makes the title font for the page's DPI when the one kept was made for
// another (or none was made yet) and gives it to the main page's title. The
// font it replaces is deleted once the title no longer shows it.
static void setTitleFont(HWND page, BOOL redraw) {
    int dpi = installerState.pageDpi;
    HFONT old = nullptr;
    if (!installerState.titleFont || installerState.titleFontDpi != dpi) {
        HFONT font = CreateFontA(titleFontHeight(dpi), 0, 0, 0, FW_DONTCARE, FALSE, TRUE, FALSE, DEFAULT_CHARSET,
                                 OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE,
                                 "Impact");
        if (font) {
            old = installerState.titleFont;
            installerState.titleFont = font;
            installerState.titleFontDpi = dpi;
        }
    }
    if (installerState.pageId == IDD_MAIN_PAGE && installerState.titleFont) {
        SendDlgItemMessageA(page, IDC_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(installerState.titleFont), redraw);
    }
    if (old) {
        DeleteObject(old);
    }
}

static void fillMainPage(HWND page) {
    CheckDlgButton(page, IDC_DESKTOP_ICON, BST_CHECKED);
    SetDlgItemTextA(page, IDC_TITLE, kTitleText);
    if (installerState.startFolder[0]) {
        SetDlgItemTextW(page, IDC_FOLDER, installerState.startFolder);
    } else {
        SetDlgItemTextA(page, IDC_FOLDER, kDefaultFolder);
    }
    char label[512];
    if (installTool.hasProgramFilesDir()) {
        snprintf(label, sizeof label, kInstallToFormat, installTool.getProgramFilesDir(nullptr, 0));
    } else {
        copyBounded(label, kOldSystemText, sizeof label);
    }
    SetDlgItemTextA(page, IDC_INSTALL_PROGRAM_FILES, label);
    SetDlgItemTextA(page, IDC_HELP_LINE, kInitialNote);
}

// The banner goes over the page's normal painting, through a context that is
// not limited to the update region. At 96 DPI it is drawn as it always was;
// scaled, it is smoothed, which needs the brush origin set.
static LRESULT paintPage(HWND page, WPARAM wParam, LPARAM lParam) {
    LRESULT result = DefWindowProcA(page, WM_PAINT, wParam, lParam);
    HDC dc = GetDC(page);
    if (!dc) {
        return result;
    }
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
        RECT client = {0, 0, 0, 0};
        GetClientRect(page, &client);
        HGDIOBJ kept = SelectObject(memory, installerState.bannerBitmap);
        // Without the picture the banner area simply stays as painted.
        if (installerState.bannerBitmap) {
            BannerPlace at = bannerPlace(client.right - client.left, installerState.pageDpi);
            bool scaled = installerState.pageDpi != kBaseDpi;
            int mode = 0;
            POINT origin = {0, 0};
            if (scaled) {
                mode = SetStretchBltMode(dc, HALFTONE);
                SetBrushOrgEx(dc, 0, 0, &origin);
            }
            StretchBlt(dc, at.left, at.top, at.width, at.height, memory, 0, 0, kBannerWidth, kBannerHeight, SRCCOPY);
            if (scaled) {
                SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
                if (mode) {
                    SetStretchBltMode(dc, mode);
                }
            }
        }
        SelectObject(memory, kept);
        DeleteDC(memory);
    }
    ReleaseDC(page, dc);
    return result;
}

// The help line tells what the install button under the cursor does; it keeps
// the last text when the cursor moves on.
static void showHoverHelp(HWND page, HWND control) {
    // pageId already names the completion page once an installation has succeeded, so a main page
    // that is just closing ignores the cursor too.
    if (installerState.pageId != IDD_MAIN_PAGE) {
        return;
    }
    int id = GetDlgCtrlID(control);
    if (id == IDC_INSTALL_PROGRAM_FILES) {
        SetDlgItemTextA(page, IDC_HELP_LINE, kProgramFilesHelp);
    } else if (id == IDC_INSTALL_SELECTED) {
        SetDlgItemTextA(page, IDC_HELP_LINE, kSelectedFolderHelp);
    }
}

INT_PTR CALLBACK pageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        installerState.pageDpi = windowDpi(page);
        centrePage(page); // on another monitor, a change of DPI may come meanwhile
        installerState.pageDpi = windowDpi(page);
        loadBanner();
        setTitleFont(page, FALSE);
        keepOwnTitleFont(page);
        if (installerState.pageId == IDD_MAIN_PAGE) {
            fillMainPage(page);
            fitTitleLine(page);
        }
        return FALSE;
    case WM_DPICHANGED: {
        // The page was moved to a monitor of another scaling.
        int oldDpi = installerState.pageDpi;
        installerState.pageDpi = HIWORD(wParam) ? HIWORD(wParam) : kBaseDpi;
        relayPage(page, oldDpi, installerState.pageDpi, reinterpret_cast<const RECT*>(lParam));
        setTitleFont(page, TRUE);
        fitTitleLine(page);
        InvalidateRect(page, nullptr, TRUE);
        return FALSE; // the dialog manager goes on with its own scaling
    }
    case WM_PAINT:
        return paintPage(page, wParam, lParam);
    case WM_SETCURSOR:
        showHoverHelp(page, reinterpret_cast<HWND>(wParam));
        return FALSE;
    case WM_COMMAND:
        return pageCommand(page, LOWORD(wParam));
    }
    return FALSE;
}
