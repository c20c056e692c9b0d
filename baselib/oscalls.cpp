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
};

OsCalls os = osDefaults;
