#include "protection.h"

#include <windows.h>
#include <sddl.h>
#include <string.h>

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

const char kNewFolderAccess[] =
    "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200af;;;BU)(A;OICIIO;0x1200a9;;;BU)(A;OICIIO;FA;;;CO)";
const char kProgramAccess[] = "O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";
const char kOwnerOnlyAccess[] = "O:BA";

namespace {

// Security attributes made from a descriptor's text, for one creation call.
struct CreationRights {
    SECURITY_ATTRIBUTES attributes = {sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    explicit CreationRights(const char* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (os.convertSecurityDescriptor(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
            attributes.lpSecurityDescriptor = descriptor;
        }
    }
    ~CreationRights() { LocalFree(attributes.lpSecurityDescriptor); }
    bool ready() const { return attributes.lpSecurityDescriptor != nullptr; }
    CreationRights(const CreationRights&) = delete;
    CreationRights& operator=(const CreationRights&) = delete;
};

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
    if (installerState.createdFolderCount >= kMaxCreatedFolders || strlen(folder) >= (size_t)kFolderBufferSize) {
        reportError("too many folders to create: %s\n", folder);
        return kResultFailed;
    }
    CreationRights rights(inProgramFiles(folder) ? kOwnerOnlyAccess : kNewFolderAccess);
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

bool putStagedInPlace(StagedProgram* staged) {
    WCHAR from[kPathSize];
    WCHAR to[kPathSize];
    bool moved = staged->staged[0] != '\0' && ansiToWide(staged->staged, from, kPathSize) &&
                 ansiToWide(staged->path, to, kPathSize) &&
                 os.moveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!moved) {
        discardStaged(staged);
        return false;
    }
    staged->staged[0] = '\0';
    return true;
}

void discardStaged(StagedProgram* staged) {
    WCHAR wide[kPathSize];
    if (staged->staged[0] != '\0' && ansiToWide(staged->staged, wide, kPathSize)) {
        os.deleteFileW(wide);
    }
    staged->staged[0] = '\0';
}
