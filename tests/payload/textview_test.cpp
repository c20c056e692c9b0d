// The view in this process, where the test decides when messages are handled:
// keys pressed at once after a file was opened, before the view's index timer
// has had a turn.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "scratch.h"
#include "textview.h"

namespace {

std::string shown(HWND view) {
    int length = (int)SendMessageA(view, WM_GETTEXTLENGTH, 0, 0);
    std::string text(length + 1, '\0');
    SendMessageA(view, WM_GETTEXT, text.size(), (LPARAM)&text[0]);
    text.resize(length);
    return text;
}

std::string topRow(HWND view) {
    std::string text = shown(view);
    return text.substr(0, text.find("\r\n"));
}

}  // namespace

TEST(TextView, KeysPressedBeforeTheIndexCaughtUpScroll) {
    ASSERT_TRUE(registerTextView(GetModuleHandleW(nullptr)));
    std::string folder = freshScratchPath("textview");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    std::string path = folder + "\\lines.txt";
    std::string content;
    for (int i = 1; i <= 300; i++) {
        char line[32];
        snprintf(line, sizeof line, "Line %03d\r\n", i);
        content += line;
    }
    writeFile(path, content);

    HWND view = CreateWindowExA(0, kTextViewClass, "", WS_POPUP | WS_VSCROLL, 0, 0, 400, 300, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(view != nullptr);
    std::wstring wide(path.begin(), path.end());
    ASSERT_EQ(textViewOpen(view, wide.c_str()), 0u);
    // No message loop runs between these calls, so no timer has indexed a line.
    SendMessageA(view, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(topRow(view), "Line 002");
    SendMessageA(view, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_NE(topRow(view), "Line 002") << "a page down moves on";
    SendMessageA(view, WM_KEYDOWN, VK_END, 0);
    std::string text = shown(view);
    EXPECT_EQ(text.substr(text.rfind("\r\n") + 2), "Line 300");
    DestroyWindow(view);
    removeTree(folder);
}
