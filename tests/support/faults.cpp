#include "faults.h"

#include <errno.h>

#include <tuple>

#include "faultylink.h"

namespace {

FaultInjector* active;

// What the table held when the injector came: the counted stand-ins call it.
OsCalls below;

// ---- failures, one kind for each kind of entry ----
// Each is a struct whose fail() gets the call that it replaces and the
// arguments, and returns the entry's failure value.

void refuse(DWORD error, int cError) {
    SetLastError(error);
    errno = cError;
}

// A refusal that returns V, with this last error (and errno for the C
// library's calls).
template <auto V, DWORD Error = ERROR_ACCESS_DENIED, int CError = EACCES>
struct Returns {
    template <class R, class F, class... A>
    static R fail(F, A...) {
        refuse(Error, CError);
        return (R)V;
    }
};

// A refused call that gives no object: its out pointer (argument Out), a COM
// interface or item list or a registry key, stays null. V is an HRESULT or a
// registry status.
template <auto V, size_t Out>
struct ReturnsNone {
    template <class R, class F, class... A>
    static R fail(F, A... args) {
        auto out = std::get<Out>(std::tie(args...));
        if (out) {
            *out = nullptr;
        }
        refuse(ERROR_ACCESS_DENIED, EACCES);
        return (R)V;
    }
};

const HANDLE kInvalidHandle = INVALID_HANDLE_VALUE;

// For the entries that open a file handle.
struct ReturnsInvalidHandle {
    template <class R, class F, class... A>
    static R fail(F, A...) {
        refuse(ERROR_ACCESS_DENIED, EACCES);
        return (R)kInvalidHandle;
    }
};

// A full disk: half of the items are written, and the count says so.
struct ShortWrite {
    template <class R, class F>
    static R fail(F real, const void* data, size_t size, size_t count, FILE* f) {
        size_t written = real(data, size, count / 2, f);
        refuse(ERROR_DISK_FULL, ENOSPC);
        return written;
    }
};

// Releases what it was given, as the real call does even when it reports a
// failure, and returns V.
template <auto V, int CError = ENOSPC>
struct ReleasesButReturns {
    template <class R, class F, class... A>
    static R fail(F real, A... args) {
        real(args...);
        refuse(ERROR_WRITE_FAULT, CError);
        return (R)V;
    }
};

// ---- the counted stand-ins ----

template <auto Slot, class Failure>
struct Counted;

template <class R, class... A, R (*OsCalls::*Slot)(A...), class Failure>
struct Counted<Slot, Failure> {
    static inline const char* name = "";
    static R call(A... args) {
        if (faultNow(name)) {
            return Failure::template fail<R>(below.*Slot, args...);
        }
        return (below.*Slot)(args...);
    }
};

struct Entry {
    void (*wrap)(OsCalls& table, const char* name); // null: the entry is left as it is
    const char* name;
};

#define COUNTED(entry, ...)                                                 \
    Entry {                                                                  \
        [](OsCalls& t, const char* n) {                                      \
            Counted<&OsCalls::entry, __VA_ARGS__>::name = n;                 \
            t.entry = Counted<&OsCalls::entry, __VA_ARGS__>::call;           \
        },                                                                   \
            #entry                                                           \
    }
#define LEFT(entry) Entry{nullptr, #entry}

// One line an entry. A new entry of the table needs its line here.
const Entry kEntries[] = {
    COUNTED(getFileAttributes, Returns<INVALID_FILE_ATTRIBUTES>),
    COUNTED(createDirectory, Returns<FALSE>),
    COUNTED(removeDirectory, Returns<FALSE>),
    COUNTED(deleteFileW, Returns<FALSE>),
    COUNTED(fileOpen, Returns<nullptr>),
    COUNTED(fileWrite, ShortWrite),
    COUNTED(fileFlush, Returns<EOF, ERROR_DISK_FULL, ENOSPC>),
    COUNTED(fileClose, ReleasesButReturns<EOF>),
    COUNTED(fileRemove, Returns<-1>),

    COUNTED(regCreateKeyEx, ReturnsNone<ERROR_ACCESS_DENIED, 7>),
    COUNTED(regSetValueEx, Returns<ERROR_ACCESS_DENIED>),
    COUNTED(regCloseKey, ReleasesButReturns<ERROR_INVALID_HANDLE>),

    COUNTED(shGetSpecialFolderLocation, ReturnsNone<E_FAIL, 2>),
    COUNTED(shGetPathFromIDList, Returns<FALSE>),
    COUNTED(shGetMalloc, ReturnsNone<E_FAIL, 0>),
    COUNTED(shGetDesktopFolder, ReturnsNone<E_FAIL, 0>),
    COUNTED(shBrowseForFolder, Returns<nullptr>),

    COUNTED(coCreateInstance, ReturnsNone<E_ACCESSDENIED, 4>),
    COUNTED(oleInitialize, Returns<E_FAIL>),
    LEFT(oleUninitialize), // cannot fail
    // Message boxes are what the tests watch: MessageBoxRecorder takes them.
    LEFT(messageBox),
    COUNTED(dialogBoxParam, Returns<-1>),

    COUNTED(regOpenKeyEx, ReturnsNone<ERROR_ACCESS_DENIED, 4>),
    COUNTED(regQueryValueEx, Returns<ERROR_ACCESS_DENIED>),
    COUNTED(regQueryInfoKey, Returns<ERROR_ACCESS_DENIED>),
    COUNTED(regDeleteValue, Returns<ERROR_ACCESS_DENIED>),
    COUNTED(regDeleteKey, Returns<ERROR_ACCESS_DENIED>),
    COUNTED(copyFile, Returns<FALSE>),
    COUNTED(moveFileEx, Returns<FALSE>),
    COUNTED(createProcess, Returns<FALSE>),

    COUNTED(multiByteToWideChar, Returns<0, ERROR_NO_UNICODE_TRANSLATION>),
    COUNTED(convertSecurityDescriptor, ReturnsNone<FALSE, 2>),

    COUNTED(setFileSecurity, Returns<FALSE>),

    COUNTED(createFile, ReturnsInvalidHandle),
    COUNTED(getModuleFileNameW, Returns<0>),
    COUNTED(getTempPathW, Returns<0>),
    COUNTED(copyFileW, Returns<FALSE>),
    COUNTED(createFileW, ReturnsInvalidHandle),
    COUNTED(createProcessW, Returns<FALSE>),
    COUNTED(moveFileExW, Returns<FALSE>),
    COUNTED(duplicateHandle, Returns<FALSE>),
    COUNTED(getSystemDirectoryW, Returns<0>),
    COUNTED(createPipe, Returns<FALSE>),
    COUNTED(getFileAttributesW, Returns<INVALID_FILE_ATTRIBUTES>),
    COUNTED(removeDirectoryW, Returns<FALSE>),
    COUNTED(getFileSizeEx, Returns<FALSE>),
    COUNTED(createFileMappingW, Returns<nullptr>),
    COUNTED(mapViewOfFile, Returns<nullptr>),
    COUNTED(shGetFolderPathW, Returns<E_FAIL>),
    COUNTED(shBrowseForFolderW, Returns<nullptr>),
    COUNTED(shGetPathFromIDListW, Returns<FALSE>),
    COUNTED(wideCharToMultiByte, Returns<0, ERROR_NO_UNICODE_TRANSLATION>),

    COUNTED(createDirectoryW, Returns<FALSE>),
    COUNTED(readFile, Returns<FALSE>),
    COUNTED(writeFile, Returns<FALSE, ERROR_DISK_FULL, ENOSPC>),
    COUNTED(genRandom, Returns<FALSE>),
    COUNTED(createMutexW, Returns<nullptr>),
    COUNTED(getFullPathNameW, Returns<0>),
};
static_assert(sizeof kEntries / sizeof kEntries[0] == sizeof(OsCalls) / sizeof(void (*)()),
              "every entry of the platform table needs its line in kEntries");

// The shell link object comes wrapped, so that its methods count as calls.
HRESULT WINAPI createWrapped(REFCLSID cls, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* out) {
    HRESULT hr = active->saved.coCreateInstance(cls, outer, context, iid, out);
    if (SUCCEEDED(hr) && *out && IsEqualCLSID(cls, CLSID_ShellLink) && IsEqualIID(iid, IID_IShellLinkA)) {
        *out = wrapShellLink((IShellLinkA*)*out);
    }
    return hr;
}

} // namespace

bool faultNow(const char* name) {
    if (!active) {
        return false;
    }
    FaultInjector& f = *active;
    f.calls++;
    f.names.push_back(name);
    bool fails = f.failAt > 0 && (f.calls == f.failAt || (f.failLater && f.calls > f.failAt));
    if (fails) {
        f.failed++;
    }
    return fails;
}

FaultInjector::FaultInjector() : saved(os) {
    active = this;
    below = os;
    below.coCreateInstance = createWrapped;
    for (const Entry& e : kEntries) {
        if (e.wrap) {
            e.wrap(os, e.name);
        }
    }
}

FaultInjector::~FaultInjector() {
    os = saved;
    active = nullptr;
}

void FaultInjector::failCall(int n, bool andEveryLater) {
    failAt = n;
    failLater = andEveryLater;
}

std::string FaultInjector::nameOf(int n) const {
    return n >= 1 && n <= (int)names.size() ? names[n - 1] : "";
}
