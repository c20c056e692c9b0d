#include "calltrace.h"

#include <string.h>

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
struct RegistryStatus {
    template <class... A>
    static bool failed(LSTATUS r, A...) {
        return r != ERROR_SUCCESS;
    }
    static DWORD error(LSTATUS r, DWORD) { return (DWORD)r; }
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

struct Entry {
    void (*wrap)(OsCalls& table); // null: the entry is left as it is
    const char* entry;
    const char* name;
};

#define TRACED(entry, systemName, ...)                                    \
    Entry {                                                                \
        [](OsCalls& t) {                                                   \
            Traced<&OsCalls::entry, __VA_ARGS__>::name = systemName;       \
            t.entry = Traced<&OsCalls::entry, __VA_ARGS__>::call;          \
        },                                                                 \
            #entry, systemName                                             \
    }
#define LEFT(entry, systemName) Entry{nullptr, #entry, systemName}

// One line an entry. A new entry of the table needs its line here.
const Entry kEntries[] = {
    TRACED(getFileAttributes, "GetFileAttributesA", Equals<INVALID_FILE_ATTRIBUTES>),
    TRACED(createDirectory, "CreateDirectoryA", FalseOrNull),
    TRACED(removeDirectory, "RemoveDirectoryA", FalseOrNull),
    TRACED(deleteFileW, "DeleteFileW", FalseOrNull),
    TRACED(fileOpen, "fopen", FalseOrNull),
    TRACED(fileWrite, "fwrite", ShortCount),
    TRACED(fileFlush, "fflush", Equals<EOF>),
    TRACED(fileClose, "fclose", Equals<EOF>),
    TRACED(fileRemove, "remove", Equals<-1>),
    TRACED(regCreateKeyEx, "RegCreateKeyExA", RegistryStatus),
    TRACED(regSetValueEx, "RegSetValueExA", RegistryStatus),
    TRACED(regCloseKey, "RegCloseKey", RegistryStatus),
    TRACED(shGetSpecialFolderLocation, "SHGetSpecialFolderLocation", FailedHresult),
    TRACED(shGetPathFromIDList, "SHGetPathFromIDListA", FalseOrNull),
    TRACED(shGetMalloc, "SHGetMalloc", FailedHresult),
    TRACED(shGetDesktopFolder, "SHGetDesktopFolder", FailedHresult),
    LEFT(shBrowseForFolder, "SHBrowseForFolderA"), // nothing chosen is no failure
    TRACED(coCreateInstance, "CoCreateInstance", FailedHresult),
    TRACED(oleInitialize, "OleInitialize", FailedHresult),
    LEFT(oleUninitialize, "OleUninitialize"),
    TRACED(messageBox, "MessageBoxA", FalseOrNull),
    TRACED(dialogBoxParam, "DialogBoxParamA", Equals<-1>),
    TRACED(regOpenKeyEx, "RegOpenKeyExA", RegistryStatus),
    TRACED(regQueryValueEx, "RegQueryValueExA", RegistryStatus),
    TRACED(regQueryInfoKey, "RegQueryInfoKeyA", RegistryStatus),
    TRACED(regDeleteValue, "RegDeleteValueA", RegistryStatus),
    TRACED(regDeleteKey, "RegDeleteKeyA", RegistryStatus),
    TRACED(copyFile, "CopyFileA", FalseOrNull),
    TRACED(moveFileEx, "MoveFileExA", FalseOrNull),
    TRACED(createProcess, "CreateProcessA", FalseOrNull),
    TRACED(multiByteToWideChar, "MultiByteToWideChar", FalseOrNull),
    TRACED(convertSecurityDescriptor, "ConvertStringSecurityDescriptorToSecurityDescriptorA", FalseOrNull),
    TRACED(setFileSecurity, "SetFileSecurityA", FalseOrNull),
    TRACED(createFile, "CreateFileA", InvalidHandle),
    TRACED(getModuleFileNameW, "GetModuleFileNameW", FalseOrNull),
    TRACED(getTempPathW, "GetTempPathW", FalseOrNull),
    TRACED(copyFileW, "CopyFileW", FalseOrNull),
    TRACED(createFileW, "CreateFileW", InvalidHandle),
    TRACED(createProcessW, "CreateProcessW", FalseOrNull),
    TRACED(moveFileExW, "MoveFileExW", FalseOrNull),
    TRACED(duplicateHandle, "DuplicateHandle", FalseOrNull),
    TRACED(getSystemDirectoryW, "GetSystemDirectoryW", FalseOrNull),
    TRACED(createPipe, "CreatePipe", FalseOrNull),
    TRACED(getFileAttributesW, "GetFileAttributesW", Equals<INVALID_FILE_ATTRIBUTES>),
    TRACED(removeDirectoryW, "RemoveDirectoryW", FalseOrNull),
    TRACED(getFileSizeEx, "GetFileSizeEx", FalseOrNull),
    TRACED(createFileMappingW, "CreateFileMappingW", FalseOrNull),
    TRACED(mapViewOfFile, "MapViewOfFile", FalseOrNull),
    TRACED(shGetFolderPathW, "SHGetFolderPathW", FailedHresult),
    LEFT(shBrowseForFolderW, "SHBrowseForFolderW"), // nothing chosen is no failure
    TRACED(shGetPathFromIDListW, "SHGetPathFromIDListW", FalseOrNull),
    TRACED(wideCharToMultiByte, "WideCharToMultiByte", FalseOrNull),
    TRACED(writeFile, "WriteFile", FalseOrNull),
    TRACED(createMutexW, "CreateMutexW", FalseOrNull),
};
static_assert(sizeof kEntries / sizeof kEntries[0] == sizeof(OsCalls) / sizeof(void (*)()),
              "every entry of the platform table needs its line in kEntries");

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
