#include "safelogfile.h"

#include "oscalls.h"

// Room for a TOKEN_USER with the longest SID.
static const DWORD kTokenUserSize = sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE;

// Whether owner is the user this process runs as, or the Administrators
// group (the owner of what an elevated administrator makes).
static bool ownedByUsOrAdministrators(PSID owner) {
    if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid)) {
        return true;
    }
    HANDLE token = nullptr;
    if (!os.openProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    alignas(8) unsigned char buffer[kTokenUserSize];
    DWORD needed = 0;
    bool ours = os.getTokenInformation(token, TokenUser, buffer, sizeof buffer, &needed) &&
                EqualSid(owner, ((TOKEN_USER*)buffer)->User.Sid);
    CloseHandle(token);
    return ours;
}

// A file that was there before: a plain file on a disk with no other name,
// not a link, owned by us or the administrators.
static bool isPlainFileOfOurs(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!os.getFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        info.nNumberOfLinks != 1) {
        return false;
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (os.getSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                           &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    bool ours = owner && ownedByUsOrAdministrators(owner);
    LocalFree(descriptor);
    return ours;
}

HANDLE openSafeLogFile(const wchar_t* path) {
    if (!path || path[0] == L'\0') {
        return INVALID_HANDLE_VALUE;
    }
    // The name is looked at first as well: a system that opens the target of
    // a link even when asked not to still shows the link at the name.
    DWORD attributes = os.getFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE file = os.createFileW(path, GENERIC_WRITE | READ_CONTROL, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return INVALID_HANDLE_VALUE;
    }
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // A device or a pipe at the name (NUL, \\.\pipe\...) is no file at all.
    bool usable = os.getFileType(file) == FILE_TYPE_DISK && (!existed || isPlainFileOfOurs(file));
    // What was there before is replaced by this run's log.
    if (!usable || (existed && !os.setEndOfFile(file))) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}
