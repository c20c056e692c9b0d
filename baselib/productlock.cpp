#include "productlock.h"

#include <windows.h>

#include "creationrights.h"
#include "oscalls.h"
#include "productnames.h"

#define OV_LOCK_IN_NAMESPACE(name) OV_WIDE(OV_LOCK_NAMESPACE "\\" name)
#define OV_LOCK_GLOBAL(name) OV_WIDE("Global\\" OV_LOCK_NAMESPACE "." name)

struct LockNames {
    const wchar_t* lock;
    const wchar_t* mark[2]; // by LockTaker
};
static const LockNames kInNamespace = {
    OV_LOCK_IN_NAMESPACE(OV_LOCK_NAME),
    {OV_LOCK_IN_NAMESPACE(OV_LOCK_INSTALLING_MARK), OV_LOCK_IN_NAMESPACE(OV_LOCK_REMOVING_MARK)},
};
static const LockNames kGlobal = {
    OV_LOCK_GLOBAL(OV_LOCK_NAME),
    {OV_LOCK_GLOBAL(OV_LOCK_INSTALLING_MARK), OV_LOCK_GLOBAL(OV_LOCK_REMOVING_MARK)},
};

// The namespace and the objects in it: Administrators and SYSTEM alone may
// open them.
static const char kLockAccess[] = "D:P(A;;GA;;;BA)(A;;GA;;;SY)";
// The Administrators group (S-1-5-32-544) as the system stores a SID.
static const unsigned char kAdministrators[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 0x02, 0, 0};
// A namespace that another process closes between our create and our open
// is made again; a few rounds settle any such race.
static const int kNamespaceAttempts = 4;

static HANDLE heldNamespace;
static HANDLE heldLock;
static HANDLE heldMark;

enum NamespaceStep { kNamespaceOpen, kNoNamespaces, kNamespaceRefused, kNamespaceFailed };

static NamespaceStep openOrCreate(SECURITY_ATTRIBUTES* sa, HANDLE boundary, HANDLE* ns) {
    const wchar_t* prefix = OV_WIDE(OV_LOCK_NAMESPACE);
    for (int attempt = 0; attempt < kNamespaceAttempts; attempt++) {
        *ns = os.createPrivateNamespaceW(sa, boundary, prefix);
        if (*ns) {
            return kNamespaceOpen;
        }
        DWORD err = GetLastError();
        if (err != ERROR_ALREADY_EXISTS) {
            return err == ERROR_ACCESS_DENIED ? kNamespaceRefused : kNamespaceFailed;
        }
        *ns = os.openPrivateNamespaceW(boundary, prefix);
        if (*ns) {
            return kNamespaceOpen;
        }
        err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) {
            return err == ERROR_ACCESS_DENIED ? kNamespaceRefused : kNamespaceFailed;
        }
    }
    return kNamespaceFailed;
}

// The namespace of the Administrators' boundary into *ns; kNoNamespaces
// where the system has none.
static NamespaceStep openNamespace(SECURITY_ATTRIBUTES* sa, HANDLE* ns) {
    *ns = nullptr;
    HANDLE boundary = os.createBoundaryDescriptorW(OV_WIDE(OV_LOCK_NAMESPACE), 0);
    if (!boundary) {
        return GetLastError() == ERROR_CALL_NOT_IMPLEMENTED ? kNoNamespaces : kNamespaceFailed;
    }
    NamespaceStep step = kNamespaceFailed;
    if (os.addSidToBoundaryDescriptor(&boundary, (PSID)kAdministrators)) {
        step = openOrCreate(sa, boundary, ns);
    }
    os.deleteBoundaryDescriptor(boundary);
    return step;
}

// Which program holds the lock: the other one when its mark is there.
static LockTaker holderOf(const LockNames& names, LockTaker taker) {
    LockTaker other = taker == kLockForInstallation ? kLockForRemoval : kLockForInstallation;
    HANDLE mark = os.openMutexW(SYNCHRONIZE, FALSE, names.mark[other]);
    if (!mark) {
        return taker;
    }
    CloseHandle(mark);
    return other;
}

static LockResult take(LockTaker taker, bool joining, LockTaker* holder) {
    *holder = taker;
    if (heldLock) {
        return kLockTaken;
    }
    CreationRights rights(kLockAccess);
    if (!rights.ready()) {
        return kLockFailed;
    }
    SECURITY_ATTRIBUTES& sa = rights.attributes;
    HANDLE ns = nullptr;
    LockResult result = kLockFailed;
    switch (openNamespace(&sa, &ns)) {
    case kNamespaceRefused:
        result = kLockNeedsAdministrator;
        break;
    case kNamespaceOpen:
    case kNoNamespaces: {
        const LockNames& names = ns ? kInNamespace : kGlobal;
        HANDLE lock = os.createMutexW(&sa, FALSE, names.lock);
        DWORD err = GetLastError();
        if (!lock) {
            // A name that is there, but that we may not open (or that is
            // another kind of object), is held by someone.
            result = err == ERROR_ACCESS_DENIED || err == ERROR_INVALID_HANDLE ? kLockBusy : kLockFailed;
        } else if (err == ERROR_ALREADY_EXISTS && !joining) {
            CloseHandle(lock);
            result = kLockBusy;
        } else {
            heldLock = lock;
            // The mark only picks the other program's message: without it,
            // that one says its own.
            heldMark = os.createMutexW(&sa, FALSE, names.mark[taker]);
            heldNamespace = ns;
            ns = nullptr;
            result = kLockTaken;
        }
        if (result == kLockBusy) {
            *holder = holderOf(names, taker);
        }
        break;
    }
    default:
        break;
    }
    if (ns) {
        os.closePrivateNamespace(ns, 0);
    }
    return result;
}

LockResult takeProductLock(LockTaker taker, LockTaker* holder) {
    return take(taker, false, holder);
}

LockResult joinProductLock() {
    LockTaker holder;
    return take(kLockForRemoval, true, &holder);
}

void releaseProductLock() {
    if (heldMark) {
        CloseHandle(heldMark);
        heldMark = nullptr;
    }
    if (heldLock) {
        CloseHandle(heldLock);
        heldLock = nullptr;
    }
    if (heldNamespace) {
        os.closePrivateNamespace(heldNamespace, 0);
        heldNamespace = nullptr;
    }
}
