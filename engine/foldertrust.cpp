#include "foldertrust.h"

#include <stdio.h>
#include <string.h>

#include "oscalls.h"
#include "ownership.h"
#include "pathsize.h"
#include "pathutil.h"
#include "payload.h"
#include "product.h"
#include "productnames.h"
#include "protection.h"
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
// A root cannot be deleted or renamed, but FILE_DELETE_CHILD on it lets its
// holder rename a folder made beneath it.
const DWORD kRootChangeRights = WRITE_DAC | WRITE_OWNER | FILE_DELETE_CHILD | GENERIC_ALL;
// What an entry passed on to a program lets its holder do to it: change its
// bytes too.
const DWORD kProgramChangeRights = kChangeRights | FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE;

// How many links deep a chain is followed: links that lead through links.
const int kMaxLinkDepth = 8;

bool isCreatorOwner(PSID sid) {
    return IsWellKnownSid(sid, WinCreatorOwnerSid);
}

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

int judgeFolderRights(PSID owner, PACL list, int kind, PSID user) {
    if (!isTrusted(owner, user)) {
        return kFolderOpenToOthers;
    }
    if (!list) {
        return kFolderOpenToOthers;
    }
    DWORD counted = (kind & kDriveRootFolder) ? kRootChangeRights : kChangeRights;
    for (DWORD i = 0; i < list->AceCount; i++) {
        void* entry = nullptr;
        if (!GetAce(list, i, &entry)) {
            return kFolderUnknown;
        }
        const ACE_HEADER* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
            continue; // it takes rights away; reading it as absent is the careful side
        }
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            return kFolderOpenToOthers; // a grant of a kind not read here
        }
        const ACCESS_ALLOWED_ACE* grant = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        PSID holder = (PSID)&grant->SidStart;
        DWORD rights = 0;
        if (!(header->AceFlags & INHERIT_ONLY_ACE)) {
            rights |= counted;
        }
        // Where what is made inside keeps no list of its own, the entries it
        // inherits are its list: for CREATOR OWNER, its maker's (ours).
        if ((kind & kPassesEntriesOn) && !isCreatorOwner(holder)) {
            if (header->AceFlags & CONTAINER_INHERIT_ACE) {
                rights |= kChangeRights;
            }
            if (header->AceFlags & OBJECT_INHERIT_ACE) {
                rights |= kProgramChangeRights;
            }
        }
        if ((grant->Mask & rights) && !isTrusted(holder, user)) {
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

namespace {

int chainTrust(const char* target, char* failing, int size, int depth);

// The owner and list of the object behind an open handle, judged.
int handleTrust(HANDLE object, int kind, PSID user) {
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD rc = os.getSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                  &owner, nullptr, &list, nullptr, &descriptor);
    if (rc != ERROR_SUCCESS || !descriptor) {
        return kFolderUnknown;
    }
    int trust = judgeFolderRights(owner, list, kind, user);
    LocalFree(descriptor);
    return trust;
}

// The final path of wide, followed through every link, in the code page and
// without the "\\?\" the system puts before it; false when it has none there.
bool finalFolderOf(const WCHAR* wide, char* out, int size) {
    HANDLE folder = os.createFileW(wide, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return false;
    }
    WCHAR final[kPathSize];
    DWORD n = os.getFinalPathNameByHandleW(folder, final, (DWORD)kPathSize, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(folder);
    if (n == 0 || n >= (DWORD)kPathSize) {
        return false;
    }
    const WCHAR* p = final;
    if (wcsncmp(p, L"\\\\?\\", 4) == 0) {
        p += 4;
    }
    // A drive's path only: a share's or a volume's without a letter is
    // judged by nothing here.
    if (!(((p[0] | 0x20) >= L'a' && (p[0] | 0x20) <= L'z') && p[1] == L':')) {
        return false;
    }
    return wideToAnsiExact(p, out, size);
}

// A link (junction, symbolic link, mount point) on the way: judged by the
// link itself, opened without following it, as a folder is; then every
// folder it leads through, as a chain of its own.
int linkTrust(const char* link, PSID user, int depth) {
    WCHAR wide[kPathSize];
    if (depth >= kMaxLinkDepth || !ansiToWide(link, wide, kPathSize)) {
        return kFolderUnknown;
    }
    HANDLE itself = os.createFileW(wide, READ_CONTROL | FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (itself == INVALID_HANDLE_VALUE) {
        return kFolderUnknown;
    }
    int trust = handleTrust(itself, kPlainFolder, user);
    CloseHandle(itself);
    if (trust != kFolderTrusted) {
        return trust;
    }
    char leadsTo[kPathSize];
    char failing[kPathSize];
    if (!finalFolderOf(wide, leadsTo, (int)sizeof leadsTo)) {
        return kFolderUnknown;
    }
    return chainTrust(leadsTo, failing, (int)sizeof failing, depth + 1);
}

int folderTrustAt(const char* folder, int depth) {
    char resolved[kPathSize];
    UserBuffer user;
    if (!resolveFolder(folder, resolved, (int)sizeof resolved) || !readInstallingUser(&user)) {
        return kFolderUnknown;
    }
    bool root = isResolvedDriveRoot(resolved);
    DWORD attr = os.getFileAttributes(resolved);
    if (attr == INVALID_FILE_ATTRIBUTES) {
        return kFolderUnknown;
    }
    if ((attr & FILE_ATTRIBUTE_REPARSE_POINT) && !root) {
        return linkTrust(resolved, user.user.User.Sid, depth);
    }
    // What the installation makes below the Program Files folder inherits
    // its list from the folders there.
    int kind = (root ? kDriveRootFolder : kPlainFolder) | (inProgramFiles(resolved) ? kPassesEntriesOn : 0);
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD rc = os.getNamedSecurityInfo(resolved, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                       &owner, nullptr, &list, nullptr, &descriptor);
    if (rc != ERROR_SUCCESS || !descriptor) {
        return kFolderUnknown;
    }
    int trust = judgeFolderRights(owner, list, kind, user.user.User.Sid);
    LocalFree(descriptor);
    return trust;
}

int chainTrust(const char* target, char* failing, int size, int depth) {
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
            int trust = presence == kPresenceUnknown ? kFolderUnknown : folderTrustAt(prefix, depth);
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

} // namespace

int folderTrust(const char* folder) {
    return folderTrustAt(folder, 0);
}

int checkFolderChain(const char* target, char* failing, int size) {
    return chainTrust(target, failing, size, 0);
}

bool expectedFinalFolder(const char* target, char* out, int size) {
    // The deepest folder on the way that exists, as the system resolves it,
    // and the names still to be made below it as they stand.
    char resolved[kPathSize];
    if (!resolveFolder(target, resolved, (int)sizeof resolved)) {
        return false;
    }
    char existing[kPathSize];
    copyBounded(existing, resolved, (int)sizeof existing);
    while (presenceOf(existing) != kPresentFolder) {
        char* lastSep = lastBackslash(existing);
        if (!lastSep || isResolvedDriveRoot(existing)) {
            return false;
        }
        lastSep[lastSep == existing + 2 ? 1 : 0] = '\0'; // "C:\" keeps its backslash
    }
    WCHAR wide[kPathSize];
    char final[kPathSize];
    if (!ansiToWide(existing, wide, kPathSize) || !finalFolderOf(wide, final, (int)sizeof final)) {
        return false;
    }
    stripTrailingBackslashes(final);
    const char* rest = resolved + strlen(existing);
    if (*rest == '\\') {
        rest++;
    }
    int n = snprintf(out, (size_t)size, rest[0] ? "%s\\%s" : "%s", final, rest);
    if (n <= 0 || n >= size) {
        return false;
    }
    if (!rest[0] && isResolvedDriveRoot(resolved)) {
        copyBounded(out, resolved, size);
    }
    return true;
}

HANDLE holdFolder(const char* folder, const char* expected, bool* elsewhere) {
    *elsewhere = false;
    WCHAR wide[kPathSize];
    if (!ansiToWide(folder, wide, kPathSize)) {
        return INVALID_HANDLE_VALUE;
    }
    // Not shared for deletion: while held, the folder cannot be renamed or
    // removed.
    HANDLE held = os.createFileW(wide, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        return INVALID_HANDLE_VALUE;
    }
    WCHAR final[kPathSize];
    char finalText[kPathSize];
    DWORD n = os.getFinalPathNameByHandleW(held, final, (DWORD)kPathSize, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    const WCHAR* p = final;
    if (n > 4 && n < (DWORD)kPathSize && wcsncmp(p, L"\\\\?\\", 4) == 0) {
        p += 4;
    }
    bool there = n > 0 && n < (DWORD)kPathSize && wideToAnsiExact(p, finalText, (int)sizeof finalText);
    if (there) {
        stripTrailingBackslashes(finalText);
    }
    if (!there || lstrcmpiA(finalText, expected) != 0) {
        *elsewhere = there;
        CloseHandle(held);
        return INVALID_HANDLE_VALUE;
    }
    return held;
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
        int carriedSize = 0;
        const unsigned char* carried = viewer ? viewerPayload(&carriedSize) : uninstallerPayload(&carriedSize);
        Ownership owner = ownedForReplacing(file, viewer ? kViewerProgram : kUninstallerProgram, carried, carriedSize);
        if (owner != kOurs) {
            copyBounded(path, file, size);
            return owner == kCannotTell ? kProgramUnknown : kProgramOfOther;
        }
    }
    return kProgramsOurs;
}
