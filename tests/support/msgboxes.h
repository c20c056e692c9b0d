// Records the message boxes the code under test shows, instead of showing
// them: a box that nobody closes would hang the test run.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ShownBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

struct MessageBoxRecorder {
    std::vector<ShownBox> boxes;
    decltype(&MessageBoxA) saved;
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
};
