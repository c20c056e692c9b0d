#include "protection.h"

#include <windows.h>
#include <string.h>

#include "creationrights.h"
#include "dirtree.h"
#include "foldertrust.h"
#include "installerstate.h"
#include "installtool.h"
#include "oscalls.h"
#include "pathsize.h"
#include "pathutil.h"
#include "report.h"
#include "randomname.h"
#include "results.h"
#include "wholefile.h"
#include "widetext.h"

// P keeps the parent's entries out. Entries with IO do not apply to the folder itself, only to
// what is made inside it.
const char kNewFolderAccess[] =
    "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200af;;;BU)(A;OICIIO;0x1200a9;;;BU)(A;OICIIO;FA;;;CO)";
const char kProgramAccess[] = "O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";
// Names no access list, so Windows fills it from the parent folder's inheritable entries; only the
// owner is set.
const char kOwnerOnlyAccess[] = "O:BA";

namespace {

bool isSelfOrParent(const char* folder, const char* target) {
    size_t length = strlen(folder);
    return length > 0 && strncmp(folder, target, length) == 0 && (target[length] == '\0' || target[length] == '\\');
}

bool isNoted(const char* folder) {
    for (int i = 0; i < installerState.createdFolderCount; i++) {
        if (strcmp(installerState.createdFolders[i], folder) == 0) {
            return true;
        }
    }
    return false;
}

// A folder on the way that exists already: it must be safe as it stands.
int judgeExisting(const char* folder, bool, void*) {
    if (folderTrust(folder) != kFolderTrusted) {
        reportError("folder can be changed by others: %s\n", folder);
        return kResultFailed;
    }
    return kResultOk;
}

int createProtected(const char* folder, bool, void*) {
    // Checked before the folder is made, so that none is created that could not be noted for
    // removal.
    if (installerState.createdFolderCount >= kMaxCreatedFolders || strlen(folder) >= (size_t)kFolderBufferSize) {
        reportError("too many folders to create: %s\n", folder);
        return kResultFailed;
    }
    CreationRights rights(inProgramFiles(folder) ? kOwnerOnlyAccess : kNewFolderAccess);
    // Creation fails if the folder has appeared since the walk found it missing, so one made by
    // someone else is refused, not adopted.
    if (!rights.ready() || !os.createDirectory(folder, &rights.attributes)) {
        reportError("cannot create dir: %s\n", folder);
        return kResultFailed;
    }
    if (!isNoted(folder)) {
        copyBounded(installerState.createdFolders[installerState.createdFolderCount++], folder, kFolderBufferSize);
    }
    return kResultOk;
}

} // namespace

// A path that cannot be resolved counts as outside. The character after the prefix decides: for
// "C:\Program Files" that is index 16, which in "C:\Program Files (x86)" is a space, so that
// folder does not match.
bool inProgramFiles(const char* folder) {
    char programFiles[MAX_PATH];
    installTool.getProgramFilesDir(programFiles, (int)sizeof programFiles);
    char resolvedRoot[kPathSize];
    char resolved[kPathSize];
    if (programFiles[0] == '\0' || !resolveFolder(programFiles, resolvedRoot, (int)sizeof resolvedRoot) ||
        !resolveFolder(folder, resolved, (int)sizeof resolved)) {
        return false;
    }
    size_t length = strlen(resolvedRoot);
    return _strnicmp(resolved, resolvedRoot, length) == 0 && (resolved[length] == '\0' || resolved[length] == '\\');
}

int createInstallFolders(const char* filePath) {
    FolderWalk walk = {judgeExisting, createProtected, nullptr};
    return walkOutDirTree(filePath, walk);
}

void keepCreatedFoldersOf(const char* target) {
    int kept = 0;
    for (int i = 0; i < installerState.createdFolderCount; i++) {
        if (isSelfOrParent(installerState.createdFolders[i], target)) {
            // Moves the remaining entries down in their order; dropped ones are only forgotten,
            // not deleted from disk.
            if (kept != i) {
                memcpy(installerState.createdFolders[kept], installerState.createdFolders[i], kFolderBufferSize);
            }
            kept++;
        }
    }
    installerState.createdFolderCount = kept;
}

void removeCreatedFolders() {
    int kept = installerState.createdFolderCount;
    for (int i = installerState.createdFolderCount - 1; i >= 0; i--) {
        // Goes from the last entry back and stops at the first failure: with three folders, if the
        // third goes but the second stays, kept is 2 and the first is not tried.
        if (kept == i + 1 && os.removeDirectory(installerState.createdFolders[i])) {
            kept = i;
        }
    }
    installerState.createdFolderCount = kept;
}

int stageProgramFile(const char* path, const void* bytes, size_t size, StagedProgram* staged) {
    copyBounded(staged->path, path, (int)sizeof staged->path);
    staged->staged[0] = '\0';
    char folder[kPathSize];
    copyBounded(folder, path, (int)sizeof folder);
    char* lastSep = lastBackslash(folder);
    if (!lastSep) {
        return kFileNotOpened;
    }
    *lastSep = '\0';
    CreationRights rights(inProgramFiles(folder) ? kOwnerOnlyAccess : kProgramAccess);
    if (!rights.ready()) {
        return kFileNotOpened;
    }
    // A new name no longer than the program's own ("1f2e3d4c.new"), so that
    // whatever path holds the program holds it too; one that is taken
    // already is never opened, and another is tried.
    for (int attempt = 0; attempt < 3; attempt++) {
        char digits[kRandomDigitsSize];
        if (!randomDigits(digits)) {
            return kFileNotOpened;
        }
        int n = snprintf(staged->staged, sizeof staged->staged, "%s\\%.8s.new", folder, digits);
        if (n <= 0 || n >= (int)sizeof staged->staged) {
            staged->staged[0] = '\0';
            return kFileNotOpened;
        }
        int written = writeNewFile(staged->staged, bytes, size, &rights.attributes);
        if (written != kFileExisted) {
            if (written != kFileWritten) {
                staged->staged[0] = '\0'; // a cut file was deleted already
            }
            return written;
        }
    }
    staged->staged[0] = '\0';
    return kFileNotOpened;
}

// A free name beside path of as many letters as a program's own, with
// extension (".new", ".old").
static bool nameBeside(const char* path, const char* extension, char* out, int size) {
    char folder[kPathSize];
    copyBounded(folder, path, (int)sizeof folder);
    char* lastSep = lastBackslash(folder);
    char digits[kRandomDigitsSize];
    if (!lastSep || !randomDigits(digits)) {
        return false;
    }
    *lastSep = '\0';
    int n = snprintf(out, (size_t)size, "%s\\%.8s%s", folder, digits, extension);
    return n > 0 && n < size;
}

static bool moveOver(const char* from, const char* to) {
    WCHAR wideFrom[kPathSize];
    WCHAR wideTo[kPathSize];
    return ansiToWide(from, wideFrom, kPathSize) && ansiToWide(to, wideTo, kPathSize) &&
           os.moveFileExW(wideFrom, wideTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool putStagedInPlace(StagedProgram* staged, bool keepOld) {
    staged->backup[0] = '\0';
    if (staged->staged[0] == '\0') {
        return false;
    }
    // The old program's second name is made before it is replaced; without
    // one (a file system without hard links) the update still goes ahead.
    WCHAR wideProgram[kPathSize];
    WCHAR wideBackup[kPathSize];
    if (keepOld && ansiToWide(staged->path, wideProgram, kPathSize)) {
        // A program another process holds without leave to delete it cannot
        // be replaced, and its second name could not be deleted again.
        HANDLE replaceable = os.createFileW(wideProgram, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (replaceable == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
            discardStaged(staged);
            return false;
        }
        if (replaceable != INVALID_HANDLE_VALUE) {
            CloseHandle(replaceable);
            if (!nameBeside(staged->path, ".old", staged->backup, (int)sizeof staged->backup) ||
                !ansiToWide(staged->backup, wideBackup, kPathSize) ||
                !os.createHardLinkW(wideBackup, wideProgram, nullptr)) {
                staged->backup[0] = '\0';
            }
        }
    }
    if (!moveOver(staged->staged, staged->path)) {
        discardStaged(staged);
        dropOld(staged);
        return false;
    }
    staged->staged[0] = '\0';
    return true;
}

bool restoreOld(StagedProgram* staged) {
    if (staged->backup[0] == '\0' || !moveOver(staged->backup, staged->path)) {
        return false;
    }
    staged->backup[0] = '\0';
    return true;
}

void dropOld(StagedProgram* staged) {
    WCHAR wide[kPathSize];
    if (staged->backup[0] != '\0' && ansiToWide(staged->backup, wide, kPathSize)) {
        os.deleteFileW(wide);
    }
    staged->backup[0] = '\0';
}

void discardStaged(StagedProgram* staged) {
    WCHAR wide[kPathSize];
    if (staged->staged[0] != '\0' && ansiToWide(staged->staged, wide, kPathSize)) {
        os.deleteFileW(wide);
    }
    staged->staged[0] = '\0';
}
