// The page procedure of both installer pages: placement, banner, title and
// texts, hover help. The commands are in pagecommands.cpp.
#include <windows.h>
#include <stdio.h>

#include "frontend.h"
#include "installerstate.h"
#include "installtool.h"
#include "pagelayout.h"
#include "pathutil.h"
#include "productnames.h"
#include "resource.h"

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

// Banner and title font are made once, at the first page that finds them
// missing, and kept for the whole run.
static void makeSharedPictures() {
    // A failed load or font creation leaves the handle null, so the next page tries again; the
    // users of both handles check for null.
    if (!installerState.bannerBitmap) {
        installerState.bannerBitmap = static_cast<HBITMAP>(
            LoadImageA(installerState.instance, MAKEINTRESOURCEA(IDB_BANNER), IMAGE_BITMAP, kBannerWidth, kBannerHeight,
                       LR_DEFAULTCOLOR));
    }
    if (!installerState.titleFont) {
        installerState.titleFont = CreateFontA(24, 0, 0, 0, FW_DONTCARE, FALSE, TRUE, FALSE, DEFAULT_CHARSET,
                                               OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                               VARIABLE_PITCH | FF_DONTCARE, "Impact");
    }
}

static void fillMainPage(HWND page) {
    CheckDlgButton(page, IDC_DESKTOP_ICON, BST_CHECKED);
    // Without the font the title keeps the one from the dialog template.
    if (installerState.titleFont) {
        SendDlgItemMessageA(page, IDC_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(installerState.titleFont), 0);
    }
    SetDlgItemTextA(page, IDC_TITLE, kTitleText);
    if (installerState.startFolder[0]) {
        SetDlgItemTextW(page, IDC_FOLDER, installerState.startFolder);
    } else {
        SetDlgItemTextA(page, IDC_FOLDER, kDefaultFolder);
    }
    char label[512];
    if (installTool.hasProgramFilesDir()) {
        // With no buffer to fill, the returned pointer serves directly as the text; snprintf cuts
        // a label that would exceed 511 characters.
        snprintf(label, sizeof label, kInstallToFormat, installTool.getProgramFilesDir(nullptr, 0));
    } else {
        copyBounded(label, kOldSystemText, sizeof label);
    }
    SetDlgItemTextA(page, IDC_INSTALL_PROGRAM_FILES, label);
    // This line is shared with showHoverHelp, so the note lasts only until the cursor reaches one
    // of the install buttons.
    SetDlgItemTextA(page, IDC_HELP_LINE, kInitialNote);
}

// The banner goes over the page's normal painting, through a context that is
// not limited to the update region.
static LRESULT paintPage(HWND page, WPARAM wParam, LPARAM lParam) {
    // Default painting must come first: it validates the update region, which stops further
    // WM_PAINT messages, and done later it could cover the banner.
    LRESULT result = DefWindowProcA(page, WM_PAINT, wParam, lParam);
    HDC dc = GetDC(page);
    if (!dc) {
        return result;
    }
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
        RECT client = {0, 0, 0, 0};
        GetClientRect(page, &client);
        // The shared bitmap outlives this context, so the context's own bitmap is remembered here
        // and selected back before the context is deleted.
        HGDIOBJ kept = SelectObject(memory, installerState.bannerBitmap);
        // Without the picture the banner area simply stays as painted.
        if (installerState.bannerBitmap) {
            // Only the width follows the page: a client area 620 wide gives a banner 600 wide,
            // stretched from 480, while the height stays 160.
            StretchBlt(dc, kBannerLeft, kBannerTop, bannerDrawWidth(client.right - client.left), kBannerHeight, memory,
                       0, 0, kBannerWidth, kBannerHeight, SRCCOPY);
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

// pageId must be set before the dialog is created, because WM_INITDIALOG reads it to decide
// whether the main page's fields are filled. FALSE there keeps the dialog manager from setting the
// default focus; FALSE for WM_SETCURSOR lets the normal cursor handling go on.
INT_PTR CALLBACK pageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        centrePage(page);
        makeSharedPictures();
        if (installerState.pageId == IDD_MAIN_PAGE) {
            fillMainPage(page);
        }
        return FALSE;
    case WM_PAINT:
        return paintPage(page, wParam, lParam);
    case WM_SETCURSOR:
        showHoverHelp(page, reinterpret_cast<HWND>(wParam));
        return FALSE;
    case WM_COMMAND:
        // Only the control's id is passed on; the notification code in the high word is dropped.
        return pageCommand(page, LOWORD(wParam));
    }
    return FALSE;
}
