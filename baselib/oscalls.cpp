#include "oscalls.h"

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
};

OsCalls os = osDefaults;
