// The installer's platform boundary: every system call that can fail in a way
// the user must hear about goes through this table, so that tests can make any
// of them fail on purpose. Entries default to the real functions.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <stdio.h>

struct OsCalls {
    // files and folders
    decltype(&GetFileAttributesA) getFileAttributes;
    decltype(&CreateDirectoryA) createDirectory;
    decltype(&RemoveDirectoryA) removeDirectory;
    decltype(&DeleteFileW) deleteFileW;
    FILE* (*fileOpen)(const char* path, const char* mode);
    size_t (*fileWrite)(const void* data, size_t size, size_t count, FILE* f);
    int (*fileFlush)(FILE* f);
    int (*fileClose)(FILE* f);
    int (*fileRemove)(const char* path);

    // registry
    decltype(&RegCreateKeyExA) regCreateKeyEx;
    decltype(&RegSetValueExA) regSetValueEx;
    decltype(&RegCloseKey) regCloseKey;

    // shell
    decltype(&SHGetSpecialFolderLocation) shGetSpecialFolderLocation;
    decltype(&SHGetPathFromIDListA) shGetPathFromIDList;
    decltype(&SHGetMalloc) shGetMalloc;
    decltype(&SHGetDesktopFolder) shGetDesktopFolder;
    decltype(&SHBrowseForFolderA) shBrowseForFolder;

    // COM and OLE
    decltype(&CoCreateInstance) coCreateInstance;
    decltype(&OleInitialize) oleInitialize;
    decltype(&OleUninitialize) oleUninitialize;

    // user interface
    decltype(&MessageBoxA) messageBox;
    decltype(&DialogBoxParamA) dialogBoxParam;

    // removal of an installation (the uninstaller)
    decltype(&RegOpenKeyExA) regOpenKeyEx;
    decltype(&RegQueryValueExA) regQueryValueEx;
    decltype(&RegQueryInfoKeyA) regQueryInfoKey;
    decltype(&RegDeleteValueA) regDeleteValue;
    decltype(&RegDeleteKeyA) regDeleteKey;
    decltype(&CopyFileA) copyFile;
    decltype(&MoveFileExA) moveFileEx;
    decltype(&CreateProcessA) createProcess;

    // access lists of what the installation makes
    decltype(&SetFileSecurityA) setFileSecurity;
};

extern OsCalls os;

// The table as it was at start-up, for tests that restore one entry.
extern const OsCalls osDefaults;
