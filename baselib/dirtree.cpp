#include "dirtree.h"

#include <string.h>

#include "libopts.h"
#include "oscalls.h"
#include "pathutil.h"
#include "report.h"
#include "results.h"

// Scratch buffers shared by the library's path routines; not re-entrant.
static char workPath[kWorkPathSize];
static char prefixBuffer[kWorkPathSize + 64]; // larger than the work path: any prefix of it fits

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

static int makeFolder(const char* folder, bool wholeFolderPart, void*) {
    if (libOptions.verbose) {
        if (wholeFolderPart) {
            printTrace("mkdir.4: %s\n", folder);
        } else {
            printTrace("mkdir.3: %s\n", folder);
        }
    }
    if (!os.createDirectory(folder, nullptr)) {
        reportError("cannot create dir: %s\n", folder);
        return kResultFailed;
    }
    return kResultOk;
}

static bool isRoot(const char* folder) {
    return isDriveRoot(folder) || isUncRoot(folder);
}

// Visits one prefix: a root is passed over, an existing folder goes to
// existing (when given), a missing one to missing.
static int visitFolder(const char* folder, bool wholeFolderPart, const FolderWalk& walk) {
    if (isRoot(folder)) {
        return 0;
    }
    if (isFolder(folder)) {
        return walk.existing ? walk.existing(folder, wholeFolderPart, walk.context) : 0;
    }
    return walk.missing(folder, wholeFolderPart, walk.context);
}

int walkOutDirTree(const char* filePath, const FolderWalk& walk) {
    copyBounded(workPath, filePath, kWorkPathSize);
    // Letter by letter: the second byte of a two-byte letter may be 0x5C.
    char* lastSep = lastBackslash(workPath);
    if (!lastSep) {
        return 0;
    }
    *lastSep = '\0';

    if (workPath[0] != '\0') {
        // A backslash in the first position never ends a prefix.
        for (char* sep = findBackslash(const_cast<char*>(nextLetter(workPath))); sep;
             sep = findBackslash(sep + 1)) {
            size_t len = (size_t)(sep - workPath);
            memcpy(prefixBuffer, workPath, len);
            prefixBuffer[len] = '\0';
            int rc = visitFolder(prefixBuffer, false, walk);
            if (rc != 0) {
                return rc;
            }
        }
    }
    return visitFolder(workPath, true, walk);
}

static int forEachMissingFolder(const char* filePath, FolderVisit visit, void* context) {
    FolderWalk walk = {nullptr, visit, context};
    return walkOutDirTree(filePath, walk);
}

int createOutDirTree(const char* filePath) {
    if (libOptions.debug) {
        printTrace("createOutDirTree for: %s\n", filePath);
    }
    return forEachMissingFolder(filePath, makeFolder, nullptr);
}
