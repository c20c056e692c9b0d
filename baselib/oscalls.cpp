#include "oscalls.h"

#include <string.h>

// version.dll is not one of the DLLs that Windows always takes from the
// system folder: imported by name, a copy beside the installer (in a
// downloads folder) would be loaded before start-up could stop it. So it is
// loaded here, by its full path in the system folder, when first needed.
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

static DWORD WINAPI fileVersionInfoSize(LPCSTR path, LPDWORD handle) {
    auto call = reinterpret_cast<decltype(&GetFileVersionInfoSizeA)>(
        reinterpret_cast<void*>(versionDllProc("GetFileVersionInfoSizeA")));
    if (!call) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return 0;
    }
    return call(path, handle);
}

static BOOL WINAPI fileVersionInfo(LPCSTR path, DWORD handle, DWORD size, LPVOID data) {
    auto call = reinterpret_cast<decltype(&GetFileVersionInfoA)>(
        reinterpret_cast<void*>(versionDllProc("GetFileVersionInfoA")));
    if (!call) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    return call(path, handle, size, data);
}

const OsCalls osDefaults = {
    GetFileAttributesA,
    CreateDirectoryA,
    RemoveDirectoryA,
    DeleteFileW,
    fopen,
    fwrite,
    fflush,
    fclose,
    remove,
    RegCreateKeyExA,
    RegSetValueExA,
    RegCloseKey,
    SHGetSpecialFolderLocation,
    SHGetPathFromIDListA,
    SHGetMalloc,
    SHGetDesktopFolder,
    SHBrowseForFolderA,
    CoCreateInstance,
    OleInitialize,
    OleUninitialize,
    MessageBoxA,
    DialogBoxParamA,
    RegOpenKeyExA,
    RegQueryValueExA,
    RegQueryInfoKeyA,
    RegDeleteValueA,
    RegDeleteKeyA,
    CopyFileA,
    MoveFileExA,
    CreateProcessA,
    MultiByteToWideChar,
    ConvertStringSecurityDescriptorToSecurityDescriptorA,
    SetFileSecurityA,

    // whether a running program holds a file
    CreateFileA,
    // wide paths of the uninstaller and of folder names the user types or picks
    GetModuleFileNameW,
    GetTempPathW,
    CopyFileW,
    CreateFileW,
    CreateProcessW,
    MoveFileExW,
    DuplicateHandle,
    GetSystemDirectoryW,
    CreatePipe,
    GetFileAttributesW,
    RemoveDirectoryW,
    GetFileSizeEx,
    CreateFileMappingW,
    MapViewOfFile,
    SHGetFolderPathW,
    SHBrowseForFolderW,
    SHGetPathFromIDListW,
    WideCharToMultiByte,

    // who may change the folders of an installation, and what is there already
    GetNamedSecurityInfoA,
    OpenProcessToken,
    GetTokenInformation,
    GetFullPathNameA,
    GetVolumePathNameA,
    GetVolumeInformationA,
    fileVersionInfoSize,
    fileVersionInfo,
};

OsCalls os = osDefaults;
