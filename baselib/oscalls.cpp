/*
 * Supplies the call table's default functions, among them thin wrappers around system functions
 * that are looked up at run time. A wrapper gets its pointer through GetProcAddress and passes its
 * arguments on unchanged. Where the lookup fails, tempPath2 turns to an older call, while the
 * others that return a value give zero or null with the last error set, just as a failing system
 * call would. The version.dll handle and the namespace pointers stay in function-local statics for
 * later calls.
 */
#include "oscalls.h"

#include <string.h>

FARPROC versionDllProc(const char* name) {
    static HMODULE module;
    if (!module) {
        char path[MAX_PATH];
        UINT length = GetSystemDirectoryA(path, MAX_PATH);
        // On success length leaves out the terminator, while sizeof counts it: 19 for
        // "C:\Windows\System32" plus 13 makes 32. A buffer that is too small yields the size
        // needed, which is above MAX_PATH and so fails here too.
        if (length == 0 || length + sizeof "\\version.dll" > MAX_PATH) {
            return nullptr;
        }
        memcpy(path + length, "\\version.dll", sizeof "\\version.dll");
        // A failed load leaves module null, so the next call tries again.
        module = LoadLibraryA(path);
        if (!module) {
            return nullptr;
        }
    }
    return GetProcAddress(module, name);
}

DWORD WINAPI fileVersionInfoSize(LPCSTR path, LPDWORD handle) {
    // decltype only takes the function's type and never uses the function, so this line makes no
    // import from version.dll.
    auto call = reinterpret_cast<decltype(&GetFileVersionInfoSizeA)>(
        reinterpret_cast<void*>(versionDllProc("GetFileVersionInfoSizeA")));
    if (!call) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return 0;
    }
    return call(path, handle);
}

BOOL WINAPI fileVersionInfo(LPCSTR path, DWORD handle, DWORD size, LPVOID data) {
    auto call = reinterpret_cast<decltype(&GetFileVersionInfoA)>(
        reinterpret_cast<void*>(versionDllProc("GetFileVersionInfoA")));
    if (!call) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    return call(path, handle, size, data);
}

DWORD WINAPI tempPath2(DWORD size, LPWSTR path) {
    typedef DWORD(WINAPI * TempPathFn)(DWORD, LPWSTR);
    // kernel32 is loaded in every Windows process, so its handle needs no load and no release.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    TempPathFn call = kernel ? reinterpret_cast<TempPathFn>(
                                   reinterpret_cast<void*>(GetProcAddress(kernel, "GetTempPath2W")))
                             : nullptr;
    return call ? call(size, path) : GetTempPathW(size, path);
}

namespace {

// kernel32's private-namespace calls, all of them or none.
struct NamespaceCalls {
    decltype(&CreateBoundaryDescriptorW) createBoundary;
    decltype(&AddSIDToBoundaryDescriptor) addSid;
    decltype(&DeleteBoundaryDescriptor) deleteBoundary;
    decltype(&CreatePrivateNamespaceW) create;
    decltype(&OpenPrivateNamespaceW) open;
    decltype(&ClosePrivateNamespace) close;
};

template <class F>
bool lookUp(HMODULE module, const char* name, F* out) {
    *out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return *out != nullptr;
}

const NamespaceCalls* namespaceCalls() {
    static NamespaceCalls calls;
    // A failed lookup may leave some pointers filled in, so state decides, not the fields.
    // Remembering 2 also saves repeating the search.
    static int state; // 0: not looked up, 1: there, 2: missing
    if (state == 0) {
        HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        bool all = kernel && lookUp(kernel, "CreateBoundaryDescriptorW", &calls.createBoundary) &&
                   lookUp(kernel, "AddSIDToBoundaryDescriptor", &calls.addSid) &&
                   lookUp(kernel, "DeleteBoundaryDescriptor", &calls.deleteBoundary) &&
                   lookUp(kernel, "CreatePrivateNamespaceW", &calls.create) &&
                   lookUp(kernel, "OpenPrivateNamespaceW", &calls.open) &&
                   lookUp(kernel, "ClosePrivateNamespace", &calls.close);
        state = all ? 1 : 2;
    }
    if (state == 2) {
        // Set on every call, not just the first, since callers read the last error afterwards.
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return nullptr;
    }
    return &calls;
}

} // namespace

HANDLE WINAPI boundaryDescriptorCreate(LPCWSTR name, ULONG flags) {
    const NamespaceCalls* calls = namespaceCalls();
    return calls ? calls->createBoundary(name, flags) : nullptr;
}

BOOL WINAPI boundaryDescriptorAddSid(HANDLE* boundary, PSID sid) {
    const NamespaceCalls* calls = namespaceCalls();
    return calls ? calls->addSid(boundary, sid) : FALSE;
}

VOID WINAPI boundaryDescriptorDelete(HANDLE boundary) {
    if (const NamespaceCalls* calls = namespaceCalls()) {
        calls->deleteBoundary(boundary);
    }
}

HANDLE WINAPI privateNamespaceCreate(LPSECURITY_ATTRIBUTES sa, LPVOID boundary, LPCWSTR prefix) {
    const NamespaceCalls* calls = namespaceCalls();
    return calls ? calls->create(sa, boundary, prefix) : nullptr;
}

HANDLE WINAPI privateNamespaceOpen(LPVOID boundary, LPCWSTR prefix) {
    const NamespaceCalls* calls = namespaceCalls();
    return calls ? calls->open(boundary, prefix) : nullptr;
}

BOOLEAN WINAPI privateNamespaceClose(HANDLE handle, ULONG flags) {
    const NamespaceCalls* calls = namespaceCalls();
    return calls ? calls->close(handle, flags) : FALSE;
}

// Fields and defaults expand from the same rows, so their order always matches: the first row
// becomes "GetFileAttributesA,", its failure kind swallowed by the "...".
OsCalls os = {
#define OS_CALL_DEFAULT(name, function, ...) function,
    OS_CALLS(OS_CALL_DEFAULT)
#undef OS_CALL_DEFAULT
};
