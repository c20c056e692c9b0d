// The built installer and viewer at the display's DPI (scaleddisplay.h): the
// page's size, the banner as drawn, the folder dialog and a message box, the
// viewer's window and text. The pictures are kept as main-page-DPI.png,
// folder-dialog-DPI.png and refusal-DPI.png.
#include <gtest/gtest.h>

#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include "stb_image.h"

#include "dpiscale.h"
#include "driver.h"
#include "installersession.h"
#include "pagelayout.h"
#include "scaleddisplay.h"
#include "scratch.h"
#include "viewercommands.h"
#include "viewerexe.h"

namespace {

// A picture of the screen as 8-bit RGB rows, from the screen or a PNG file.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
    COLORREF at(int x, int y) const {
        const unsigned char* p = &bytes[3 * (static_cast<size_t>(y) * width + x)];
        return RGB(p[0], p[1], p[2]);
    }
};

bool capture(const RECT& place, Rgb* out) {
    Picture picture;
    if (!captureScreen(place, &picture)) {
        return false;
    }
    out->width = place.right - place.left;
    out->height = place.bottom - place.top;
    out->bytes = picture.rgb;
    return true;
}

bool readPng(const std::string& path, Rgb* out) {
    std::string data = readFile(path);
    int channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()),
                              &out->width, &out->height, &channels, 3);
    if (!pixels) {
        return false;
    }
    out->bytes.assign(pixels, pixels + 3 * static_cast<size_t>(out->width) * out->height);
    stbi_image_free(pixels);
    return true;
}

// The run of pixels that are not the page's colour, from x, y on in the
// direction dx, dy.
int runOfPicture(const Rgb& picture, int x, int y, int dx, int dy, COLORREF face) {
    int n = 0;
    while (x >= 0 && y >= 0 && x < picture.width && y < picture.height && picture.at(x, y) != face) {
        n++;
        x += dx;
        y += dy;
    }
    return n;
}

RECT onWindow(HWND window, HWND control) {
    RECT frame;
    GetWindowRect(window, &frame);
    RECT at;
    GetWindowRect(control, &at);
    OffsetRect(&at, -frame.left, -frame.top);
    return at;
}

struct ScaledInstaller : InstallerSession {
    const int dpi = expectedDpi();

    void SetUp() override {
        InstallerSession::SetUp();
        ASSERT_EQ(displayDpi(), dpi) << "the prefix's display is not at the DPI this run is for";
    }
};

} // namespace

TEST_F(ScaledInstaller, PageAndBannerScaleWithTheDisplay) {
    ASSERT_NO_FATAL_FAILURE(open());
    RECT frame;
    GetWindowRect(page, &frame);
    RECT client;
    GetClientRect(page, &client);
    std::cout << dpi << " DPI: page " << frame.right - frame.left << "x" << frame.bottom - frame.top << ", client "
              << client.right << "x" << client.bottom << "\n";
    std::string picture = "main-page-" + std::to_string(dpi) + ".png";
    EXPECT_EQ(saveScreenshot({page}, screenshotPath(picture.c_str())), "");

    // The banner as drawn: its band from the page's own colour down and
    // across, along its left edge (left of every control) and its top.
    POINT origin = {0, 0};
    ClientToScreen(page, &origin);
    RECT place = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    Rgb shown;
    ASSERT_TRUE(capture(place, &shown));
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    BannerPlace banner = bannerPlace(client.right, dpi);
    int x = banner.left + 1;
    EXPECT_EQ(shown.at(x, banner.top - 1), face);
    EXPECT_EQ(shown.at(banner.left - 1, banner.top + 1), face);
    int drawnHeight = runOfPicture(shown, x, banner.top, 0, 1, face);
    int drawnWidth = runOfPicture(shown, banner.left, banner.top + 1, 1, 0, face);
    std::cout << "  banner drawn at " << banner.left << "," << banner.top << ", " << drawnWidth << "x" << drawnHeight
              << "\n";
    EXPECT_EQ(drawnHeight, scaledForDpi(160, dpi));
    EXPECT_EQ(drawnWidth, banner.width);
    EXPECT_GE(client.right, banner.left + banner.width) << "the banner is wider than the page";

    // The controls end above the page's foot; all but the title come below
    // the banner. (The check box reaches past the page's right edge, where
    // its text does not go.)
    // The template puts the title's line a little higher than the banner's
    // bottom (5 pixels at 96 DPI), and the line paints over it.
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SCOPED_TRACE(GetDlgCtrlID(child));
        RECT at;
        GetWindowRect(child, &at);
        MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&at), 2);
        if (GetDlgCtrlID(child) != kTitle) {
            EXPECT_GE(at.top, banner.top + banner.height) << "under the banner";
        } else {
            std::cout << "  title line from " << at.top << " to " << at.bottom << "\n";
        }
        EXPECT_LE(at.bottom, client.bottom);
    }

    if (dpi == kBaseDpi) {
        // As before the page was scaled: every pixel the same, but the faces
        // of the controls that the themed common controls draw (the buttons,
        // the check box's box, the edit's frame and caret).
        Rgb before;
        ASSERT_TRUE(readPng(wineHostPath(OV_REFERENCE_DIR "/main-page-96.png"), &before));
        Rgb now;
        ASSERT_TRUE(readPng(screenshotPath(picture.c_str()), &now));
        ASSERT_EQ(now.width, before.width);
        ASSERT_EQ(now.height, before.height);
        std::vector<RECT> themed;
        for (int id : {kFolderField, kBrowse, kInstallSelected, kInstallProgramFiles}) {
            themed.push_back(onWindow(page, item(id)));
        }
        RECT box = onWindow(page, item(kDesktopIcon));
        box.right = box.left + (box.bottom - box.top); // the box, not its text
        themed.push_back(box);
        int differ = 0;
        std::string first;
        for (int y = 0; y < now.height; y++) {
            for (int x = 0; x < now.width; x++) {
                POINT p = {x, y};
                bool inThemed = false;
                for (const RECT& r : themed) {
                    inThemed = inThemed || PtInRect(&r, p);
                }
                if (!inThemed && now.at(x, y) != before.at(x, y)) {
                    if (differ++ == 0) {
                        first = std::to_string(x) + "," + std::to_string(y);
                    }
                }
            }
        }
        EXPECT_EQ(differ, 0) << "pixels differ from the picture before, the first at " << first;
    }
    pressEscape(page);
    expectExitCode(1602);
}

namespace {

// What of a window of another process lies outside it: each visible child
// wholly within its client area.
std::string outsideOf(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    std::string outside;
    for (HWND child : childWindows(window)) {
        if (!IsWindowVisible(child) || GetParent(child) != window) {
            continue;
        }
        RECT at;
        GetWindowRect(child, &at);
        MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&at), 2);
        if (at.left < 0 || at.top < 0 || at.right > client.right || at.bottom > client.bottom) {
            outside += className(child) + " " + std::to_string(GetDlgCtrlID(child)) + "; ";
        }
    }
    return outside;
}

// Why a message box's text does not fit its text control, measured in the
// system's message font, which the box shows it in; empty when it fits.
std::string boxTextClipped(HWND box) {
    HWND text = GetDlgItem(box, 0xFFFF);
    if (!text) {
        return "no text control";
    }
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        return "no message font";
    }
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    RECT client;
    GetClientRect(text, &client);
    std::wstring shown = windowTextW(text);
    HDC dc = GetDC(nullptr);
    HGDIOBJ kept = SelectObject(dc, font);
    RECT need = {0, 0, client.right, 0};
    DrawTextW(dc, shown.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, kept);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    if (need.right > client.right || need.bottom > client.bottom) {
        return "needs " + std::to_string(need.right) + "x" + std::to_string(need.bottom) + ", has " +
               std::to_string(client.right) + "x" + std::to_string(client.bottom);
    }
    return "";
}

} // namespace

// The shell's folder dialog and the message boxes scale by themselves; their
// pictures are kept as folder-dialog-DPI.png and refusal-DPI.png.
TEST_F(ScaledInstaller, FolderDialogAndMessageBoxesAreNotClipped) {
    ASSERT_NO_FATAL_FAILURE(open());
    std::string suffix = "-" + std::to_string(dpi) + ".png";

    click(item(kBrowse));
    HWND dialog = installer.waitForWindow(isFolderDialog, "folder dialog", kWaitWindow);
    ASSERT_TRUE(dialog) << installer.failure;
    EXPECT_EQ(saveScreenshot({dialog}, screenshotPath(("folder-dialog" + suffix).c_str())), "");
    EXPECT_EQ(outsideOf(dialog), "");
    RECT tree;
    GetClientRect(childOfClass(dialog, "SysTreeView32"), &tree);
    EXPECT_GT(tree.bottom, scaledForDpi(100, dpi)) << "the folder tree has room for a few folders";
    click(control(dialog, IDCANCEL));
    ASSERT_TRUE(installer.waitForClose(dialog, kWaitWindow)) << installer.failure;

    ASSERT_NO_FATAL_FAILURE(installTo("ovdemo"));
    HWND box = installer.waitForMessageBox(kWaitWindow);
    ASSERT_TRUE(box) << installer.failure;
    EXPECT_EQ(saveScreenshot({box}, screenshotPath(("refusal" + suffix).c_str())), "");
    EXPECT_EQ(outsideOf(box), "");
    EXPECT_EQ(boxTextClipped(box), "");
    pressOk(box);
    ASSERT_TRUE(installer.waitForClose(box, kWaitWindow)) << installer.failure;

    pressEscape(page);
    expectExitCode(1602);
}

// The viewer keeps its window's size in logical units (800 x 600 at 96 DPI)
// and its text's size in points: about as many rows show at every DPI.
TEST(ScaledViewer, WindowAndTextKeepTheirSizeInLogicalUnits) {
    const int dpi = expectedDpi();
    std::string folder = freshScratchPath("scaledviewer");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    std::string lines;
    for (int i = 1; i <= 200; i++) {
        lines += "line " + std::to_string(i) + "\r\n";
    }
    std::string file = folder + "\\lines.txt";
    writeFile(file, lines);
    DrivenProgram viewer;
    ASSERT_TRUE(viewer.start("\"" + wineHostPath(OV_OVIEW_EXE) + "\" \"" + file + "\"")) << viewer.failure;
    HWND main = viewer.waitForWindow([](HWND w) { return className(w) == OV_MAIN_CLASS; }, "main window", kWaitWindow);
    ASSERT_TRUE(main) << viewer.failure;
    HWND view = FindWindowExA(main, nullptr, OV_VIEW_CLASS, nullptr);
    ASSERT_TRUE(view);
    RECT frame;
    GetWindowRect(main, &frame);
    EXPECT_EQ(frame.right - frame.left, scaledForDpi(800, dpi));
    EXPECT_EQ(frame.bottom - frame.top, scaledForDpi(600, dpi));

    std::string shown;
    ASSERT_TRUE(askText(view, &shown));
    int rows = 1;
    for (size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at + 2)) {
        rows++;
    }
    RECT client;
    GetClientRect(view, &client);
    // The rows' height, from what shows (the last row may show in part): a
    // 10-point font's line, whose letters are 10 points high.
    double rowHeight = static_cast<double>(client.bottom) / rows;
    std::cout << dpi << " DPI: viewer " << frame.right - frame.left << "x" << frame.bottom - frame.top << ", " << rows
              << " rows of about " << rowHeight << " pixels\n";
    EXPECT_GE(rowHeight, 10.0 * dpi / 72 * 0.9);
    EXPECT_LE(rowHeight, 16.0 * dpi / 72);

    // Moved to a monitor of twice the DPI, as the system reports it (the
    // suggested rectangle, here the window's own, is read in the viewer's
    // memory): it takes that rectangle, and its rows are twice as high.
    RECT suggested = {frame.left + 3, frame.top + 2, frame.right + 3, frame.bottom + 2};
    void* remote = VirtualAllocEx(viewer.info.hProcess, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    ASSERT_TRUE(remote && WriteProcessMemory(viewer.info.hProcess, remote, &suggested, sizeof suggested, nullptr));
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(main, WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi), reinterpret_cast<LPARAM>(remote),
                                    SMTO_ABORTIFHUNG, kWaitShown, &answer));
    RECT moved;
    GetWindowRect(main, &moved);
    EXPECT_TRUE(EqualRect(&moved, &suggested));
    ASSERT_TRUE(askText(view, &shown));
    int rowsAfter = 1;
    for (size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at + 2)) {
        rowsAfter++;
    }
    GetClientRect(view, &client);
    double ratio = static_cast<double>(client.bottom) / rowsAfter / rowHeight;
    std::cout << "  at " << 2 * dpi << " DPI: " << rowsAfter << " rows, " << ratio << " times as high\n";
    EXPECT_GT(ratio, 1.7);
    EXPECT_LT(ratio, 2.3);
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD code = 99;
    EXPECT_TRUE(viewer.waitForExit(kWaitExit, &code)) << viewer.failure;
    removeTree(folder);
}
