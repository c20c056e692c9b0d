#include "faults.h"

#include <errno.h>

#include <tuple>
#include <type_traits>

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

// ---- the failure of each entry, by its name ----
// An entry of the platform table without a line here stops the build.

struct Left {}; // the entry is not wrapped, and never fails

template <auto>
constexpr bool kNoFailureYet = false;

template <auto Slot>
struct FailureOf {
    static_assert(kNoFailureYet<Slot>, "an entry of the platform table needs its failure in tests/support/faults.cpp");
};

#define FAILS(entry, ...)               \
    template <>                         \
    struct FailureOf<&OsCalls::entry> { \
        using type = __VA_ARGS__;       \
    };

FAILS(getFileAttributes, Returns<INVALID_FILE_ATTRIBUTES>)
FAILS(createDirectory, Returns<FALSE>)
FAILS(removeDirectory, Returns<FALSE>)
FAILS(deleteFileW, Returns<FALSE>)
FAILS(fileOpen, Returns<nullptr>)
FAILS(fileWrite, ShortWrite)
FAILS(fileFlush, Returns<EOF, ERROR_DISK_FULL, ENOSPC>)
FAILS(fileClose, ReleasesButReturns<EOF>)
FAILS(fileRemove, Returns<-1>)

FAILS(regCreateKeyEx, ReturnsNone<ERROR_ACCESS_DENIED, 7>)
FAILS(regSetValueEx, Returns<ERROR_ACCESS_DENIED>)
FAILS(regCloseKey, ReleasesButReturns<ERROR_INVALID_HANDLE>)

FAILS(shGetSpecialFolderLocation, ReturnsNone<E_FAIL, 2>)
FAILS(shGetPathFromIDList, Returns<FALSE>)
FAILS(shGetMalloc, ReturnsNone<E_FAIL, 0>)
FAILS(shGetDesktopFolder, ReturnsNone<E_FAIL, 0>)

FAILS(coCreateInstance, ReturnsNone<E_ACCESSDENIED, 4>)
FAILS(oleInitialize, Returns<E_FAIL>)
FAILS(oleUninitialize, Left) // cannot fail
// Message boxes are what the tests watch: MessageBoxRecorder takes them.
FAILS(messageBox, Left)
FAILS(dialogBoxParam, Returns<-1>)

FAILS(regOpenKeyEx, ReturnsNone<ERROR_ACCESS_DENIED, 4>)
FAILS(regQueryValueEx, Returns<ERROR_ACCESS_DENIED>)
FAILS(regQueryInfoKey, Returns<ERROR_ACCESS_DENIED>)
FAILS(regDeleteValue, Returns<ERROR_ACCESS_DENIED>)
FAILS(regDeleteKey, Returns<ERROR_ACCESS_DENIED>)

FAILS(multiByteToWideChar, Returns<0, ERROR_NO_UNICODE_TRANSLATION>)
FAILS(convertSecurityDescriptor, ReturnsNone<FALSE, 2>)

FAILS(setFileSecurity, Returns<FALSE>)

FAILS(createFile, ReturnsInvalidHandle)
FAILS(getModuleFileNameW, Returns<0>)
FAILS(getTempPathW, Returns<0>)
FAILS(copyFileW, Returns<FALSE>)
FAILS(createFileW, ReturnsInvalidHandle)
FAILS(createProcessW, Returns<FALSE>)
FAILS(moveFileExW, Returns<FALSE>)
FAILS(duplicateHandle, Returns<FALSE>)
FAILS(getSystemDirectoryW, Returns<0>)
FAILS(createPipe, Returns<FALSE>)
FAILS(getFileAttributesW, Returns<INVALID_FILE_ATTRIBUTES>)
FAILS(removeDirectoryW, Returns<FALSE>)
FAILS(getFileSizeEx, Returns<FALSE>)
FAILS(createFileMappingW, Returns<nullptr>)
FAILS(mapViewOfFile, Returns<nullptr>)
FAILS(shGetFolderPathW, Returns<E_FAIL>)
FAILS(shBrowseForFolderW, Returns<nullptr>)
FAILS(shGetPathFromIDListW, Returns<FALSE>)
FAILS(wideCharToMultiByte, Returns<0, ERROR_NO_UNICODE_TRANSLATION>)
FAILS(writeFile, Returns<FALSE, ERROR_DISK_FULL, ENOSPC>)
FAILS(createMutexW, Returns<nullptr>)
FAILS(createBoundaryDescriptorW, Returns<nullptr, ERROR_NOT_ENOUGH_MEMORY>)
FAILS(addSidToBoundaryDescriptor, Returns<FALSE, ERROR_NOT_ENOUGH_MEMORY>)
FAILS(deleteBoundaryDescriptor, Left) // releases: cannot fail
FAILS(createPrivateNamespaceW, Returns<nullptr>)
FAILS(openPrivateNamespaceW, Returns<nullptr>)
FAILS(closePrivateNamespace, Left) // releases
FAILS(openMutexW, Returns<nullptr, ERROR_FILE_NOT_FOUND>)
FAILS(getACP, Left) // cannot fail
FAILS(createDirectoryW, Returns<FALSE>)
FAILS(dialogBoxParamW, Returns<-1>)

FAILS(getNamedSecurityInfo, Returns<ERROR_ACCESS_DENIED>)
FAILS(openProcessToken, Returns<FALSE>)
FAILS(getTokenInformation, Returns<FALSE>)
FAILS(getVolumePathNameW, Returns<FALSE>)
FAILS(getVolumeInformationW, Returns<FALSE>)
FAILS(getFileVersionInfoSize, Returns<0>)
FAILS(getFileVersionInfo, Returns<FALSE>)
FAILS(readFile, Returns<FALSE>)
FAILS(genRandom, Returns<FALSE>)
FAILS(getFullPathNameW, Returns<0>)

FAILS(initializeProcThreadAttributeList, Returns<FALSE>)
FAILS(updateProcThreadAttribute, Returns<FALSE>)
FAILS(createThread, Returns<nullptr, ERROR_NOT_ENOUGH_MEMORY>)
FAILS(waitForMultipleObjects, Returns<WAIT_FAILED, ERROR_INVALID_HANDLE>)
FAILS(terminateProcess, Returns<FALSE>)
FAILS(queryFullProcessImageNameW, Returns<FALSE, ERROR_INVALID_HANDLE>)
FAILS(setCurrentDirectoryW, Returns<FALSE>)
FAILS(getFileType, Returns<FILE_TYPE_UNKNOWN, ERROR_INVALID_HANDLE>)

FAILS(getFinalPathNameByHandleW, Returns<0>)
FAILS(shGetKnownFolderPath, ReturnsNone<E_ACCESSDENIED, 3>)
FAILS(regDeleteTree, Returns<ERROR_ACCESS_DENIED>)
FAILS(findFirstFileW, ReturnsInvalidHandle)
FAILS(findNextFileW, Returns<FALSE>)

FAILS(getSecurityInfo, Returns<ERROR_ACCESS_DENIED>)
FAILS(getFileInformationByHandle, Returns<FALSE>)
FAILS(setEndOfFile, Returns<FALSE, ERROR_DISK_FULL, ENOSPC>)
FAILS(getTempPath2W, Returns<0>)
FAILS(createHardLinkW, Returns<FALSE>)

#undef FAILS

// ---- the table of wrappers, one an entry, in the platform table's order ----

struct Entry {
    void (*wrap)(OsCalls& table, const char* name); // null: the entry is left as it is
    const char* name;
};

template <auto Slot, class Failure>
void wrapEntry(OsCalls& table, const char* name) {
    Counted<Slot, Failure>::name = name;
    table.*Slot = Counted<Slot, Failure>::call;
}

template <auto Slot>
constexpr Entry entryFor(const char* name) {
    using Failure = typename FailureOf<Slot>::type;
    if constexpr (std::is_same_v<Failure, Left>) {
        return Entry{nullptr, name};
    } else {
        return Entry{wrapEntry<Slot, Failure>, name};
    }
}

const Entry kEntries[] = {
#define OS_CALL_ENTRY(name, function) entryFor<&OsCalls::name>(#name),
    OS_CALLS(OS_CALL_ENTRY)
#undef OS_CALL_ENTRY
};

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
