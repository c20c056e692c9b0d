// The installer's real pages in this process, made from the program's own
// templates, at the display's DPI (scaleddisplay.h): the title's font and
// every control's text measured in its own font.
#include <gtest/gtest.h>

#include <windows.h>

#include <iostream>
#include <string>

#include "driver.h"
#include "frontend.h"
#include "installerstate.h"
#include "resource.h"
#include "pagelayout.h"
#include "scaleddisplay.h"

namespace {

std::wstring textOf(HWND window) {
    wchar_t text[1024] = L"";
    GetWindowTextW(window, text, 1024);
    return text;
}

std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        out += c < 128 ? static_cast<char>(c) : '?';
    }
    return out;
}

// Why the text of a control of this process does not fit it, measured in the
// control's own font against its client area; empty when it fits. Statics
// wrap their words as they do when they paint; a button or an edit shows one
// line, a check box beside its box.
std::string clipped(HWND control, int dpi) {
    RECT client;
    GetClientRect(control, &client);
    std::wstring text = textOf(control);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HDC dc = GetDC(control);
    HGDIOBJ kept = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    std::string kind = className(control);
    LONG style = GetWindowLongW(control, GWL_STYLE);
    int width = 0;
    int height = 0;
    int room = client.right;
    if (kind == "Static") {
        RECT need = {0, 0, client.right, 0};
        DrawTextW(dc, text.c_str(), -1, &need,
                  DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
        width = need.right;
        height = need.bottom;
    } else {
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        width = extent.cx;
        height = metrics.tmHeight;
        if (kind == "Edit") {
            DWORD margins = static_cast<DWORD>(SendMessageW(control, EM_GETMARGINS, 0, 0));
            room -= LOWORD(margins) + HIWORD(margins) + 2; // and the caret
        } else if ((style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
            room -= scaledForDpi(13 + 4, dpi); // the box and the gap after it
        } else {
            room -= 2 * scaledForDpi(3, dpi); // the button's edges
        }
    }
    SelectObject(dc, kept);
    ReleaseDC(control, dc);
    std::string why;
    if (width > room) {
        why += "needs " + std::to_string(width) + " pixels across, has " + std::to_string(room) + "; ";
    }
    if (height > client.bottom) {
        why += "needs " + std::to_string(height) + " pixels down, has " + std::to_string(client.bottom) + "; ";
    }
    return why.empty() ? "" : "\"" + narrow(text) + "\" " + why;
}

int fontHeight(HFONT font) {
    LOGFONTA described;
    return GetObjectA(font, sizeof described, &described) == static_cast<int>(sizeof described) ? described.lfHeight
                                                                                                : 0;
}

// The real pages of this process, made from the program's own templates.
struct ScaledPage : testing::Test {
    HWND page = nullptr;
    const int dpi = expectedDpi();

    void SetUp() override {
        ASSERT_EQ(displayDpi(), dpi) << "the prefix's display is not at the DPI this run is for";
        installerState.instance = GetModuleHandleA(nullptr);
        installerState.nextStep = 0;
    }
    void TearDown() override {
        if (page) {
            DestroyWindow(page);
        }
        installerState.pageId = 0;
        installerState.nextStep = 0;
    }
    void open(int pageId) {
        if (page) {
            DestroyWindow(page);
        }
        installerState.pageId = pageId;
        page = CreateDialogParamW(installerState.instance, MAKEINTRESOURCEW(pageId), nullptr, pageProc, 0);
        ASSERT_NE(page, nullptr);
    }
    void expectEveryTextFits(const char* when) {
        SCOPED_TRACE(when);
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            int id = GetDlgCtrlID(child);
            std::string why = clipped(child, dpi);
            if (id == IDC_TITLE) {
                // The template gives the title a line lower than its font's
                // cell, so its underline falls below the control at every DPI,
                // 96 as well; its letters fit.
                continue;
            }
            EXPECT_EQ(why, "") << "control " << id;
        }
    }
};

} // namespace

TEST_F(ScaledPage, TitleFontScalesAndEveryTextFits) {
    ASSERT_NO_FATAL_FAILURE(open(IDD_MAIN_PAGE));
    EXPECT_EQ(installerState.pageDpi, dpi);
    EXPECT_EQ(fontHeight(installerState.titleFont), scaledForDpi(24, dpi));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(page, IDC_TITLE, WM_GETFONT, 0, 0)),
              installerState.titleFont);
    std::cout << dpi << " DPI: title font " << fontHeight(installerState.titleFont) << " high\n";

    // The title's letters: as wide as the control allows, and down to the
    // base line within it.
    HWND title = GetDlgItem(page, IDC_TITLE);
    HDC dc = GetDC(title);
    HGDIOBJ kept = SelectObject(dc, installerState.titleFont);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    std::wstring titleText = textOf(title);
    SIZE extent;
    GetTextExtentPoint32W(dc, titleText.c_str(), static_cast<int>(titleText.size()), &extent);
    SelectObject(dc, kept);
    ReleaseDC(title, dc);
    RECT titleClient;
    GetClientRect(title, &titleClient);
    EXPECT_LE(extent.cx, titleClient.right);
    EXPECT_LE(metrics.tmAscent, titleClient.bottom);
    std::cout << "  title control " << titleClient.right << "x" << titleClient.bottom << ", text " << extent.cx
              << " wide, ascent " << metrics.tmAscent << ", cell " << metrics.tmHeight << "\n";

    expectEveryTextFits("as it opens");
    // The help line's two other texts, as the install buttons give them.
    for (int button : {IDC_INSTALL_PROGRAM_FILES, IDC_INSTALL_SELECTED}) {
        pageProc(page, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(page, button)),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        expectEveryTextFits(button == IDC_INSTALL_SELECTED ? "help of 1105" : "help of 1103");
    }
    ASSERT_NO_FATAL_FAILURE(open(IDD_DONE_PAGE));
    expectEveryTextFits("completion page");
}
