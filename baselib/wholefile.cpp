#include "wholefile.h"

#include <stdio.h>

#include "oscalls.h"

// On a full disk the C library may accept the whole write, keep its tail in
// the stream's buffer and fail only when that is flushed; a C library that
// loses this failure at close (Wine's does) would report a cut file as
// written, so the flush is checked itself.
int writeWholeFile(const char* path, const void* bytes, size_t size) {
    FILE* f = os.fileOpen(path, "wb");
    if (!f) {
        return kFileNotOpened;
    }
    bool complete = os.fileWrite(bytes, 1, size, f) == size && os.fileFlush(f) == 0;
    if (os.fileClose(f) != 0 || !complete) {
        os.fileRemove(path);
        return kFileCut;
    }
    return kFileWritten;
}
