#include "wholefile.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "widetext.h"
#include "oscalls.h"

// On a full disk the C library may accept the whole write, keep its tail in
// the stream's buffer and fail only when that is flushed; a C library that
// loses this failure at close (Wine's does) would report a cut file as
// written, so the flush is checked itself.
// Room for any file path the installer forms, in UTF-16 letters.
static const int kWideFilePathSize = 1024;

static int writeOpened(FILE* f, const char* path, const void* bytes, size_t size) {
    bool complete = os.fileWrite(bytes, 1, size, f) == size && os.fileFlush(f) == 0;
    if (os.fileClose(f) != 0 || !complete) {
        os.fileRemove(path);
        return kFileCut;
    }
    return kFileWritten;
}

int writeNewFile(const char* path, const void* bytes, size_t size, SECURITY_ATTRIBUTES* attributes) {
    // Created by its wide name: the 8-bit call takes no path of MAX_PATH
    // characters or more.
    WCHAR widePath[kWideFilePathSize];
    if (!ansiToWide(path, widePath, kWideFilePathSize)) {
        return kFileNotOpened;
    }
    HANDLE file = os.createFileW(widePath, GENERIC_WRITE, 0, attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? kFileExisted : kFileNotOpened;
    }
    // The handle becomes a stream, so that the write, the flush and the
    // close are the same checked calls as for any file.
    int fd = _open_osfhandle((intptr_t)file, _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        os.fileRemove(path);
        return kFileNotOpened;
    }
    FILE* f = _fdopen(fd, "wb");
    if (!f) {
        _close(fd);
        os.fileRemove(path);
        return kFileNotOpened;
    }
    return writeOpened(f, path, bytes, size);
}
