#include "oscalls.h"

#include <string.h>

FARPROC versionDllProc(const char* name) {
    static HMODULE module;
    if (!module) {
        char path[MAX_PATH];
        UINT length = GetSystemDirectoryA(path, MAX_PATH);
        if (length == 0 || length + sizeof "\\version.dll" > MAX_PATH) {
            return nullptr;
        }
        memcpy(path + length, "\\version.dll", sizeof "\\version.dll");
        module = LoadLibraryA(path);
        if (!module) {
            return nullptr;
        }
    }
    return GetProcAddress(module, name);
}

DWORD WINAPI fileVersionInfoSize(LPCSTR path, LPDWORD handle) {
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
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    TempPathFn call = kernel ? reinterpret_cast<TempPathFn>(
                                   reinterpret_cast<void*>(GetProcAddress(kernel, "GetTempPath2W")))
                             : nullptr;
    return call ? call(size, path) : GetTempPathW(size, path);
}

const OsCalls osDefaults = {
#define OS_CALL_DEFAULT(name, function) function,
    OS_CALLS(OS_CALL_DEFAULT)
#undef OS_CALL_DEFAULT
};

OsCalls os = osDefaults;
