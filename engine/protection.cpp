/*
 * Creates installation folders and program files with owner and access list set in the creating
 * call, so that no gap is left in which another user could change them. Folders already on the way
 * must pass folderTrust; those made here are noted in installerState, which the writability probe
 * and the later installation share. keepCreatedFoldersOf fits those notes to the current target
 * before createInstallFolders adds to them, and removeCreatedFolders takes back what they name.
 */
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
#include "results.h"
#include "wholefile.h"

// P keeps the parent's entries out. Entries with IO do not apply to the folder itself, only to
// what is made inside it.
const char kNewFolderAccess[] =
    "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200af;;;BU)(A;OICIIO;0x1200a9;;;BU)(A;OICIIO;FA;;;CO)";
const char kProgramAccess[] = "O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";
// Names no access list, so Windows fills it from the parent folder's inheritable entries; only the
// owner is set.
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

int writeProgramFile(const char* path, const void* bytes, size_t size) {
    // Deleted, not truncated: a file made beforehand keeps its owner, who
    // could change its list back, and any hard link made to it.
    os.fileRemove(path);
    char folder[kPathSize];
    copyBounded(folder, path, (int)sizeof folder);
    char* lastSep = lastBackslash(folder);
    if (lastSep) {
        *lastSep = '\0';
    }
    CreationRights rights(inProgramFiles(folder) ? kOwnerOnlyAccess : kProgramAccess);
    if (!rights.ready()) {
        return kFileNotOpened;
    }
    // Makes only a new file: one that could not be deleted above is reported as existing, not
    // overwritten with its old rights.
    return writeNewFile(path, bytes, size, &rights.attributes);
}
