#include "calltrace.h"

#include <string.h>

#include <type_traits>

#include "installlog.h"
#include "oscalls.h"

namespace {

OsCalls below; // what the tracing wrappers call
bool tracing;

// Errors that answer a question (is it there?) rather than report a failure.
bool isAnswer(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_ALREADY_EXISTS ||
           error == ERROR_SUCCESS;
}

// How each kind of entry reports a failure, and where its error code is.
struct FalseOrNull {
    template <class R, class... A>
    static bool failed(R r, A...) {
        return !r;
    }
    template <class R>
    static DWORD error(R, DWORD lastError) {
        return lastError;
    }
};
template <auto V>
struct Equals : FalseOrNull {
    template <class R, class... A>
    static bool failed(R r, A...) {
        return r == (R)V;
    }
};
struct InvalidHandle : FalseOrNull {
    template <class... A>
    static bool failed(HANDLE r, A...) {
        return r == INVALID_HANDLE_VALUE;
    }
};
struct FailedHresult : FalseOrNull {
    template <class... A>
    static bool failed(HRESULT r, A...) {
        return FAILED(r);
    }
    static DWORD error(HRESULT r, DWORD) { return (DWORD)r; }
};
// A known folder that is virtual (no path) or that this system does not have
// is an answer of the folder list, not a failure.
struct KnownFolderPath : FailedHresult {
    template <class... A>
    static bool failed(HRESULT r, A...) {
        return FAILED(r) && r != E_FAIL && r != E_INVALIDARG;
    }
};
struct RegistryStatus {
    template <class... A>
    static bool failed(LSTATUS r, A...) {
        return r != ERROR_SUCCESS;
    }
    static DWORD error(LSTATUS r, DWORD) { return (DWORD)r; }
};
struct ErrorCode {
    template <class... A>
    static bool failed(DWORD r, A...) {
        return r != ERROR_SUCCESS;
    }
    static DWORD error(DWORD r, DWORD) { return r; }
};
struct ShortCount : FalseOrNull {
    static bool failed(size_t written, const void*, size_t, size_t count, FILE*) { return written != count; }
};
struct Never : FalseOrNull {
    template <class R, class... A>
    static bool failed(R, A...) {
        return false;
    }
};

template <auto Slot, class Check>
struct Traced;

template <class R, class... A, R (*OsCalls::*Slot)(A...), class Check>
struct Traced<Slot, Check> {
    static inline const char* name = "";
    static R call(A... args) {
        R r = (below.*Slot)(args...);
        DWORD lastError = GetLastError();
        if (Check::failed(r, args...)) {
            DWORD error = Check::error(r, lastError);
            if (!isAnswer(error)) {
                logCallFailed(name, error);
            }
            SetLastError(lastError);
        }
        return r;
    }
};

// ---- how each entry reports a failure, by its name ----
// An entry of the platform table without a line here stops the build.

struct Left {}; // not traced: it cannot fail, or its "failure" is an answer

template <auto>
constexpr bool kNoCheckYet = false;

template <auto Slot>
struct CheckOf {
    static_assert(kNoCheckYet<Slot>, "an entry of the platform table needs its failure check in baselib/calltrace.cpp");
};

#define FAILS(entry, ...)             \
    template <>                       \
    struct CheckOf<&OsCalls::entry> { \
        using type = __VA_ARGS__;     \
    };

FAILS(getFileAttributes, Equals<INVALID_FILE_ATTRIBUTES>)
FAILS(createDirectory, FalseOrNull)
FAILS(removeDirectory, FalseOrNull)
FAILS(deleteFileW, FalseOrNull)
FAILS(fileOpen, FalseOrNull)
FAILS(fileWrite, ShortCount)
FAILS(fileFlush, Equals<EOF>)
FAILS(fileClose, Equals<EOF>)
FAILS(fileRemove, Equals<-1>)
FAILS(regCreateKeyEx, RegistryStatus)
FAILS(regSetValueEx, RegistryStatus)
FAILS(regCloseKey, RegistryStatus)
FAILS(shGetSpecialFolderLocation, FailedHresult)
FAILS(shGetPathFromIDList, FalseOrNull)
FAILS(shGetMalloc, FailedHresult)
FAILS(shGetDesktopFolder, FailedHresult)
FAILS(coCreateInstance, FailedHresult)
FAILS(oleInitialize, FailedHresult)
FAILS(oleUninitialize, Left)
FAILS(messageBox, FalseOrNull)
FAILS(dialogBoxParam, Equals<-1>)
FAILS(regOpenKeyEx, RegistryStatus)
FAILS(regQueryValueEx, RegistryStatus)
FAILS(regQueryInfoKey, RegistryStatus)
FAILS(regDeleteValue, RegistryStatus)
FAILS(regDeleteKey, RegistryStatus)
FAILS(multiByteToWideChar, FalseOrNull)
FAILS(convertSecurityDescriptor, FalseOrNull)
FAILS(setFileSecurity, FalseOrNull)
FAILS(createFile, InvalidHandle)
FAILS(getModuleFileNameW, FalseOrNull)
FAILS(getTempPathW, FalseOrNull)
FAILS(copyFileW, FalseOrNull)
FAILS(createFileW, InvalidHandle)
FAILS(createProcessW, FalseOrNull)
FAILS(moveFileExW, FalseOrNull)
FAILS(duplicateHandle, FalseOrNull)
FAILS(getSystemDirectoryW, FalseOrNull)
FAILS(createPipe, FalseOrNull)
FAILS(getFileAttributesW, Equals<INVALID_FILE_ATTRIBUTES>)
FAILS(removeDirectoryW, FalseOrNull)
FAILS(getFileSizeEx, FalseOrNull)
FAILS(createFileMappingW, FalseOrNull)
FAILS(mapViewOfFile, FalseOrNull)
FAILS(shGetFolderPathW, FailedHresult)
FAILS(shBrowseForFolderW, Left) // nothing chosen is no failure
FAILS(shGetPathFromIDListW, FalseOrNull)
FAILS(wideCharToMultiByte, FalseOrNull)
FAILS(writeFile, FalseOrNull)
FAILS(createMutexW, FalseOrNull)
FAILS(createBoundaryDescriptorW, FalseOrNull)
FAILS(addSidToBoundaryDescriptor, FalseOrNull)
FAILS(deleteBoundaryDescriptor, Left) // releases
FAILS(createPrivateNamespaceW, FalseOrNull)
FAILS(openPrivateNamespaceW, FalseOrNull)
FAILS(closePrivateNamespace, Left) // releases
FAILS(openMutexW, Left) // "not there" is its answer: nobody of that kind holds the lock
FAILS(getACP, Left) // cannot fail
FAILS(createDirectoryW, FalseOrNull)
FAILS(dialogBoxParamW, Equals<-1>)
FAILS(getNamedSecurityInfo, ErrorCode)
FAILS(openProcessToken, FalseOrNull)
FAILS(getTokenInformation, FalseOrNull)
FAILS(getVolumePathNameW, FalseOrNull)
FAILS(getVolumeInformationW, FalseOrNull)
FAILS(getFileVersionInfoSize, Left) // no version block is an answer: not this product's program
FAILS(getFileVersionInfo, FalseOrNull)
FAILS(readFile, FalseOrNull)
FAILS(genRandom, FalseOrNull)
FAILS(getFullPathNameW, FalseOrNull)

FAILS(initializeProcThreadAttributeList, FalseOrNull)
FAILS(updateProcThreadAttribute, FalseOrNull)
FAILS(createThread, FalseOrNull)
FAILS(waitForMultipleObjects, Equals<WAIT_FAILED>)
FAILS(terminateProcess, FalseOrNull)
FAILS(queryFullProcessImageNameW, FalseOrNull)
FAILS(setCurrentDirectoryW, FalseOrNull)
FAILS(getFileType, Equals<FILE_TYPE_UNKNOWN>) // with no error: a handle of an unknown kind
FAILS(getFinalPathNameByHandleW, FalseOrNull)
FAILS(shGetKnownFolderPath, KnownFolderPath)
FAILS(regDeleteTree, RegistryStatus)
FAILS(findFirstFileW, InvalidHandle)
FAILS(findNextFileW, Left) // its "failure" ends every listing
FAILS(getSecurityInfo, ErrorCode)
FAILS(getFileInformationByHandle, FalseOrNull)
FAILS(setEndOfFile, FalseOrNull)
FAILS(getTempPath2W, FalseOrNull)
FAILS(createHardLinkW, FalseOrNull)

#undef FAILS

struct Entry {
    void (*wrap)(OsCalls& table); // null: the entry is left as it is
    const char* entry;
    const char* name;
};

template <auto Slot, class Check>
void wrapEntry(OsCalls& table) {
    table.*Slot = Traced<Slot, Check>::call;
}

template <auto Slot>
Entry entryFor(const char* entry, const char* name) {
    using Check = typename CheckOf<Slot>::type;
    if constexpr (std::is_same_v<Check, Left>) {
        return Entry{nullptr, entry, name};
    } else {
        Traced<Slot, Check>::name = name;
        return Entry{wrapEntry<Slot, Check>, entry, name};
    }
}

// The system name of a C-library entry is that of its function.
const Entry kEntries[] = {
#define OS_CALL_TRACE(entry, function) entryFor<&OsCalls::entry>(#entry, #function),
    OS_CALLS(OS_CALL_TRACE)
#undef OS_CALL_TRACE
};

} // namespace

void traceFailedCalls() {
    if (tracing) {
        return;
    }
    below = os;
    for (const Entry& e : kEntries) {
        if (e.wrap) {
            e.wrap(os);
        }
    }
    tracing = true;
}

void stopTracingCalls() {
    if (tracing) {
        os = below;
        tracing = false;
    }
}

const char* tracedCallName(const char* entry) {
    for (const Entry& e : kEntries) {
        if (strcmp(e.entry, entry) == 0) {
            return e.name;
        }
    }
    return nullptr;
}
