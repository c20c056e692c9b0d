/*
 * Turns the attributes the system gives for a path into 1 or 0, by one rule for both kinds of
 * text. When that gives 0, the last error tells a missing path from an unclear answer.
 */
#include "pathexists.h"

#include "oscalls.h"

static int counts(DWORD attr, bool acceptFolders) {
    if (attr == INVALID_FILE_ATTRIBUTES) {
        return 0;
    }
    return acceptFolders || !(attr & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int pathExists(const char* path, bool acceptFolders) {
    return counts(os.getFileAttributes(path), acceptFolders);
}

int pathExists(const wchar_t* path, bool acceptFolders) {
    return path[0] != L'\0' ? counts(os.getFileAttributesW(path), acceptFolders) : 0;
}

bool pathMayExist(const wchar_t* path) {
    if (pathExists(path, true)) {
        return true;
    }
    // A name the system rejects names nothing either.
    DWORD err = GetLastError();
    // An empty path made no system call, so the last error is stale and must not decide.
    return path[0] != L'\0' && err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND &&
           err != ERROR_INVALID_NAME && err != ERROR_BAD_PATHNAME && err != ERROR_INVALID_DRIVE;
}
