// The page procedure on real pages, made from the program's own templates and
// driven with messages from the test.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases.h"
#include "frontend.h"
#include "installerstate.h"
#include "installtool.h"
#include "msgboxes.h"
#include "oscalls.h"
#include "override.h"
#include "pagelayout.h"
#include "resource.h"
#include "scratch.h"

namespace {

// The help line shows this from the opening of the main page until the cursor first reaches an
// install button.
const char kInitialNote[] =
    "On Windows XP, you may have run this installer via \"Run As\" with an Administrator account.";
// Expected in the help line once the cursor has been over the Program Files button.
const char kProgramFilesHelp[] =
    "Install for all users, with separate config files per user. On Windows XP, you may have to run this "
    "installer via \"Run As\" with an Administrator account.";
const char kSelectedFolderHelp[] = "Command line friendly installation, binary and config in one short folder.";
// Caption of the Program Files button when the system gives no such folder. The button stays
// enabled, but a press changes nothing.
const char kOldSystemText[] = "[cannot use C:\\Program Files on old operating system]";

// Holds one modeless page at a time and resets the global state that pageProc shares with the page
// loop. No message loop runs: the tests send or pass each message themselves, so its effect is
// complete when the call returns. The banner bitmap and the title font in installerState are not
// reset here.
struct PageTest : testing::Test {
    HWND page = nullptr;

    void SetUp() override {
        installerState.instance = GetModuleHandleA(nullptr);
        // Tests read 0 here as "the page has decided nothing", so a value left by an earlier test
        // must not remain.
        installerState.nextStep = 0;
        installTool.asAdmin = 0;
    }
    void TearDown() override {
        // A test that opens several pages destroys the earlier ones itself, because open()
        // overwrites the handle. Only the last page is left for this call.
        if (page) {
            DestroyWindow(page);
        }
        // DestroyWindow still sends its last messages to pageProc, so the state is cleared after
        // the window is gone.
        installerState.pageId = 0;
        installerState.nextStep = 0;
        installTool.asAdmin = 0;
    }
    void open(int pageId) {
        // Set before the window is made: WM_INITDIALOG reaches pageProc inside CreateDialogParamW,
        // before that call returns.
        installerState.pageId = pageId;
        // A Unicode dialog, as the page loop makes it.
        page = CreateDialogParamW(installerState.instance, MAKEINTRESOURCEW(pageId), nullptr, pageProc, 0);
        ASSERT_NE(page, nullptr);
    }
    // Reads a control's text in the system's 8-bit code page, up to 2047 characters. Text with
    // letters outside that code page has to be read with the wide functions instead.
    std::string text(int id) {
        char buffer[2048];
        GetDlgItemTextA(page, id, buffer, sizeof buffer);
        return buffer;
    }
    void setText(int id, const std::string& value) { SetDlgItemTextA(page, id, value.c_str()); }
    // A button click as the dialog manager passes it on; the result is the
    // procedure's own answer.
    INT_PTR press(int id) {
        // Called directly because SendMessage would go through the dialog manager, which does not
        // pass on the procedure's own TRUE or FALSE for WM_COMMAND.
        return pageProc(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }
    void hover(int id) {
        SendMessageA(page, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(page, id)), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
    // False for a hidden page and for a destroyed one alike, so the tests do not depend on which
    // way pageProc closes it.
    bool isOpen() { return IsWindowVisible(page) != 0; }
};

// Handles no message, so a page made with it stays where the dialog manager places the template.
// That is the reference for a page that is not to be centred.
INT_PTR CALLBACK plainPageProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// Stands for a system that has no such folder: the call fails and the caller gets a null item
// list.
HRESULT WINAPI noSpecialFolder(HWND, int, LPITEMIDLIST* out) {
    *out = nullptr;
    return E_FAIL;
}

// The Program Files folder as a test wants it to be.
const char* fakeProgramFiles;
// Ignores the item list and gives fakeProgramFiles, cut to MAX_PATH with its terminator. The
// variable must be set before the page opens, as the button's caption is already made from this
// path then.
BOOL WINAPI giveFakeProgramFiles(LPCITEMIDLIST, LPSTR out) {
    lstrcpynA(out, fakeProgramFiles, MAX_PATH);
    return TRUE;
}

// Message boxes and folder dialogs that press page buttons again while they
// are open, as a user can: boxes have no owner, so the page stays enabled.
HWND activePage;
// Control ids to press, in this order, each time a box or folder dialog opens. When empty, the box
// or dialog closes at once.
std::vector<int> pressWhileOpen;
std::vector<ShownBox> shownBoxes;
// Counts the calls of both browse replacements and is not reset by the fixture. A test that
// compares it sets it to 0 first.
int browseCalls;

void pressAgain() {
    // The box or dialog now open is already counted. With a working guard the sum is therefore 1
    // here; without one, the nested calls press again at 1, 2 and 3 and stop at 4, so the test
    // fails on its counts instead of exhausting the stack.
    if (shownBoxes.size() + browseCalls > 3) {
        return; // a broken guard would recurse without end
    }
    for (int id : pressWhileOpen) {
        // SendMessage returns only after pageProc has handled the press, so the second press runs
        // while the first is still inside its box or dialog.
        SendMessageA(activePage, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
}
int WINAPI boxThatPressesAgain(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // Recorded before the buttons are pressed again, so that pressAgain() counts this box and a
    // nested one would follow it in the list.
    shownBoxes.push_back({owner, text, caption, type});
    pressAgain();
    return IDOK;
}
LPITEMIDLIST WINAPI browseThatPressesAgain(LPBROWSEINFOW) {
    browseCalls++;
    pressAgain();
    // Null is how the folder dialog reports a cancel, so the field keeps its text.
    return nullptr;
}

// What the next folder dialog returns; null means cancelled. A list given here passes to the
// caller, as from SHBrowseForFolderW, so the test sets a new value before it presses again.
LPITEMIDLIST browseAnswer;
LPITEMIDLIST WINAPI answerBrowse(LPBROWSEINFOW) {
    browseCalls++;
    return browseAnswer;
}

LONG WINAPI noRegistryKey(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY key, LPDWORD) {
    *key = nullptr;
    // Registry functions return their error code directly, not through GetLastError, so this value
    // alone makes the call a failure.
    return ERROR_ACCESS_DENIED;
}

} // namespace

TEST_F(PageTest, MainPageStartsWithTitleDefaultFolderAndButtonTexts) {
    open(IDD_MAIN_PAGE);
    EXPECT_EQ(text(IDC_TITLE), "Pro Demo Installer 1.5.8.3");
    EXPECT_EQ(text(IDC_FOLDER), "c:\\app\\ovdemo");
    // The folder lookup is not replaced in this test, so the path comes from the system the test
    // runs on.
    EXPECT_EQ(text(IDC_INSTALL_PROGRAM_FILES), "Install to C:\\Program Files");
    EXPECT_EQ(text(IDC_INSTALL_SELECTED), "Install to selected folder");
    EXPECT_EQ(text(IDC_HELP_LINE), kInitialNote);
    EXPECT_EQ(text(IDC_NOTE_FIRST), "Please select the target folder. C:\\app\\ovdemo is suggested");
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_DESKTOP_ICON), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_INSTALL_PROGRAM_FILES)));

    ASSERT_NE(installerState.titleFont, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(page, IDC_TITLE, WM_GETFONT, 0, 0)), installerState.titleFont);
    // The title font goes to the title only; the other lines keep the dialog's font.
    EXPECT_NE(reinterpret_cast<HFONT>(SendDlgItemMessageA(page, IDC_NOTE_FIRST, WM_GETFONT, 0, 0)),
              installerState.titleFont);
    LOGFONTA font;
    ASSERT_EQ(GetObjectA(installerState.titleFont, sizeof font, &font), static_cast<int>(sizeof font));
    // 24 is titleFontHeight(96), so this holds on a display of 96 DPI. The value is positive,
    // which in a LOGFONT means the height of the whole character cell.
    EXPECT_EQ(font.lfHeight, 24);
    EXPECT_TRUE(font.lfUnderline);
    EXPECT_FALSE(font.lfItalic);
    EXPECT_STREQ(font.lfFaceName, "Impact");

    ASSERT_NE(installerState.bannerBitmap, nullptr);
    BITMAP banner;
    ASSERT_EQ(GetObjectA(installerState.bannerBitmap, sizeof banner, &banner), static_cast<int>(sizeof banner));
    // 480 by 160 is the place bannerPlace() gives at 96 DPI for a client area 500 wide: 10 pixels
    // are left free on each side.
    EXPECT_EQ(banner.bmWidth, 480);
    EXPECT_EQ(banner.bmHeight, 160);
}

TEST_F(PageTest, BannerAndFontAreMadeOnceAndKept) {
    open(IDD_MAIN_PAGE);
    HBITMAP banner = installerState.bannerBitmap;
    HFONT font = installerState.titleFont;
    // The bitmap and the font belong to installerState and not to the window, so they must outlive
    // it. The next page has to find and use the same handles.
    DestroyWindow(page);
    open(IDD_DONE_PAGE);
    EXPECT_EQ(installerState.bannerBitmap, banner);
    EXPECT_EQ(installerState.titleFont, font);
    EXPECT_EQ(text(IDC_DONE_TEXT), "Installation done.");
    EXPECT_NE(reinterpret_cast<HFONT>(SendDlgItemMessageA(page, IDC_DONE_TEXT, WM_GETFONT, 0, 0)), font)
        << "the completion page keeps its own font";
}

TEST_F(PageTest, PagesAreCentredOnTheDesktop) {
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    for (int pageId : {IDD_MAIN_PAGE, IDD_DONE_PAGE}) {
        SCOPED_TRACE(pageId);
        if (page) {
            DestroyWindow(page);
        }
        open(pageId);
        RECT own;
        GetWindowRect(page, &own);
        int x = 0;
        int y = 0;
        int width = own.right - own.left;
        int height = own.bottom - own.top;
        // The expected place is worked out from the page's actual size, which the move leaves
        // unchanged. On a desktop of 1280x1024, a page of 500x400 belongs at (1280 - 500) / 2 =
        // 390 and (1024 - 400) / 2 = 312.
        bool moves = centredPosition(desktop.right - desktop.left, desktop.bottom - desktop.top, width, height, &x, &y);
        if (moves) {
            EXPECT_EQ(own.left, x);
            EXPECT_EQ(own.top, y);
            EXPECT_TRUE(isOpen()) << "shown by the move";
        } else {
            // where the dialog manager puts the template on its own
            HWND plain = CreateDialogParamA(installerState.instance, MAKEINTRESOURCEA(pageId), nullptr, plainPageProc, 0);
            RECT at;
            GetWindowRect(plain, &at);
            DestroyWindow(plain);
            EXPECT_EQ(own.left, at.left);
            EXPECT_EQ(own.top, at.top);
        }
        if (pageId == IDD_MAIN_PAGE) {
            // Without this, the test could pass on the fallback branch alone and never check a
            // centred page.
            EXPECT_TRUE(moves) << "a main page of " << width << "x" << height << " on this desktop is centred";
        }
    }
}

TEST_F(PageTest, BannerIsPaintedOverTheTopOfThePage) {
    open(IDD_MAIN_PAGE);
    // A hidden window gets no paint, and GetPixel would then have nothing of the page to read.
    ShowWindow(page, SW_SHOW);
    // RDW_UPDATENOW has the page painted before the call returns. No message loop runs here that
    // would deliver WM_PAINT later.
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT client;
    GetClientRect(page, &client);
    // The banner starts at the left margin of 10. For a client width of 500 it is 480 wide and
    // ends at 490, so the pixels read below are 488, still white, and 493, already in the margin.
    int bannerRight = 10 + bannerPlace(client.right, 96).width;
    HDC dc = GetDC(page);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(GetPixel(dc, 12, 12), RGB(255, 255, 255)) << "the banner's white ground";
    // The banner covers the rows from 10 to 169: row 165 is near its lower edge, and row 173 below
    // is past it.
    EXPECT_EQ(GetPixel(dc, bannerRight - 2, 165), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 5, 5), face) << "the margin keeps the page's colour";
    EXPECT_EQ(GetPixel(dc, bannerRight + 3, 50), face);
    EXPECT_EQ(GetPixel(dc, 50, 173), face) << "160 pixels high";
    ReleaseDC(page, dc);
}

namespace {

// Gives 0 for a handle that GetObject cannot describe as a font, such as null. The DPI test checks
// its starting font against that.
int fontHeight(HFONT font) {
    LOGFONTA described;
    return GetObjectA(font, sizeof described, &described) == static_cast<int>(sizeof described) ? described.lfHeight
                                                                                                : 0;
}

RECT placeOnPage(HWND page, HWND control) {
    RECT at;
    GetWindowRect(control, &at);
    // The rectangle is passed as two points, its top left and bottom right corners, and changed in
    // place from screen to client coordinates. A control's place can then be compared after the
    // page itself has moved.
    MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&at), 2);
    return at;
}

} // namespace

// A move to a monitor of another scaling, as the system reports it: the page
// takes the suggested place and size, the title the font for the new DPI and
// the banner its height there. The controls keep their share of the page in
// the dialog's font made for the new DPI: Wine's dialog manager, like that of
// Windows before 10 1703, leaves that to the page.
TEST_F(PageTest, AChangeOfDpiReLaysThePage) {
    open(IDD_MAIN_PAGE);
    ShowWindow(page, SW_SHOW);
    // The base for every expected size below, so the test also works on a display that does not
    // start at 96 DPI.
    const int startDpi = installerState.pageDpi;
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(startDpi, GetDeviceCaps(screen, LOGPIXELSY)) << "the display's DPI";
    ReleaseDC(nullptr, screen);
    RECT window;
    GetWindowRect(page, &window);
    // Places are taken once, before the first change. Each step is compared with these and not
    // with the step before, so rounding errors that add up would show.
    std::vector<std::pair<HWND, RECT>> controls;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        controls.push_back({child, placeOnPage(page, child)});
    }
    // Also keeps the loop over the controls from passing with nothing to check.
    ASSERT_EQ(controls.size(), 9u);
    HWND note = GetDlgItem(page, IDC_NOTE_FIRST);
    const int noteFont = fontHeight(reinterpret_cast<HFONT>(SendMessageA(note, WM_GETFONT, 0, 0)));
    ASSERT_NE(noteFont, 0);
    COLORREF face = GetSysColor(COLOR_BTNFACE);

    // Goes up, down and finally back to the start, where the page must have its first layout
    // again.
    for (int dpi : {144, 192, 120, startDpi}) {
        SCOPED_TRACE(dpi);
        // Near the desktop's corner, where even the largest page is wholly
        // on the screen to be painted.
        RECT suggested = {7, 5, 7 + MulDiv(window.right - window.left, dpi, startDpi),
                          5 + MulDiv(window.bottom - window.top, dpi, startDpi)};
        // Both halves of WPARAM carry the DPI, and LPARAM points to the suggested window
        // rectangle. From 96 to 144 DPI, a page 500 wide is offered 750.
        SendMessageW(page, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        RECT now;
        GetWindowRect(page, &now);
        EXPECT_TRUE(EqualRect(&now, &suggested)) << now.left << "," << now.top << " " << now.right - now.left << "x"
                                                 << now.bottom - now.top;
        EXPECT_EQ(fontHeight(installerState.titleFont), titleFontHeight(dpi));
        EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(page, IDC_TITLE, WM_GETFONT, 0, 0)),
                  installerState.titleFont);
        EXPECT_NEAR(fontHeight(reinterpret_cast<HFONT>(SendMessageA(note, WM_GETFONT, 0, 0))),
                    MulDiv(noteFont, dpi, startDpi), 1);
        // Each change rounds once: a pixel either way after a few of them.
        for (const auto& [control, at] : controls) {
            SCOPED_TRACE(GetDlgCtrlID(control));
            RECT placed = placeOnPage(page, control);
            EXPECT_NEAR(placed.left, MulDiv(at.left, dpi, startDpi), 2);
            EXPECT_NEAR(placed.top, MulDiv(at.top, dpi, startDpi), 2);
            EXPECT_NEAR(placed.right, MulDiv(at.right, dpi, startDpi), 2);
            int bottom = MulDiv(at.bottom, dpi, startDpi);
            // Back at the starting DPI the exception ends: the title, too, must have its first
            // height again, within two pixels.
            if (GetDlgCtrlID(control) == IDC_TITLE && dpi != startDpi) {
                EXPECT_GE(placed.bottom, bottom - 2) << "the line may only grow, for the title's letters";
            } else {
                EXPECT_NEAR(placed.bottom, bottom, 2);
            }
        }

        RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT client;
        GetClientRect(page, &client);
        // Taken from the client area as it is now, so the check follows the page's real width and
        // not a scaled guess.
        BannerPlace banner = bannerPlace(client.right, dpi);
        HDC dc = GetDC(page);
        int x = banner.left + 1; // left of every control
        EXPECT_EQ(GetPixel(dc, x, banner.top), RGB(255, 255, 255)) << "the banner's white ground";
        // The last row of the banner, with the first row below it checked next. At 144 DPI the top
        // is 15 and the height 240, so row 254 is white and row 255 has the page's colour.
        EXPECT_EQ(GetPixel(dc, x, banner.top + banner.height - 1), RGB(255, 255, 255));
        EXPECT_EQ(GetPixel(dc, x, banner.top + banner.height), face) << "the banner is " << banner.height << " high";
        EXPECT_EQ(GetPixel(dc, x, banner.top - 1), face);
        EXPECT_EQ(GetPixel(dc, banner.left + banner.width - 2, banner.top + 5), RGB(255, 255, 255));
        EXPECT_EQ(GetPixel(dc, banner.left + banner.width, banner.top + 5), face);
        ReleaseDC(page, dc);
    }
    // The recorded DPI must follow the font, which was last made for the starting DPI.
    EXPECT_EQ(installerState.titleFontDpi, startDpi);
}

TEST_F(PageTest, HoverHelpDescribesTheInstallButtonUnderTheCursor) {
    open(IDD_MAIN_PAGE);
    struct Step {
        int control;
        const char* helpAfter;
    } steps[] = {
        {IDC_FOLDER, kInitialNote},
        {IDC_BROWSE, kInitialNote},
        {IDC_DESKTOP_ICON, kInitialNote},
        {IDC_INSTALL_PROGRAM_FILES, kProgramFilesHelp},
        {IDC_INSTALL_SELECTED, kSelectedFolderHelp},
        {IDC_FOLDER, kSelectedFolderHelp}, // moving away keeps the last text
        {IDC_TITLE, kSelectedFolderHelp},
        {IDC_INSTALL_PROGRAM_FILES, kProgramFilesHelp},
    };
    // The steps build on each other: what the help line shows over a control without help depends
    // on the install button visited before it.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.control);
        HWND control = GetDlgItem(page, s.control);
        EXPECT_EQ(pageProc(page, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  FALSE)
            << "the normal cursor handling goes on";
        EXPECT_EQ(text(IDC_HELP_LINE), s.helpAfter);
    }
}

TEST_F(PageTest, CancelEndsTheLoopFromEitherPage) {
    for (int pageId : {IDD_MAIN_PAGE, IDD_DONE_PAGE}) {
        SCOPED_TRACE(pageId);
        if (page) {
            DestroyWindow(page);
        }
        // A value other than 0 and 9, so the 9 below can only come from the cancel.
        installerState.nextStep = 3;
        open(pageId);
        EXPECT_EQ(press(IDCANCEL), TRUE);
        EXPECT_EQ(installerState.nextStep, 9);
        // The page id stays as it was; only nextStep tells the loop to end.
        EXPECT_EQ(installerState.pageId, pageId);
        EXPECT_FALSE(isOpen());
    }
}

TEST_F(PageTest, OnlyThePageCommandsAreHandled) {
    open(IDD_MAIN_PAGE);
    // FALSE leaves the message to the dialog manager. The check box needs no handling when
    // clicked, since its state is read when an install button is pressed.
    EXPECT_EQ(pageProc(page, WM_COMMAND, MAKEWPARAM(IDC_DESKTOP_ICON, BN_CLICKED), 0), FALSE);
    EXPECT_EQ(pageProc(page, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, EN_CHANGE), 0), FALSE);
    EXPECT_EQ(pageProc(page, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0), FALSE);
    EXPECT_EQ(pageProc(page, WM_TIMER, 1, 0), FALSE);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(installerState.nextStep, 0);
}

TEST_F(PageTest, BrowsePutsTheChosenFolderIntoTheField) {
    Override<decltype(os.shBrowseForFolderW)> browse{os.shBrowseForFolderW, answerBrowse};
    open(IDD_MAIN_PAGE);
    // A real item list, so the page's own conversion from list to path is tested too. The expected
    // path comes from the same list.
    SHGetSpecialFolderLocation(nullptr, CSIDL_WINDOWS, &browseAnswer);
    char windows[MAX_PATH];
    SHGetPathFromIDListA(browseAnswer, windows);
    EXPECT_EQ(press(IDC_BROWSE), TRUE);
    EXPECT_EQ(text(IDC_FOLDER), windows);

    // Differs from the folder chosen before, so the check below shows that a cancel restores
    // neither that folder nor the default.
    setText(IDC_FOLDER, "D:\\typed");
    browseAnswer = nullptr; // cancelled
    EXPECT_EQ(press(IDC_BROWSE), TRUE);
    EXPECT_EQ(text(IDC_FOLDER), "D:\\typed");
    EXPECT_TRUE(isOpen());
}

TEST_F(PageTest, ProgramFilesButtonWithoutProgramFilesFolderDoesNothing) {
    // In place before open(), because the button's caption is settled while the page is being
    // made.
    Override<decltype(os.shGetSpecialFolderLocation)> none{os.shGetSpecialFolderLocation, noSpecialFolder};
    MessageBoxRecorder boxes;
    open(IDD_MAIN_PAGE);
    EXPECT_EQ(text(IDC_INSTALL_PROGRAM_FILES), kOldSystemText);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_INSTALL_PROGRAM_FILES)));
    EXPECT_EQ(press(IDC_INSTALL_PROGRAM_FILES), TRUE);
    EXPECT_EQ(text(IDC_FOLDER), "c:\\app\\ovdemo");
    // The press must stop before it chooses an installation for all users, or that choice would
    // stay for a later install to the selected folder.
    EXPECT_EQ(installTool.isAsAdmin(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(installerState.nextStep, 0);
}

namespace {

// Each Program Files folder is made unusable by a file standing where the
// target would go, so the folder rules refuse it and nothing is installed.
struct ProgramFilesCase {
    const char* name;
    const char* programFiles;
    // Where the file is written, and what is removed before and after the test. It is either the
    // Program Files folder itself, under which no subfolder can then be made, or the target.
    const char* blocker;
    const char* field;
    // GoogleTest finds this by argument type and prints the case's name instead of the bytes of
    // the structure.
    friend void PrintTo(const ProgramFilesCase& c, std::ostream* out) { *out << c.name; }
};

struct ProgramFilesButtonTest : PageTest, testing::WithParamInterface<ProgramFilesCase> {
    void TearDown() override {
        // The page is closed before its blocking file is removed.
        PageTest::TearDown();
        removeTree(GetParam().blocker);
    }
};

} // namespace

TEST_P(ProgramFilesButtonTest, TargetsOrvelViewDemoThereAndChoosesAllUsers) {
    const ProgramFilesCase& c = GetParam();
    removeTree(c.blocker);
    writeFile(c.blocker, "in the way");
    fakeProgramFiles = c.programFiles;
    Override<decltype(os.shGetPathFromIDList)> pf{os.shGetPathFromIDList, giveFakeProgramFiles};
    MessageBoxRecorder boxes;
    open(IDD_MAIN_PAGE);
    EXPECT_EQ(text(IDC_INSTALL_PROGRAM_FILES), std::string("Install to ") + c.programFiles);
    // The box starts checked, so a false desktopIcon below proves that its state was read at the
    // press.
    CheckDlgButton(page, IDC_DESKTOP_ICON, BST_UNCHECKED);

    EXPECT_EQ(press(IDC_INSTALL_PROGRAM_FILES), TRUE);
    EXPECT_EQ(text(IDC_FOLDER), c.field) << "the field shows the target, also when it is refused";
    EXPECT_EQ(std::string(installerState.targetFolder), c.field);
    EXPECT_FALSE(installerState.desktopIcon) << "the box as the user left it";
    // The choice for all users is made before the folder is checked, so it stands even though the
    // folder is refused.
    EXPECT_EQ(installTool.isAsAdmin(), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Wrong Installation Path"); // a file, not a folder
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(installerState.nextStep, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramFilesFolders, ProgramFilesButtonTest,
    testing::Values(ProgramFilesCase{"Subfolder", "S:\\uipf", "S:\\uipf", "S:\\uipf\\OrvelViewDemo"},
                    // a drive root gets no second backslash
                    ProgramFilesCase{"DriveRoot", "S:\\", "S:\\OrvelViewDemo", "S:\\OrvelViewDemo"}),
    ByCaseName());

namespace {

struct RefusedFolderCase {
    const char* name;
    // The text put into the field. It must still be there, unchanged, after the refusal.
    std::string field;
    bool boxChecked;
    // The folder the installer works out from the field, which may be cut or completed: "S:"
    // becomes "S:\ovdemo".
    std::string target;
    const char* caption;
    friend void PrintTo(const RefusedFolderCase& c, std::ostream* out) { *out << c.name; }
};

// S:\ovdemo cannot be the folder: a file stands where it would go.
struct RefusedFolderTest : PageTest, testing::WithParamInterface<RefusedFolderCase> {
    void SetUp() override {
        PageTest::SetUp();
        // Clears a file or folder left by an earlier run, so that the blocking file can be written
        // in its place.
        removeTree("S:\\ovdemo");
        writeFile("S:\\ovdemo", "in the way");
    }
    void TearDown() override {
        PageTest::TearDown();
        removeTree("S:\\ovdemo");
    }
};

} // namespace

TEST_P(RefusedFolderTest, KeepsThePageOpenAsTheUserLeftIt) {
    const RefusedFolderCase& c = GetParam();
    MessageBoxRecorder boxes;
    open(IDD_MAIN_PAGE);
    setText(IDC_FOLDER, c.field);
    CheckDlgButton(page, IDC_DESKTOP_ICON, c.boxChecked ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(press(IDC_INSTALL_SELECTED), TRUE);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, c.caption);
    // The target and the field are checked separately because they can differ: with 600 letters
    // typed, the target holds 551 while the field still shows all 600.
    EXPECT_EQ(std::string(installerState.targetFolder), c.target);
    EXPECT_EQ(installerState.desktopIcon, c.boxChecked);
    EXPECT_EQ(text(IDC_FOLDER), c.field);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(installerState.nextStep, 0);
    EXPECT_EQ(installerState.pageId, IDD_MAIN_PAGE);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RefusedFolderTest,
    testing::Values(
        RefusedFolderCase{"Relative", "relative\\folder", false, "relative\\folder", "Wrong Installation Path"},
        // used cut to 551 characters
        RefusedFolderCase{"TooLong", std::string(600, 'x'), true, std::string(551, 'x'), "Wrong Installation Path"},
        // completed for the check only
        RefusedFolderCase{"BareDrive", "S:", true, "S:\\ovdemo", "Wrong Installation Path"}),
    ByCaseName());

// The page is a Unicode dialog, so on Windows as on Wine its field keeps any
// letter as typed, and the refusal of letters the code page (1252 here)
// lacks sees exactly that text.
TEST_F(PageTest, TheFolderFieldHoldsAnyLetterAndTheRefusalSeesIt) {
    MessageBoxRecorder boxes;
    open(IDD_MAIN_PAGE);
    HWND field = GetDlgItem(page, IDC_FOLDER);
    EXPECT_TRUE(IsWindowUnicode(field));
    const wchar_t typed[] = L"S:\\\u0141\u00f3d\u017a\\OV"; // Łódź: best fit would give Lodz
    SetWindowTextW(field, typed);
    // Read back with the wide function, since the 8-bit one would convert the letters and hide
    // whether the field had kept them.
    wchar_t shown[64] = L"";
    GetWindowTextW(field, shown, 64);
    EXPECT_STREQ(shown, typed);
    EXPECT_EQ(press(IDC_INSTALL_SELECTED), TRUE);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Wrong Installation Path");
    EXPECT_EQ(boxes.boxes[0].text,
              "The name of this folder has letters that this installer cannot use.\n\nPlease choose another folder.");
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(folderExists("S:\\Lodz")) << "installed under near letters";
}

TEST_F(PageTest, FailedInstallationClosesThePageAndEndsTheLoop) {
    std::string folder = freshScratchPath("uifailed");
    // The folder itself passes the rules, so the installation starts and then fails at the
    // registry. The failure has another caption than a refused folder.
    Override<decltype(os.regCreateKeyEx)> noKey{os.regCreateKeyEx, noRegistryKey};
    MessageBoxRecorder boxes;
    open(IDD_MAIN_PAGE);
    setText(IDC_FOLDER, folder);
    EXPECT_EQ(press(IDC_INSTALL_SELECTED), TRUE);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Error - Installation Failed");
    // Unlike a refusal, which leaves nextStep at 0 and the page open for another try, a failed
    // installation is final.
    EXPECT_EQ(installerState.nextStep, 9);
    EXPECT_EQ(installerState.pageId, IDD_MAIN_PAGE);
    EXPECT_FALSE(isOpen());
    // Removes whatever the installation had put there before it failed.
    removeTree(folder);
}

namespace {

struct PressedAgainCase {
    const char* name;
    // The button pressed first. The three buttons in pressWhileOpen are then pressed from inside
    // the box or dialog it opens.
    int first;
    int boxes;
    int browses;
    friend void PrintTo(const PressedAgainCase& c, std::ostream* out) { *out << c.name; }
};

struct PressedAgainTest : PageTest, testing::WithParamInterface<PressedAgainCase> {};

} // namespace

TEST_P(PressedAgainTest, InstallAndBrowseAreIgnoredWhileOneIsRunning) {
    const PressedAgainCase& c = GetParam();
    Override<decltype(os.messageBox)> box{os.messageBox, boxThatPressesAgain};
    Override<decltype(os.shBrowseForFolderW)> browse{os.shBrowseForFolderW, browseThatPressesAgain};
    fakeProgramFiles = "relative"; // refused by the drive-letter rule
    Override<decltype(os.shGetPathFromIDList)> pf{os.shGetPathFromIDList, giveFakeProgramFiles};
    open(IDD_MAIN_PAGE);
    // Set after open(), as the replacements need the window that exists now.
    activePage = page;
    setText(IDC_FOLDER, "relative");
    // The records are global and outlive a test, so they start empty here.
    shownBoxes.clear();
    browseCalls = 0;
    pressWhileOpen = {IDC_INSTALL_SELECTED, IDC_INSTALL_PROGRAM_FILES, IDC_BROWSE};
    EXPECT_EQ(press(c.first), TRUE);
    EXPECT_EQ(static_cast<int>(shownBoxes.size()), c.boxes);
    EXPECT_EQ(browseCalls, c.browses);
    // When another button came first, an unguarded second press of the Program Files button would
    // have set this to 1. When that button itself came first, 1 is right.
    EXPECT_EQ(installTool.isAsAdmin(), c.first == IDC_INSTALL_PROGRAM_FILES) << "1103 pressed again did nothing";

    // Once it is over, the buttons work again.
    pressWhileOpen.clear();
    shownBoxes.clear();
    // Shows that the guard is lifted when the first press ends. Whichever button came first, the
    // folder in the field is still refused, so one box appears and the page stays open.
    EXPECT_EQ(press(IDC_INSTALL_SELECTED), TRUE);
    EXPECT_EQ(shownBoxes.size(), 1u);
    EXPECT_TRUE(isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    FirstPressed, PressedAgainTest,
    testing::Values(
        // pressed again under the refusal's box
        PressedAgainCase{"InstallSelected", IDC_INSTALL_SELECTED, 1, 0},
        // likewise, after the field was set
        PressedAgainCase{"InstallProgramFiles", IDC_INSTALL_PROGRAM_FILES, 1, 0},
        // pressed again while the folder dialog is open
        PressedAgainCase{"Browse", IDC_BROWSE, 0, 1}),
    ByCaseName());
