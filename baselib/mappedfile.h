// A whole file mapped for reading, closed when it goes out of scope: what the
// installer and the uninstaller read to tell a program of ours from another's.
#pragma once

#include <windows.h>
#include <stdint.h>

struct MappedFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    const unsigned char* bytes = nullptr; // null for an empty file or one not read
    int64_t size = 0;
    bool sizeKnown = false;
    DWORD openError = 0; // why the file could not be opened, else 0

    explicit MappedFile(const wchar_t* path);
    // An 8-bit path of the installer's.
    explicit MappedFile(const char* path);
    ~MappedFile();
    // Opened and read whole (an empty file holds nothing to map).
    bool readable() const { return file != INVALID_HANDLE_VALUE && sizeKnown && (bytes || size == 0); }

    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

private:
    void map();
};
