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
// - GetLastError, GetCommandLineA/W, GetDesktopWindow, GetCurrentProcess(Id);
// - GetCPInfo, read once for the code page's lead bytes: without it the
//   code page is taken to have none;
// - the installer's elevation query and its clock, which only the log reads;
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
#include <aclapi.h>
#include <stdio.h>

// version.dll is not one of the DLLs that Windows always takes from the
// system folder: imported by name, a copy beside the installer (in a
// downloads folder) would be loaded before start-up could stop it. So its
// calls are reached through these, which load it by its full path in the
// system folder when first needed. versionDllProc gives any of its exports
// (null when there is none): reading a version block found in memory
// (VerQueryValueA) cannot fail in a way that matters, so it is not a row.
FARPROC versionDllProc(const char* name);
DWORD WINAPI fileVersionInfoSize(LPCSTR path, LPDWORD handle);
BOOL WINAPI fileVersionInfo(LPCSTR path, DWORD handle, DWORD size, LPVOID data);

// GetTempPath2W, looked up when first needed (Windows 10 from build 20348 and
// Windows 11 have it): for SYSTEM it gives a folder that only SYSTEM and
// administrators may write. Without it, GetTempPathW.
DWORD WINAPI tempPath2(DWORD size, LPWSTR path);
// Private namespaces came with Vista and are missing from some systems that
// run Windows programs (Wine among them): these reach kernel32's calls by
// name. Where any of them is missing, making a boundary descriptor fails with
// ERROR_CALL_NOT_IMPLEMENTED, and so does each of the others.
HANDLE WINAPI boundaryDescriptorCreate(LPCWSTR name, ULONG flags);
BOOL WINAPI boundaryDescriptorAddSid(HANDLE* boundary, PSID sid);
VOID WINAPI boundaryDescriptorDelete(HANDLE boundary);
HANDLE WINAPI privateNamespaceCreate(LPSECURITY_ATTRIBUTES sa, LPVOID boundary, LPCWSTR prefix);
HANDLE WINAPI privateNamespaceOpen(LPVOID boundary, LPCWSTR prefix);
BOOLEAN WINAPI privateNamespaceClose(HANDLE handle, ULONG flags);

// One row a call: the entry's name and the function it holds by default. The
// rows make the table's fields and its defaults (oscalls.cpp); the fault
// injector (tests/support/faults.cpp) gives each name its failure, and does
// not build while a row has none. A new call is one row here and one there.
#define OS_CALLS(X) \
    /* files and folders */                                                            \
    X(getFileAttributes, GetFileAttributesA)                                           \
    X(createDirectory, CreateDirectoryA)                                               \
    X(removeDirectory, RemoveDirectoryA)                                               \
    X(deleteFileW, DeleteFileW)                                                        \
    X(fileOpen, fopen)                                                                 \
    X(fileWrite, fwrite)                                                               \
    X(fileFlush, fflush)                                                               \
    X(fileClose, fclose)                                                               \
    X(fileRemove, remove)                                                              \
                                                                                       \
    /* registry */                                                                     \
    X(regCreateKeyEx, RegCreateKeyExA)                                                 \
    X(regSetValueEx, RegSetValueExA)                                                   \
    X(regCloseKey, RegCloseKey)                                                        \
                                                                                       \
    /* shell */                                                                        \
    X(shGetSpecialFolderLocation, SHGetSpecialFolderLocation)                          \
    X(shGetPathFromIDList, SHGetPathFromIDListA)                                       \
    X(shGetMalloc, SHGetMalloc)                                                        \
    X(shGetDesktopFolder, SHGetDesktopFolder)                                          \
                                                                                       \
    /* COM and OLE */                                                                  \
    X(coCreateInstance, CoCreateInstance)                                              \
    X(oleInitialize, OleInitialize)                                                    \
    X(oleUninitialize, OleUninitialize)                                                \
                                                                                       \
    /* user interface */                                                               \
    X(messageBox, MessageBoxA)                                                         \
    X(dialogBoxParam, DialogBoxParamA)                                                 \
                                                                                       \
    /* removal of an installation (the uninstaller) */                                 \
    X(regOpenKeyEx, RegOpenKeyExA)                                                     \
    X(regQueryValueEx, RegQueryValueExA)                                               \
    X(regQueryInfoKey, RegQueryInfoKeyA)                                               \
    X(regDeleteValue, RegDeleteValueA)                                                 \
    X(regDeleteKey, RegDeleteKeyA)                                                     \
                                                                                       \
    /* text conversion for the shell's wide interfaces, and of access lists */         \
    X(multiByteToWideChar, MultiByteToWideChar)                                        \
    X(convertSecurityDescriptor, ConvertStringSecurityDescriptorToSecurityDescriptorA) \
                                                                                       \
    /* access lists of what the installation makes */                                  \
    X(setFileSecurity, SetFileSecurityA)                                               \
                                                                                       \
    /* whether a running program holds a file (installer and uninstaller) */           \
    X(createFile, CreateFileA)                                                         \
                                                                                       \
    /* wide paths of the uninstaller and of folder names the user types or picks */    \
    X(getModuleFileNameW, GetModuleFileNameW)                                          \
    X(getTempPathW, GetTempPathW)                                                      \
    X(copyFileW, CopyFileW)                                                            \
    X(createFileW, CreateFileW)                                                        \
    X(createProcessW, CreateProcessW)                                                  \
    X(moveFileExW, MoveFileExW)                                                        \
    X(duplicateHandle, DuplicateHandle)                                                \
    X(getSystemDirectoryW, GetSystemDirectoryW)                                        \
    X(createPipe, CreatePipe)                                                          \
    X(getFileAttributesW, GetFileAttributesW)                                          \
    X(removeDirectoryW, RemoveDirectoryW)                                              \
    X(getFileSizeEx, GetFileSizeEx)                                                    \
    X(createFileMappingW, CreateFileMappingW)                                          \
    X(mapViewOfFile, MapViewOfFile)                                                    \
    X(shGetFolderPathW, SHGetFolderPathW)                                              \
    X(shBrowseForFolderW, SHBrowseForFolderW)                                          \
    X(shGetPathFromIDListW, SHGetPathFromIDListW)                                      \
    X(wideCharToMultiByte, WideCharToMultiByte)                                        \
                                                                                       \
    /* the installer's log, and its one-installation-at-a-time lock */                 \
    X(writeFile, WriteFile)                                                            \
    X(createMutexW, CreateMutexW)                                                      \
                                                                                       \
    /* the lock that installations and removals share: a private namespace */         \
    /* that only administrators can make (looked up: namespaceapi.h), a mutex */      \
    /* in it, and the mark of who holds it */                                          \
    X(createBoundaryDescriptorW, boundaryDescriptorCreate)                             \
    X(addSidToBoundaryDescriptor, boundaryDescriptorAddSid)                            \
    X(deleteBoundaryDescriptor, boundaryDescriptorDelete)                              \
    X(createPrivateNamespaceW, privateNamespaceCreate)                                 \
    X(openPrivateNamespaceW, privateNamespaceOpen)                                     \
    X(closePrivateNamespace, privateNamespaceClose)                                    \
    X(openMutexW, OpenMutexW)                                                          \
                                                                                       \
    /* who may change the folders of an installation, and what is there */           \
    X(getNamedSecurityInfo, GetNamedSecurityInfoA)                                     \
    X(openProcessToken, OpenProcessToken)                                              \
    X(getTokenInformation, GetTokenInformation)                                        \
    X(getVolumePathNameW, GetVolumePathNameW)                                          \
    X(getVolumeInformationW, GetVolumeInformationW)                                    \
    X(getFileVersionInfoSize, fileVersionInfoSize)                                     \
    X(getFileVersionInfo, fileVersionInfo)                                             \
                                                                                       \
    /* folder names in every code page: which one the system uses, shortcut */         \
    /* folders by their wide names, the main page as a Unicode dialog */               \
    X(getACP, GetACP)                                                                  \
    X(createDirectoryW, CreateDirectoryW)                                              \
    X(dialogBoxParamW, DialogBoxParamW)                                                \
                                                                                       \
    /* the uninstaller's temporary copy, its log, and one removal at a time */         \
    X(readFile, ReadFile)                                                              \
    X(genRandom, SystemFunction036) /* RtlGenRandom, of advapi32 */                    \
    X(getFullPathNameW, GetFullPathNameW)                                              \
                                                                                       \
    /* the hand-over to the copy: exactly the handles it needs, the wait for */        \
    /* its outcome beside its end, who started it, what a handle is */                 \
    X(initializeProcThreadAttributeList, InitializeProcThreadAttributeList)            \
    X(updateProcThreadAttribute, UpdateProcThreadAttribute)                            \
    X(createThread, CreateThread)                                                      \
    X(waitForMultipleObjects, WaitForMultipleObjects)                                  \
    X(terminateProcess, TerminateProcess)                                              \
    X(queryFullProcessImageNameW, QueryFullProcessImageNameW)                          \
    X(setCurrentDirectoryW, SetCurrentDirectoryW)                                      \
    X(getFileType, GetFileType)                                                        \
                                                                                       \
    /* what the uninstaller may remove: folders as the file system resolves */         \
    /* them, the system's known folders, the uninstall entry with its subkeys, */      \
    /* whether a folder is empty */                                                    \
    X(getFinalPathNameByHandleW, GetFinalPathNameByHandleW)                            \
    X(shGetKnownFolderPath, SHGetKnownFolderPath)                                      \
    X(regDeleteTree, RegDeleteTreeA)                                                   \
    X(findFirstFileW, FindFirstFileW)                                                  \
    X(findNextFileW, FindNextFileW)                                                    \
                                                                                       \
    /* links on the way judged by themselves, logs opened over nothing unchecked */    \
    X(getSecurityInfo, GetSecurityInfo)                                                \
    X(getFileInformationByHandle, GetFileInformationByHandle)                          \
    X(setEndOfFile, SetEndOfFile)                                                      \
    X(getTempPath2W, tempPath2) /* GetTempPath2W where the system has it */          \
    X(createHardLinkW, CreateHardLinkW)

// The type of a pointer to function f, without the attributes that the C
// library's headers give some of its functions (GCC ignores those on a
// template argument, and says so wherever a test keeps an entry's type).
template <class R, class... A>
R (*osCallType(R (*f)(A...)))(A...);

struct OsCalls {
#define OS_CALL_FIELD(name, function) decltype(osCallType(&function)) name;
    OS_CALLS(OS_CALL_FIELD)
#undef OS_CALL_FIELD
};

extern OsCalls os;

// The table as it was at start-up, for tests that restore one entry.
extern const OsCalls osDefaults;
