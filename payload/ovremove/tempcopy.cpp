#include "tempcopy.h"

#include <stdint.h>
#include <wchar.h>

#include "creationrights.h"
#include "mappedfile.h"
#include "oscalls.h"
#include "widetext.h"

// The copy's folder: owned by the Administrators group, written only by them
// and the system, and taking nothing from the temporary folder's own list.
// The copy inherits the list.
static const char kCopyFolderAccess[] = "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
// "ovremove-" and 32 hexadecimal digits of 16 random bytes.
static const int kRandomBytes = 16;
static const int kCopyNameSize = 64;

bool ownProgramPath(wchar_t* out, int size) {
    DWORD n = os.getModuleFileNameW(nullptr, out, (DWORD)size);
    if (n == 0 || n >= (DWORD)size) {
        out[0] = L'\0';
        return false;
    }
    return true;
}

// A name nobody can guess before it exists: "ovremove-" and random digits.
static bool randomName(wchar_t* out) {
    unsigned char bytes[kRandomBytes];
    if (!os.genRandom(bytes, sizeof bytes)) {
        return false;
    }
    static const wchar_t kDigits[] = L"0123456789abcdef";
    static const wchar_t kPrefix[] = L"ovremove-";
    int n = (int)wcslen(kPrefix);
    wmemcpy(out, kPrefix, n);
    for (unsigned char b : bytes) {
        out[n++] = kDigits[b >> 4];
        out[n++] = kDigits[b & 15];
    }
    out[n] = L'\0';
    return true;
}

// Makes the copy's folder under tempDir with its list in the creation call;
// name gets its name. An existing folder of that name is never used.
static bool makeCopyFolder(const wchar_t* tempDir, wchar_t* name, wchar_t* folder) {
    CreationRights rights(kCopyFolderAccess);
    if (!rights.ready()) {
        return false;
    }
    bool made = false;
    for (int attempt = 0; attempt < 4 && !made; attempt++) {
        if (!randomName(name) || !joinPath(folder, kPathSize, tempDir, name)) {
            break;
        }
        made = os.createDirectoryW(folder, &rights.attributes);
        if (!made && GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    return made;
}

// The copy's bytes are the running program's, read once. They are written
// through a handle that lets nobody else write, delete or rename the file;
// before that handle closes, a second one that lets others only read and
// write is opened, and through it the hold, which lets others only read: the
// copy is never open to deletion or renaming from the moment it exists, and
// the hold opens only while nobody else has it open for writing. Writing
// needs the rights of the copy's folder, which only administrators and the
// system have.
static HANDLE writeHeldCopy(const wchar_t* ownPath, const wchar_t* copy) {
    MappedFile own(ownPath);
    if (!own.readable() || own.size <= 0 || own.size > (int64_t)MAXDWORD) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE writer = os.createFileW(copy, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                   nullptr);
    if (writer == INVALID_HANDLE_VALUE) {
        return INVALID_HANDLE_VALUE;
    }
    DWORD written = 0;
    bool whole = os.writeFile(writer, own.bytes, (DWORD)own.size, &written, nullptr) && written == (DWORD)own.size;
    HANDLE bridge = whole ? os.createFileW(copy, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                          : INVALID_HANDLE_VALUE;
    CloseHandle(writer);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (bridge != INVALID_HANDLE_VALUE) {
        held = os.createFileW(copy, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
        CloseHandle(bridge);
    }
    return held;
}

HANDLE writeTempCopy(const wchar_t* ownPath, const wchar_t* tempDir, wchar_t* copy, wchar_t* copyFolder) {
    copy[0] = L'\0';
    wchar_t name[kCopyNameSize];
    if (!makeCopyFolder(tempDir, name, copyFolder)) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE held = INVALID_HANDLE_VALUE;
    if (joinPath(copy, kPathSize, copyFolder, name) && appendWide(copy, kPathSize, L".exe")) {
        held = writeHeldCopy(ownPath, copy);
    }
    if (held == INVALID_HANDLE_VALUE) {
        removeTempCopy(copy, copyFolder);
    }
    return held;
}

void removeTempCopy(const wchar_t* copy, const wchar_t* copyFolder) {
    os.deleteFileW(copy);
    os.removeDirectoryW(copyFolder);
}
