#include "foldertrust.h"

#include <stdio.h>
#include <string.h>

#include "mappedfile.h"
#include "oscalls.h"
#include "pathsize.h"
#include "pathutil.h"
#include "payload.h"
#include "product.h"
#include "productnames.h"
#include "versionstamp.h"
#include "widetext.h"

namespace {

// NT SERVICE\TrustedInstaller, which owns the system's own folders.
struct {
    BYTE revision = SID_REVISION;
    BYTE count = 6;
    SID_IDENTIFIER_AUTHORITY authority = {SECURITY_NT_AUTHORITY};
    DWORD parts[6] = {80, 956008885, 3418522649u, 1831038044, 1853292631, 2271478464u};
} trustedInstaller;

bool isTrusted(PSID sid, PSID user) {
    if (!sid || !IsValidSid(sid)) {
        return false;
    }
    return IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || IsWellKnownSid(sid, WinLocalSystemSid) ||
           EqualSid(sid, &trustedInstaller) || (user && EqualSid(sid, user));
}

// The rights that let their holder replace what the folder leads to.
const DWORD kChangeRights = DELETE | WRITE_DAC | WRITE_OWNER | FILE_DELETE_CHILD | GENERIC_ALL;
const DWORD kRootChangeRights = WRITE_DAC | WRITE_OWNER | GENERIC_ALL;

union UserBuffer {
    TOKEN_USER user;
    BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
};

// The SID of the user this process runs as.
bool readInstallingUser(UserBuffer* buffer) {
    HANDLE token = nullptr;
    if (!os.openProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    DWORD length = 0;
    BOOL read = os.getTokenInformation(token, TokenUser, buffer, sizeof *buffer, &length);
    CloseHandle(token);
    return read && buffer->user.User.Sid && IsValidSid(buffer->user.User.Sid);
}

enum Presence { kMissing, kPresentFolder, kPresentFile, kPresenceUnknown };

Presence presenceOf(const char* path) {
    DWORD attr = os.getFileAttributes(path);
    if (attr == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kMissing : kPresenceUnknown;
    }
    return (attr & FILE_ATTRIBUTE_DIRECTORY) ? kPresentFolder : kPresentFile;
}

bool isResolvedDriveRoot(const char* resolved) {
    return resolved[1] == ':' && resolved[2] == '\\' && resolved[3] == '\0';
}

} // namespace

int judgeFolderRights(PSID owner, PACL list, bool driveRoot, PSID user) {
    if (!isTrusted(owner, user)) {
        return kFolderOpenToOthers;
    }
    if (!list) {
        return kFolderOpenToOthers;
    }
    DWORD counted = driveRoot ? kRootChangeRights : kChangeRights;
    for (DWORD i = 0; i < list->AceCount; i++) {
        void* entry = nullptr;
        if (!GetAce(list, i, &entry)) {
            return kFolderUnknown;
        }
        const ACE_HEADER* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE) {
            continue;
        }
        if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
            continue; // it takes rights away; reading it as absent is the careful side
        }
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            return kFolderOpenToOthers; // a grant of a kind not read here
        }
        const ACCESS_ALLOWED_ACE* grant = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if ((grant->Mask & counted) && !isTrusted((PSID)&grant->SidStart, user)) {
            return kFolderOpenToOthers;
        }
    }
    return kFolderTrusted;
}

bool resolveFolder(const char* folder, char* out, int size) {
    // Resolved in wide characters: the narrow call gives up on any result
    // longer than 259 characters, and a folder of 260 can still be made.
    WCHAR wide[kPathSize];
    WCHAR resolved[kPathSize];
    if (os.multiByteToWideChar(CP_ACP, 0, folder, -1, wide, kPathSize) == 0) {
        return false;
    }
    DWORD length = os.getFullPathNameW(wide, (DWORD)kPathSize, resolved, nullptr);
    if (length == 0 || length >= (DWORD)kPathSize) {
        return false;
    }
    length = (DWORD)os.wideCharToMultiByte(CP_ACP, 0, resolved, -1, out, size, nullptr, nullptr);
    if (length == 0) {
        return false;
    }
    length--; // without the terminating zero
    if (!(length == 3 && out[1] == ':')) {
        stripTrailingBackslashes(out);
    }
    return out[0] != '\0';
}

int folderTrust(const char* folder) {
    char resolved[kPathSize];
    UserBuffer user;
    if (!resolveFolder(folder, resolved, (int)sizeof resolved) || !readInstallingUser(&user)) {
        return kFolderUnknown;
    }
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD rc = os.getNamedSecurityInfo(resolved, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                       &owner, nullptr, &list, nullptr, &descriptor);
    if (rc != ERROR_SUCCESS || !descriptor) {
        return kFolderUnknown;
    }
    int trust = judgeFolderRights(owner, list, isResolvedDriveRoot(resolved), user.user.User.Sid);
    LocalFree(descriptor);
    return trust;
}

int checkFolderChain(const char* target, char* failing, int size) {
    char resolved[kPathSize];
    if (!resolveFolder(target, resolved, (int)sizeof resolved)) {
        copyBounded(failing, target, size);
        return kFolderUnknown;
    }
    // Each prefix that ends before a backslash or at the end, the drive's
    // root ("C:\") first.
    char prefix[kPathSize];
    const char* p = resolved;
    for (;;) {
        bool end = *p == '\0';
        if (end || *p == '\\') {
            size_t length = (size_t)(p - resolved);
            if (length == 2 && resolved[1] == ':') {
                length = 3; // the root keeps its backslash
            }
            memcpy(prefix, resolved, length);
            prefix[length] = '\0';
            Presence presence = presenceOf(prefix);
            if (presence == kMissing || presence == kPresentFile) {
                return kFolderTrusted; // from here on all is new, or cannot be created
            }
            int trust = presence == kPresenceUnknown ? kFolderUnknown : folderTrust(prefix);
            if (trust != kFolderTrusted) {
                copyBounded(failing, prefix, size);
                return trust;
            }
        }
        if (end) {
            return kFolderTrusted;
        }
        p = nextLetter(p);
    }
}

int volumeKeepsLists(const char* folder) {
    // Asked of the deepest folder on the way that exists: what is still to
    // be made lies on its volume, and the system answers only for a path it
    // can take as it stands.
    char existing[kPathSize];
    WCHAR wideExisting[kPathSize];
    WCHAR volume[kPathSize];
    DWORD flags = 0;
    if (!resolveFolder(folder, existing, (int)sizeof existing)) {
        return kVolumeUnknown;
    }
    while (presenceOf(existing) != kPresentFolder && !isResolvedDriveRoot(existing)) {
        char* lastSep = lastBackslash(existing);
        if (!lastSep) {
            return kVolumeUnknown;
        }
        lastSep[lastSep == existing + 2 ? 1 : 0] = '\0'; // "C:\" keeps its backslash
    }
    if (!ansiToWide(existing, wideExisting, kPathSize) || !os.getVolumePathNameW(wideExisting, volume, kPathSize) ||
        !os.getVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) {
        return kVolumeUnknown;
    }
    return (flags & FILE_PERSISTENT_ACLS) ? kVolumeKeepsLists : kVolumeKeepsNoLists;
}

// The start of what this installer carries, as an earlier installation that
// ran out of room (and could not delete it) left it behind.
static bool isStartOf(const MappedFile& file, const unsigned char* payload, int payloadSize) {
    return file.size <= payloadSize && (file.size == 0 || memcmp(file.bytes, payload, (size_t)file.size) == 0);
}

// The product name in the uninstaller's version information, in any of the
// languages it lists.
int uninstallerOwner(const char* path) {
    DWORD ignored = 0;
    DWORD size = os.getFileVersionInfoSize(path, &ignored);
    if (size == 0) {
        // No version block, or no program at all: not this product's. Only
        // a file that could not be read may still be.
        DWORD error = GetLastError();
        bool unread = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                      error == ERROR_LOCK_VIOLATION || error == ERROR_NOT_ENOUGH_MEMORY ||
                      error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return unread ? kProgramUnknown : kProgramOfOther;
    }
    auto query = reinterpret_cast<decltype(&VerQueryValueA)>(reinterpret_cast<void*>(versionDllProc("VerQueryValueA")));
    void* block = LocalAlloc(LMEM_FIXED, size);
    if (!block || !query || !os.getFileVersionInfo(path, 0, size, block)) {
        LocalFree(block);
        return kProgramUnknown;
    }
    int owner = kProgramOfOther;
    const WORD* languages = nullptr;
    UINT bytes = 0;
    if (query(block, "\\VarFileInfo\\Translation", (void**)&languages, &bytes)) {
        UINT count = bytes / (2 * sizeof(WORD));
        for (UINT i = 0; i < count; i++) {
            char key[64];
            snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\ProductName", languages[2 * i],
                     languages[2 * i + 1]);
            const char* name = nullptr;
            UINT nameLength = 0;
            if (query(block, key, (void**)&name, &nameLength) && name && strcmp(name, OV_PRODUCT_NAME) == 0) {
                owner = kProgramsOurs;
                break;
            }
        }
    }
    LocalFree(block);
    return owner;
}

int existingProgramsOwner(const char* folder, char* path, int size) {
    const char* names[] = {OV_VIEWER_FILE_NAME, OV_UNINSTALLER_FILE_NAME};
    for (const char* name : names) {
        char file[kPathSize];
        snprintf(file, sizeof file, "%s\\%s", folder, name);
        DWORD attr = os.getFileAttributes(file);
        if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) {
            continue; // nothing to replace; a folder of that name fails the writing
        }
        bool viewer = name == names[0];
        MappedFile program(file);
        if (!program.readable()) {
            copyBounded(path, file, size);
            return kProgramUnknown;
        }
        int carriedSize = 0;
        const unsigned char* carried = viewer ? viewerPayload(&carriedSize) : uninstallerPayload(&carriedSize);
        int owner = kProgramsOurs;
        if (!isStartOf(program, carried, carriedSize)) {
            if (viewer) {
                owner = program.size > 0 && holdsProductStamp(program.bytes, program.size) ? kProgramsOurs
                                                                                           : kProgramOfOther;
            } else {
                owner = uninstallerOwner(file);
            }
        }
        if (owner != kProgramsOurs) {
            copyBounded(path, file, size);
            return owner;
        }
    }
    return kProgramsOurs;
}
