#include "handover.h"

#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "exitcodes.h"
#include "messages.h"
#include "oscalls.h"
#include "pathutil.h"
#include "places.h"

// The copy's command line: two paths, the log's path, the flags and the
// handles' numbers.
static const int kCommandSize = 3 * kPathSize + 128;
// The clean-up command: cmd's and ping's paths, the names and the words.
static const int kCleanupCommandSize = 3 * kPathSize;
static const DWORD kOriginalExitWaitMs = 60 * 1000;

// The copy's folder: owned by the Administrators group, written only by them
// and the system, and taking nothing from the temporary folder's own list.
// The copy inherits the list.
static const char kCopyFolderAccess[] = "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
// "ovremove-" and 32 hexadecimal digits of 16 random bytes.
static const int kRandomBytes = 16;
static const int kCopyNameSize = 64;
// Read and compared a piece at a time.
static const DWORD kChunkSize = 64 * 1024;

bool ownProgramPath(wchar_t* out, int size) {
    DWORD n = os.getModuleFileNameW(nullptr, out, (DWORD)size);
    if (n == 0 || n >= (DWORD)size) {
        out[0] = L'\0';
        return false;
    }
    return true;
}

// A name nobody can guess before it exists: "ovremove-" and random digits.
static bool randomName(wchar_t* out) {
    unsigned char bytes[kRandomBytes];
    if (!os.genRandom(bytes, sizeof bytes)) {
        return false;
    }
    static const wchar_t kDigits[] = L"0123456789abcdef";
    static const wchar_t kPrefix[] = L"ovremove-";
    int n = (int)wcslen(kPrefix);
    wmemcpy(out, kPrefix, n);
    for (unsigned char b : bytes) {
        out[n++] = kDigits[b >> 4];
        out[n++] = kDigits[b & 15];
    }
    out[n] = L'\0';
    return true;
}

// Makes the copy's folder under tempDir with its list in the creation call;
// name gets its name. An existing folder of that name is never used.
static bool makeCopyFolder(const wchar_t* tempDir, wchar_t* name, wchar_t* folder) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!os.convertSecurityDescriptor(kCopyFolderAccess, SDDL_REVISION_1, &descriptor, nullptr)) {
        return false;
    }
    SECURITY_ATTRIBUTES sa;
    sa.nLength = sizeof sa;
    sa.lpSecurityDescriptor = descriptor;
    sa.bInheritHandle = FALSE;
    bool made = false;
    for (int attempt = 0; attempt < 4 && !made; attempt++) {
        if (!randomName(name) || !joinPath(folder, kPathSize, tempDir, name)) {
            break;
        }
        made = os.createDirectoryW(folder, &sa);
        if (!made && GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    LocalFree(descriptor);
    return made;
}

// Reads up to size bytes; *got gets how many (0 at the end).
static bool readChunk(HANDLE file, unsigned char* buffer, DWORD size, DWORD* got) {
    *got = 0;
    return os.readFile(file, buffer, size, got, nullptr) != FALSE;
}

// Writes ownPath's bytes into the new file copy.
static bool writeCopy(const wchar_t* ownPath, const wchar_t* copy) {
    static unsigned char buffer[kChunkSize];
    HANDLE from = os.createFileW(ownPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (from == INVALID_HANDLE_VALUE) {
        return false;
    }
    HANDLE to = os.createFileW(copy, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = to != INVALID_HANDLE_VALUE;
    DWORD got = 0;
    while (ok && (ok = readChunk(from, buffer, kChunkSize, &got)) && got > 0) {
        DWORD written = 0;
        ok = os.writeFile(to, buffer, got, &written, nullptr) && written == got;
    }
    if (to != INVALID_HANDLE_VALUE) {
        CloseHandle(to);
    }
    CloseHandle(from);
    return ok;
}

// Whether the file behind held holds exactly ownPath's bytes.
static bool holdsOwnBytes(HANDLE held, const wchar_t* ownPath) {
    static unsigned char mine[kChunkSize];
    static unsigned char theirs[kChunkSize];
    HANDLE own = os.createFileW(ownPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (own == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool same = true;
    DWORD a = 0;
    DWORD b = 0;
    do {
        same = readChunk(own, mine, kChunkSize, &a) && readChunk(held, theirs, kChunkSize, &b) && a == b &&
               memcmp(mine, theirs, a) == 0;
    } while (same && a > 0);
    CloseHandle(own);
    return same;
}

// The copy is written, then held open so that nobody can change, delete or
// rename it until it runs; what is held is checked to be our bytes, so that
// a change between the writing and the holding cannot go unseen.
static HANDLE writeHeldCopy(const wchar_t* ownPath, const wchar_t* copy) {
    if (!writeCopy(ownPath, copy)) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE held = os.createFileW(copy, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (held != INVALID_HANDLE_VALUE && !holdsOwnBytes(held, ownPath)) {
        CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
    }
    return held;
}

static void removeCopy(const wchar_t* copy, const wchar_t* copyFolder) {
    os.deleteFileW(copy);
    os.removeDirectoryW(copyFolder);
}

// Reads the copy's exit code from the pipe; false when the copy ended (every
// writing end closed) without telling it.
enum PipeEnd { kChildReads, kChildWrites };

// A pipe whose one end a started program inherits; the other end stays this
// process's alone, so that the pipe ends when either side does.
static bool pipeToChild(HANDLE* readEnd, HANDLE* writeEnd, PipeEnd childEnd) {
    SECURITY_ATTRIBUTES sa;
    sa.nLength = sizeof sa;
    sa.lpSecurityDescriptor = nullptr;
    sa.bInheritHandle = TRUE;
    if (!os.createPipe(readEnd, writeEnd, &sa, 0)) {
        return false;
    }
    SetHandleInformation(childEnd == kChildWrites ? *readEnd : *writeEnd, HANDLE_FLAG_INHERIT, 0);
    return true;
}

static bool readResult(HANDLE readEnd, int* code) {
    unsigned char bytes[sizeof(int)];
    DWORD have = 0;
    while (have < sizeof bytes) {
        DWORD got = 0;
        if (!os.readFile(readEnd, bytes + have, (DWORD)sizeof bytes - have, &got, nullptr) || got == 0) {
            return false;
        }
        have += got;
    }
    memcpy(code, bytes, sizeof bytes);
    return true;
}

int handOverToCopy(const wchar_t* ownPath, const wchar_t* folder, const RemovalArgs& request, bool* told) {
    *told = false;
    wchar_t tempDir[MAX_PATH + 1]; // the longest answer of GetTempPathW
    DWORD n = os.getTempPathW(MAX_PATH + 1, tempDir);
    if (n == 0 || n >= MAX_PATH + 1) {
        return showUninstallError("Cannot start the removal: the temporary folder was not found.");
    }
    stripTrailingBackslashes(tempDir);
    char shown[kNarrowPathSize];
    wchar_t copyName[kCopyNameSize];
    wchar_t copyFolder[kPathSize];
    wchar_t copy[kPathSize];
    HANDLE held = INVALID_HANDLE_VALUE;
    bool folderMade = makeCopyFolder(tempDir, copyName, copyFolder);
    if (folderMade && joinPath(copy, kPathSize, copyFolder, copyName) && appendWide(copy, kPathSize, L".exe")) {
        held = writeHeldCopy(ownPath, copy);
    }
    if (held == INVALID_HANDLE_VALUE) {
        if (folderMade) {
            removeCopy(copy, copyFolder);
        }
        displayText(tempDir, shown, sizeof shown);
        return showUninstallError("Cannot start the removal: the uninstaller could not be copied into the "
                                  "temporary folder\n%s",
                                  shown);
    }

    if (isDriveRoot(tempDir)) {
        appendWide(tempDir, MAX_PATH + 1, L"\\"); // as a working folder
    }

    RemovalArgs args = request;
    wmemcpy(args.folder, folder, wcslen(folder) + 1);
    // The copy inherits a handle on this process, and waits on it before it
    // removes this program's file...
    HANDLE self = nullptr;
    if (!os.duplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE,
                            0)) {
        self = nullptr;
    }
    // ...and the writing end of a pipe, through which it tells the outcome.
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    bool piped = pipeToChild(&readEnd, &writeEnd, kChildWrites);
    args.waitFor = (unsigned long long)(uintptr_t)self;
    args.result = piped ? (unsigned long long)(uintptr_t)writeEnd : 0;

    wchar_t command[kCommandSize];
    STARTUPINFOW si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    // The copy works from the temporary folder, so that no process of ours
    // holds the install folder as its current folder.
    bool started = piped && buildCopyCommand(command, kCommandSize, copy, args) &&
                   os.createProcessW(copy, command, nullptr, nullptr, TRUE, 0, nullptr, tempDir, &si, &pi);
    CloseHandle(held);
    if (self) {
        CloseHandle(self);
    }
    if (piped) {
        CloseHandle(writeEnd); // the copy holds the only one now
    }
    if (!started) {
        if (piped) {
            CloseHandle(readEnd);
        }
        removeCopy(copy, copyFolder);
        displayText(copy, shown, sizeof shown);
        return showUninstallError("Cannot start the removal: the uninstaller could not be started from\n%s", shown);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    int code = kRemoveExitFailed;
    *told = readResult(readEnd, &code);
    CloseHandle(readEnd);
    if (!*told) {
        return showUninstallError("The removal ended without telling whether it succeeded.");
    }
    return code;
}

void keepHandlesPrivate(const RemovalArgs& args) {
    const unsigned long long handles[] = {args.waitFor, args.result};
    for (unsigned long long handle : handles) {
        if (handle != 0) {
            SetHandleInformation((HANDLE)(uintptr_t)handle, HANDLE_FLAG_INHERIT, 0);
        }
    }
}

void tellResult(unsigned long long handle, int exitCode) {
    if (handle == 0) {
        return;
    }
    HANDLE pipe = (HANDLE)(uintptr_t)handle;
    DWORD written = 0;
    os.writeFile(pipe, &exitCode, sizeof exitCode, &written, nullptr);
    CloseHandle(pipe);
}

void waitForOriginal(unsigned long long handle) {
    if (handle == 0) {
        return;
    }
    HANDLE original = (HANDLE)(uintptr_t)handle;
    WaitForSingleObject(original, kOriginalExitWaitMs);
    CloseHandle(original);
}

// The last part of path (after its last backslash).
static const wchar_t* lastName(const wchar_t* path) {
    const wchar_t* sep = wcsrchr(path, L'\\');
    return sep ? sep + 1 : path;
}

void scheduleOwnDeletion(const wchar_t* ownPath) {
    wchar_t folder[kPathSize];
    if (!wcsrchr(ownPath, L'\\') || !parentFolder(ownPath, folder, kPathSize)) {
        return;
    }
    const wchar_t* fileName = lastName(ownPath);
    // A copy in a folder of its own ("ovremove-X\ovremove-X.exe") has that
    // folder deleted too, from the folder above; any other copy only its
    // file.
    wchar_t workDir[kPathSize];
    const wchar_t* folderName = lastName(folder);
    size_t nameLen = wcslen(folderName);
    bool ownFolder = nameLen > 0 && wcsncmp(fileName, folderName, nameLen) == 0 &&
                     sameName(fileName + nameLen, L".exe") && parentFolder(folder, workDir, kPathSize);
    if (!ownFolder) {
        wmemcpy(workDir, folder, wcslen(folder) + 1);
        folderName = L"";
    }

    wchar_t systemDir[MAX_PATH];
    UINT n = os.getSystemDirectoryW(systemDir, MAX_PATH);
    wchar_t cmdExe[kPathSize];
    wchar_t pingExe[kPathSize];
    wchar_t command[kCleanupCommandSize];
    // Full paths, so that no program of the same name in the temporary
    // folder runs instead. A drive root as working folder needs its
    // backslash.
    bool ready = n > 0 && n < MAX_PATH && joinPath(cmdExe, kPathSize, systemDir, L"cmd.exe") &&
                 joinPath(pingExe, kPathSize, systemDir, L"ping.exe") &&
                 buildCleanupCommand(command, kCleanupCommandSize, cmdExe, pingExe, folderName, fileName) &&
                 (!isDriveRoot(workDir) || appendWide(workDir, kPathSize, L"\\"));
    bool started = false;
    if (ready) {
        // cmd reads its input from a pipe whose writing end only this
        // process holds: the read ends when this process has.
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (pipeToChild(&readEnd, &writeEnd, kChildReads)) {
            STARTUPINFOW si;
            memset(&si, 0, sizeof si);
            si.cb = sizeof si;
            si.dwFlags = STARTF_USESTDHANDLES;
            si.hStdInput = readEnd;
            PROCESS_INFORMATION pi;
            started = os.createProcessW(cmdExe, command, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, workDir,
                                        &si, &pi);
            if (started) {
                CloseHandle(pi.hThread);
                CloseHandle(pi.hProcess);
            }
            CloseHandle(readEnd);
            // writeEnd stays open until this process ends.
        }
    }
    if (!started) {
        // The sure way, though only at the next restart: the file, then its
        // folder, which is empty by then.
        os.moveFileExW(ownPath, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        if (ownFolder) {
            os.moveFileExW(folder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        }
    }
}
