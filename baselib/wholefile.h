// Writing a short file whole: the probe file and the carried programs.
#pragma once

#include <stddef.h>

enum WholeFileResult {
    kFileWritten = 0,
    kFileNotOpened = 1, // nothing was created
    kFileCut = 2,       // opened, but not written whole: deleted again
};

// Creates path (or truncates it) and writes size bytes into it in one write.
// A short write, a failed flush or a failed close is one failure, kFileCut,
// and the file is deleted, so that no cut file is ever left looking whole.
int writeWholeFile(const char* path, const void* bytes, size_t size);
