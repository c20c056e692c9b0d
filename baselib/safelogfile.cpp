/*
 * Opens log files for writing in two ways: a path the caller names may lead to a file that exists,
 * a generated name must be new. Both begin with CREATE_NEW, which finds the name free and makes
 * the file in one step. Where the named path is taken, the file there is opened, and the checks
 * and the emptying work on that one handle, not on the path, which could come to mean another file
 * in between. The caller closes the handle it gets.
 */
#include "safelogfile.h"

#include <aclapi.h>
#include <wchar.h>

#include "oscalls.h"
#include "widetext.h"
#include "randomname.h"

namespace {

// TOKEN_USER holds only a pointer to its SID; the system writes the SID behind it in the same
// buffer. The byte array gives room for the longest SID, the first member the alignment.
union UserBuffer {
    TOKEN_USER user;
    BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
};

bool ownerIsTrusted(PSID owner) {
    if (!owner || !IsValidSid(owner)) {
        return false;
    }
    if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) || IsWellKnownSid(owner, WinLocalSystemSid)) {
        return true;
    }
    HANDLE token = nullptr;
    if (!os.openProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    UserBuffer buffer;
    DWORD length = 0;
    BOOL read = os.getTokenInformation(token, TokenUser, &buffer, sizeof buffer, &length);
    CloseHandle(token);
    return read && buffer.user.User.Sid && IsValidSid(buffer.user.User.Sid) && EqualSid(owner, buffer.user.User.Sid);
}

// The file behind handle may take the log: a plain file with a single name,
// owned by someone trusted. A link opened as itself shows as a reparse point.
bool isOwnPlainFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!os.getFileInformationByHandle(file, &info)) {
        return false;
    }
    const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    // With a second hard link, emptying the file would empty it under its other name too.
    if ((info.dwFileAttributes & notPlain) || info.nNumberOfLinks != 1) {
        return false;
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (os.getSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                           &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    // owner points into descriptor, so it is compared before the descriptor is freed.
    bool trusted = ownerIsTrusted(owner);
    LocalFree(descriptor);
    return trusted;
}

// READ_CONTROL is the right needed to read the file's owner through the handle.
const DWORD kLogAccess = GENERIC_WRITE | READ_CONTROL;

} // namespace

HANDLE openNamedLogFile(const wchar_t* path) {
    HANDLE file = os.createFileW(path, kLogAccess, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        return file;
    }
    DWORD error = GetLastError();
    // Only a taken name leads on to the second opening; another error, such as a missing folder,
    // ends here.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        return INVALID_HANDLE_VALUE;
    }
    // Opened as it stands, never through a link, and emptied only once it
    // proved to be a file of the running user's or of administrators.
    file = os.createFileW(path, kLogAccess, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                          nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return INVALID_HANDLE_VALUE;
    }
    // The file pointer of a newly opened handle is at 0, so setting the end there empties the
    // file. The check stands first: when it fails, the content is left untouched.
    if (!isOwnPlainFile(file) || !os.setEndOfFile(file)) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

HANDLE createNewLogFile(const wchar_t* prefix, wchar_t* path, int size) {
    path[0] = L'\0';
    wchar_t folder[MAX_PATH + 1]; // the longest answer of the temporary folder's calls
    DWORD n = os.getTempPath2W(MAX_PATH + 1, folder);
    char digits[kRandomDigitsSize];
    // A result above MAX_PATH is the size needed, with no folder written.
    if (n == 0 || n > MAX_PATH || !randomDigits(digits)) {
        return INVALID_HANDLE_VALUE;
    }
    wchar_t wideDigits[kRandomDigitsSize];
    for (int i = 0; i < kRandomDigitsSize; i++) {
        wideDigits[i] = (wchar_t)(unsigned char)digits[i];
    }
    // No separator is put in, since the temporary folder's path comes with its trailing backslash.
    int length = formatWide(path, size, L"%ls%ls%ls.log", folder, prefix, wideDigits);
    if (length <= 0) {
        path[0] = L'\0';
        return INVALID_HANDLE_VALUE;
    }
    HANDLE file = os.createFileW(path, kLogAccess, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        path[0] = L'\0';
    }
    return file;
}
