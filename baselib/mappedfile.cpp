/*
 * Opens a file, notes its size and maps its bytes for reading, all during construction. Both
 * constructors meet in map, which stops at the first step that fails and leaves the later fields
 * at their defaults, so the destructor releases just what was obtained.
 */
#include "mappedfile.h"

#include "oscalls.h"

// Others may read the file and delete it meanwhile, never write it: what is
// judged is what stays there.
MappedFile::MappedFile(const wchar_t* path) {
    file = os.createFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    map();
}

MappedFile::MappedFile(const char* path) {
    file = os.createFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    map();
}

void MappedFile::map() {
    // Taken before another system call can replace the error code of the open.
    openError = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    LARGE_INTEGER length;
    if (file == INVALID_HANDLE_VALUE || !os.getFileSizeEx(file, &length)) {
        return;
    }
    size = length.QuadPart;
    sizeKnown = true;
    // Windows refuses to map a file of length zero.
    if (size == 0) {
        return; // nothing to map
    }
    mapping = os.createFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping) {
        bytes = static_cast<const unsigned char*>(os.mapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    }
}

MappedFile::~MappedFile() {
    if (bytes) {
        UnmapViewOfFile(bytes);
    }
    if (mapping) {
        CloseHandle(mapping);
    }
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
}
