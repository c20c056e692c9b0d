#include "dirtree.h"

#include <string.h>

#include "libopts.h"
#include "oscalls.h"
#include "pathutil.h"
#include "report.h"

// Scratch buffers shared by the library's path routines; not re-entrant.
static char workPath[kWorkPathSize];
static char prefixBuffer[kWorkPathSize + 64];

int isFolder(const char* path) {
    if (hasWildcard(path)) {
        return 0;
    }
    DWORD attr = os.getFileAttributes(path);
    if (attr == INVALID_FILE_ATTRIBUTES) {
        return 0;
    }
    return (attr & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

static bool isBareDrive(const char* path) {
    return strlen(path) == 2 && path[1] == ':';
}

static bool needsNoCreation(const char* folder) {
    return isBareDrive(folder) || isUncRoot(folder) || isFolder(folder);
}

static int makeFolder(const char* folder, bool wholeFolderPart) {
    if (libOptions.verbose) {
        if (wholeFolderPart) {
            printTrace("mkdir.4: %s\n", folder);
        } else {
            printTrace("mkdir.3: %s\n", folder);
        }
    }
    if (!os.createDirectory(folder, nullptr)) {
        reportError("cannot create dir: %s\n", folder);
        return 9;
    }
    return 0;
}

int createOutDirTree(const char* filePath) {
    if (libOptions.debug) {
        printTrace("createOutDirTree for: %s\n", filePath);
    }
    copyBounded(workPath, filePath, kWorkPathSize);
    char* lastSep = strrchr(workPath, '\\');
    if (!lastSep) {
        return 0;
    }
    *lastSep = '\0';

    if (workPath[0] != '\0') {
        // A backslash in the first position never ends a prefix.
        for (char* sep = strchr(workPath + 1, '\\'); sep; sep = strchr(sep + 1, '\\')) {
            size_t len = (size_t)(sep - workPath);
            memcpy(prefixBuffer, workPath, len);
            prefixBuffer[len] = '\0';
            if (needsNoCreation(prefixBuffer)) {
                continue;
            }
            if (makeFolder(prefixBuffer, false) != 0) {
                return 9;
            }
        }
    }

    if (needsNoCreation(workPath)) {
        return 0;
    }
    return makeFolder(workPath, true);
}
