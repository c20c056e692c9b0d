// The platform boundary of the installer and the uninstaller: every system or
// C-library call of theirs that can fail goes through this table, so that
// tests can make any of them fail on purpose. Entries default to the real
// functions. The methods of the COM objects that an entry hands out are
// reached through that entry (a test hands out an object of its own).
//
// These stay direct, because their failure changes nothing that matters:
// - painting and the dialog's own windows: fonts, device contexts, the
//   banner bitmap, window placement, dialog items, EndDialog;
// - releasing and freeing: Release, IMalloc::Free, CoTaskMemFree, LocalFree,
//   CloseHandle;
// - GetLastError, GetCommandLineA, GetDesktopWindow, GetCurrentProcess(Id);
// - looking up SetDefaultDllDirectories: without it, an older system searches
//   for DLLs as before;
// - the methods of the shell's desktop folder that the desktop search walks:
//   a step that fails ends the search as though nothing were found, which
//   the callers allow for;
// - the console colour, on a path the installer never takes.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <ntsecapi.h>
#include <sddl.h>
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

    // text conversion for the shell's wide interfaces, and of access lists
    decltype(&MultiByteToWideChar) multiByteToWideChar;
    decltype(&ConvertStringSecurityDescriptorToSecurityDescriptorA) convertSecurityDescriptor;

    // access lists of what the installation makes
    decltype(&SetFileSecurityA) setFileSecurity;

    // whether a running program holds a file (installer and uninstaller)
    decltype(&CreateFileA) createFile;

    // wide paths of the uninstaller and of folder names the user types or picks
    decltype(&GetModuleFileNameW) getModuleFileNameW;
    decltype(&GetTempPathW) getTempPathW;
    decltype(&CopyFileW) copyFileW;
    decltype(&CreateFileW) createFileW;
    decltype(&CreateProcessW) createProcessW;
    decltype(&MoveFileExW) moveFileExW;
    decltype(&DuplicateHandle) duplicateHandle;
    decltype(&GetSystemDirectoryW) getSystemDirectoryW;
    decltype(&CreatePipe) createPipe;
    decltype(&GetFileAttributesW) getFileAttributesW;
    decltype(&RemoveDirectoryW) removeDirectoryW;
    decltype(&GetFileSizeEx) getFileSizeEx;
    decltype(&CreateFileMappingW) createFileMappingW;
    decltype(&MapViewOfFile) mapViewOfFile;
    decltype(&SHGetFolderPathW) shGetFolderPathW;
    decltype(&SHBrowseForFolderW) shBrowseForFolderW;
    decltype(&SHGetPathFromIDListW) shGetPathFromIDListW;
    decltype(&WideCharToMultiByte) wideCharToMultiByte;

    // the uninstaller's temporary copy, its log, and one removal at a time
    decltype(&CreateDirectoryW) createDirectoryW;
    decltype(&ReadFile) readFile;
    decltype(&WriteFile) writeFile;
    decltype(&SystemFunction036) genRandom; // RtlGenRandom, of advapi32
    decltype(&CreateMutexW) createMutexW;
    decltype(&GetFullPathNameW) getFullPathNameW;
};

extern OsCalls os;

// The table as it was at start-up, for tests that restore one entry.
extern const OsCalls osDefaults;
