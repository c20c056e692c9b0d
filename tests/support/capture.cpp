/*
 * Points a stream's descriptor at a temporary file until finish() puts the saved one back and
 * reads the file. The destructor calls finish() too; a savedFd of -1 keeps it from restoring
 * twice.
 */
#include "capture.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "scratch.h"

StreamCapture::StreamCapture(FILE* s) : stream(s), savedFd(-1) {
    char dir[MAX_PATH];
    char file[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "cap", 0, file);
    path = file;
    fflush(stream);
    savedFd = _dup(_fileno(stream));
    int fd = _open(file, _O_WRONLY | _O_TRUNC | _O_BINARY, _S_IWRITE);
    _dup2(fd, _fileno(stream));
    _close(fd);
}

std::string StreamCapture::finish() {
    if (savedFd >= 0) {
        fflush(stream);
        _dup2(savedFd, _fileno(stream));
        _close(savedFd);
        savedFd = -1;
    }
    return readFile(path);
}

StreamCapture::~StreamCapture() {
    finish();
    DeleteFileA(path.c_str());
}
