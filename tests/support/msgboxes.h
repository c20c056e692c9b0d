// Records the message boxes the code under test shows, instead of showing
// them: a box that nobody closes would hang the test run.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ShownBox {
    HWND owner;
    std::string text;    // a wide box's in UTF-8
    std::string caption; // likewise
    UINT type;
    bool wide = false; // shown through MessageBoxW
};

struct MessageBoxRecorder {
    std::vector<ShownBox> boxes;
    decltype(&MessageBoxA) saved;
    decltype(&MessageBoxW) savedWide;
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
};

// A wide text in UTF-8, for comparing wide boxes.
std::string utf8Text(const wchar_t* text);
