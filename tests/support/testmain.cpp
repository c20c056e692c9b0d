#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "msgboxes.h"
#include "oscalls.h"

// No test may ever leave a real message box open: until a test installs its
// own recorder, boxes are answered at once and fail the test.
static int WINAPI unexpectedBox(HWND, LPCSTR text, LPCSTR caption, UINT) {
    ADD_FAILURE() << "unexpected message box \"" << (caption ? caption : "") << "\": " << (text ? text : "");
    return IDOK;
}

static int WINAPI unexpectedWideBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return unexpectedBox(owner, utf8Text(text).c_str(), utf8Text(caption).c_str(), type);
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    os.messageBox = unexpectedBox;
    os.messageBoxW = unexpectedWideBox;
    OleInitialize(nullptr);
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    return rc;
}
