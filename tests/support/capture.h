// Captures what the code under test writes to stdout or stderr.
#pragma once

#include <stdio.h>

#include <string>

struct StreamCapture {
    FILE* stream;
    int savedFd;
    std::string path;
    explicit StreamCapture(FILE* s);
    ~StreamCapture();
    // Stops capturing (once) and returns what was written.
    std::string finish();
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;
};
