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
//   CloseHandle, FindClose, UnmapViewOfFile;
// - Sleep, and the date that the records give the installation (GetLocalTime);
// - GetLastError, GetCommandLineA/W, GetDesktopWindow, GetCurrentProcess(Id);
// - GetCPInfo, read once for the code page's lead bytes: without it the
//   code page is taken to have none;
// - the installer's elevation query and its clock, which only the log reads;
// - looking up SetDefaultDllDirectories: without it, an older system searches
//   for DLLs as before;
// - the methods of the shell's desktop folder that the desktop search walks:
//   a step that fails ends the search as though nothing were found, which
//   the callers allow for;
// - looking up the DPI calls of newer systems (GetDpiForWindow and the
//   like): without them the page is drawn as on the systems that lack them;
// - reading what is already in memory: a security descriptor's parts
//   (IsValidSid, EqualSid, IsWellKnownSid, GetAce), and CompareStringOrdinal,
//   which fails only on arguments it cannot take;
// - the console's reports and their colour, on a path the installer never
//   takes.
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

// One row a call: the entry's name, the function it holds by default, and
// how the call fails (a kind of callfailure.h). The rows make the table's
// fields and defaults (oscalls.cpp), the installer log's call tracer
// (calltrace.cpp) and the tests' fault injector (tests/support/faults.cpp):
// a new call is one row. The log names a call by its function (for those
// reached by name, the function here that reaches it).
//
// The installer calls the rows of OS_INSTALLER_CALLS (and the uninstaller
// most of them too); only the uninstaller calls those of OS_REMOVAL_CALLS,
// and only the installer's log traces calls, so its tracer leaves them out.
// A row the installer comes to call moves up into OS_INSTALLER_CALLS.
#define OS_INSTALLER_CALLS(X)                                                                             \
    /* files and folders */                                                                               \
    X(getFileAttributes, GetFileAttributesA, Returns<INVALID_FILE_ATTRIBUTES>)                            \
    X(createDirectory, CreateDirectoryA, Zero<>)                                                          \
    X(removeDirectory, RemoveDirectoryA, Zero<>)                                                          \
    X(deleteFileW, DeleteFileW, Zero<>)                                                                   \
    X(fileWrite, fwrite, ShortWrite)                                                                      \
    X(fileFlush, fflush, Returns<EOF, ERROR_DISK_FULL, ENOSPC>)                                           \
    X(fileClose, fclose, Releases<Returns<EOF>>)                                                          \
    X(fileRemove, remove, Returns<-1>)                                                                    \
                                                                                                          \
    /* registry */                                                                                        \
    X(regCreateKeyEx, RegCreateKeyExA, Clears<7, Status<>>)                                               \
    X(regSetValueEx, RegSetValueExA, Status<>)                                                            \
    X(regCloseKey, RegCloseKey, Releases<Status<ERROR_INVALID_HANDLE>>)                                   \
                                                                                                          \
    /* shell */                                                                                           \
    X(shGetSpecialFolderLocation, SHGetSpecialFolderLocation, Clears<2, Hresult<>>)                       \
    X(shGetPathFromIDList, SHGetPathFromIDListA, Zero<>)                                                  \
    X(shGetMalloc, SHGetMalloc, Clears<0, Hresult<>>)                                                     \
    X(shGetDesktopFolder, SHGetDesktopFolder, Clears<0, Hresult<>>)                                       \
                                                                                                          \
    /* COM and OLE */                                                                                     \
    X(coCreateInstance, CoCreateInstance, Clears<4, Hresult<E_ACCESSDENIED>>)                             \
    X(oleInitialize, OleInitialize, Hresult<>)                                                            \
    X(oleUninitialize, OleUninitialize, Never)                                                            \
                                                                                                          \
    /* user interface */                                                                                  \
    X(messageBox, MessageBoxA, Watched<Zero<>>)                                                           \
    X(messageBoxW, MessageBoxW, Watched<Zero<>>) /* the uninstaller's report, every letter */             \
                                                                                                          \
    /* reading the records */                                                                             \
    X(regOpenKeyEx, RegOpenKeyExA, Clears<4, Status<>>)                                                   \
    X(regQueryValueEx, RegQueryValueExA, Status<>)                                                        \
                                                                                                          \
    /* text conversion for the shell's wide interfaces, and of access lists */                            \
    X(multiByteToWideChar, MultiByteToWideChar, Zero<ERROR_NO_UNICODE_TRANSLATION>)                       \
    X(convertSecurityDescriptor, ConvertStringSecurityDescriptorToSecurityDescriptorA, Clears<2, Zero<>>) \
                                                                                                          \
    /* whether a running program holds a file (installer and uninstaller) */                              \
    X(createFile, CreateFileA, InvalidHandle)                                                             \
                                                                                                          \
    /* wide paths of the uninstaller and of folder names the user types or picks */                       \
    X(createFileW, CreateFileW, InvalidHandle)                                                            \
    X(moveFileExW, MoveFileExW, Zero<>)                                                                   \
    X(getFileAttributesW, GetFileAttributesW, Returns<INVALID_FILE_ATTRIBUTES>)                           \
    X(removeDirectoryW, RemoveDirectoryW, Zero<>)                                                         \
    X(getFileSizeEx, GetFileSizeEx, Zero<>)                                                               \
    X(createFileMappingW, CreateFileMappingW, Zero<>)                                                     \
    X(mapViewOfFile, MapViewOfFile, Zero<>)                                                               \
    X(shGetFolderPathW, SHGetFolderPathW, Hresult<>)                                                      \
    X(shBrowseForFolderW, SHBrowseForFolderW, Answer<Zero<>>)                                             \
    X(shGetPathFromIDListW, SHGetPathFromIDListW, Zero<>)                                                 \
    X(wideCharToMultiByte, WideCharToMultiByte, Zero<ERROR_NO_UNICODE_TRANSLATION>)                       \
                                                                                                          \
    /* the installer's log, and its one-installation-at-a-time lock */                                    \
    X(writeFile, WriteFile, Zero<ERROR_DISK_FULL, ENOSPC>)                                                \
    X(createMutexW, CreateMutexW, Zero<>)                                                                 \
                                                                                                          \
    /* the lock that installations and removals share: a private namespace */                             \
    /* that only administrators can make (looked up: namespaceapi.h), a mutex */                          \
    /* in it, and the mark of who holds it */                                                             \
    X(createBoundaryDescriptorW, boundaryDescriptorCreate, Zero<ERROR_NOT_ENOUGH_MEMORY>)                 \
    X(addSidToBoundaryDescriptor, boundaryDescriptorAddSid, Zero<ERROR_NOT_ENOUGH_MEMORY>)                \
    X(deleteBoundaryDescriptor, boundaryDescriptorDelete, Never)                                          \
    X(createPrivateNamespaceW, privateNamespaceCreate, Zero<>)                                            \
    X(openPrivateNamespaceW, privateNamespaceOpen, Zero<>)                                                \
    X(closePrivateNamespace, privateNamespaceClose, Never)                                                \
    X(openMutexW, OpenMutexW, Answer<Zero<ERROR_FILE_NOT_FOUND>>)                                         \
                                                                                                          \
    /* who may change the folders of an installation, and what is there */                                \
    X(getNamedSecurityInfo, GetNamedSecurityInfoA, Status<>)                                              \
    X(openProcessToken, OpenProcessToken, Zero<>)                                                         \
    X(getTokenInformation, GetTokenInformation, Zero<>)                                                   \
    X(getVolumePathNameW, GetVolumePathNameW, Zero<>)                                                     \
    X(getVolumeInformationW, GetVolumeInformationW, Zero<>)                                               \
    X(getFileVersionInfoSize, fileVersionInfoSize, Answer<Zero<>>)                                        \
    X(getFileVersionInfo, fileVersionInfo, Zero<>)                                                        \
    X(localAlloc, LocalAlloc, Zero<ERROR_NOT_ENOUGH_MEMORY>) /* for the version block */                  \
                                                                                                          \
    /* folder names in every code page: which one the system uses, shortcut */                            \
    /* folders by their wide names, the main page as a Unicode dialog */                                  \
    X(getACP, GetACP, Never)                                                                              \
    X(createDirectoryW, CreateDirectoryW, Zero<>)                                                         \
    X(dialogBoxParamW, DialogBoxParamW, Returns<-1>)                                                      \
                                                                                                          \
    /* names no other program can guess, paths made whole */                                              \
    X(genRandom, SystemFunction036, Zero<>) /* RtlGenRandom, of advapi32 */                               \
    X(getFullPathNameW, GetFullPathNameW, Zero<>)                                                         \
                                                                                                          \
    /* what the uninstaller may remove: folders as the file system resolves */                            \
    /* them, the system's known folders, whether a folder is empty */                                     \
    X(getFinalPathNameByHandleW, GetFinalPathNameByHandleW, Zero<>)                                       \
    /* a known folder that is virtual (no path) or missing here is an answer */                           \
    X(shGetKnownFolderPath, SHGetKnownFolderPath, Clears<3, Hresult<E_ACCESSDENIED, E_FAIL, E_INVALIDARG>>) \
    X(findFirstFileW, FindFirstFileW, InvalidHandle)                                                      \
    X(findNextFileW, FindNextFileW, Answer<Zero<>>)                                                       \
                                                                                                          \
    /* links on the way judged by themselves, logs opened over nothing unchecked */                       \
    X(getSecurityInfo, GetSecurityInfo, Status<>)                                                         \
    X(getFileInformationByHandle, GetFileInformationByHandle, Zero<>)                                     \
    X(setEndOfFile, SetEndOfFile, Zero<ERROR_DISK_FULL, ENOSPC>)                                          \
    X(getTempPath2W, tempPath2, Zero<>) /* GetTempPath2W where the system has it */                       \
    X(createHardLinkW, CreateHardLinkW, Zero<>)

#define OS_REMOVAL_CALLS(X)                                                                               \
    /* deleting the records: the uninstall entry with its subkeys */                                      \
    X(regQueryInfoKey, RegQueryInfoKeyA, Status<>)                                                        \
    X(regDeleteValue, RegDeleteValueA, Status<>)                                                          \
    X(regDeleteKey, RegDeleteKeyA, Status<>)                                                              \
    X(regDeleteTree, RegDeleteTreeA, Status<>)                                                            \
                                                                                                          \
    /* the uninstaller's temporary copy: its own file, where the copy goes, */                            \
    /* the system folder, whose programs delete it at the end */                                          \
    X(getModuleFileNameW, GetModuleFileNameW, Zero<>)                                                     \
    X(getTempPathW, GetTempPathW, Zero<>)                                                                 \
    X(getSystemDirectoryW, GetSystemDirectoryW, Zero<>)                                                   \
                                                                                                          \
    /* the hand-over to the copy: exactly the handles it needs, the wait for */                           \
    /* its outcome beside its end, who started it, what a handle is */                                    \
    X(createProcessW, CreateProcessW, Zero<>)                                                             \
    X(duplicateHandle, DuplicateHandle, Zero<>)                                                           \
    X(createPipe, CreatePipe, Zero<>)                                                                     \
    X(readFile, ReadFile, Zero<>)                                                                         \
    X(initializeProcThreadAttributeList, InitializeProcThreadAttributeList, Zero<>)                       \
    X(updateProcThreadAttribute, UpdateProcThreadAttribute, Zero<>)                                       \
    X(createThread, CreateThread, Zero<ERROR_NOT_ENOUGH_MEMORY>)                                          \
    X(waitForMultipleObjects, WaitForMultipleObjects, Returns<WAIT_FAILED, ERROR_INVALID_HANDLE>)         \
    X(waitForSingleObject, WaitForSingleObject, Returns<WAIT_FAILED, ERROR_INVALID_HANDLE>)               \
    X(setHandleInformation, SetHandleInformation, Zero<ERROR_INVALID_HANDLE>)                             \
    X(deleteProcThreadAttributeList, DeleteProcThreadAttributeList, Never)                                \
    X(terminateProcess, TerminateProcess, Zero<>)                                                         \
    X(queryFullProcessImageNameW, QueryFullProcessImageNameW, Zero<ERROR_INVALID_HANDLE>)                 \
    X(setCurrentDirectoryW, SetCurrentDirectoryW, Zero<>)                                                 \
    X(getFileType, GetFileType, Returns<FILE_TYPE_UNKNOWN, ERROR_INVALID_HANDLE>) /* or with no error */

#define OS_CALLS(X) OS_INSTALLER_CALLS(X) OS_REMOVAL_CALLS(X)



// The type of a pointer to function f, without the attributes that the C
// library's headers give some of its functions (GCC ignores those on a
// template argument, and says so wherever a test keeps an entry's type).
template <class R, class... A>
R (*osCallType(R (*f)(A...)))(A...);

struct OsCalls {
#define OS_CALL_FIELD(name, function, ...) decltype(osCallType(&function)) name;
    OS_CALLS(OS_CALL_FIELD)
#undef OS_CALL_FIELD
};

extern OsCalls os;
