#include "handover.h"

#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "exitcodes.h"
#include "folderid.h"
#include "mappedfile.h"
#include "messages.h"
#include "oscalls.h"
#include "pathexists.h"
#include "pathutil.h"
#include "productnames.h"
#include "removallog.h"
#include "widetext.h"

// The copy's command line: two paths, the log's path, the flags and the
// handles' numbers.
static const int kCommandSize = 3 * kPathSize + 128;
// The clean-up command: cmd's and ping's paths, the names and the words.
static const int kCleanupCommandSize = 3 * kPathSize;
static const DWORD kOriginalExitWaitMs = 60 * 1000;
// The copy tells its outcome once it has removed all but the uninstaller,
// which takes seconds; it asks nobody anything before. A copy that has not
// told within this bound is stuck.
static const DWORD kTellBoundMs = 2 * 60 * 1000;
// After the copy has ended: how long its last word may still take to arrive.
static const DWORD kLastWordMs = 5000;
static const char kNotFinished[] =
    "The removal did not finish: it did not tell within two minutes whether it succeeded, and %s.\n\n"
    "Parts of Orvel View Demo may be left. Run the uninstaller again to remove them.";

// The copy's folder: owned by the Administrators group, written only by them
// and the system, and taking nothing from the temporary folder's own list.
// The copy inherits the list.
static const char kCopyFolderAccess[] = "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
// "ovremove-" and 32 hexadecimal digits of 16 random bytes.
static const int kRandomBytes = 16;
static const int kCopyNameSize = 64;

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

// The copy's bytes are the running program's, read once. They are written
// through a handle that lets nobody else write, delete or rename the file;
// before that handle closes, a second one that lets others only read and
// write is opened, and through it the hold, which lets others only read: the
// copy is never open to deletion or renaming from the moment it exists, and
// the hold opens only while nobody else has it open for writing. Writing
// needs the rights of the copy's folder, which only administrators and the
// system have.
static HANDLE writeHeldCopy(const wchar_t* ownPath, const wchar_t* copy) {
    MappedFile own(ownPath);
    if (!own.readable() || own.size <= 0 || own.size > (int64_t)MAXDWORD) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE writer = os.createFileW(copy, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                   nullptr);
    if (writer == INVALID_HANDLE_VALUE) {
        return INVALID_HANDLE_VALUE;
    }
    DWORD written = 0;
    bool whole = os.writeFile(writer, own.bytes, (DWORD)own.size, &written, nullptr) && written == (DWORD)own.size;
    HANDLE bridge = whole ? os.createFileW(copy, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                          : INVALID_HANDLE_VALUE;
    CloseHandle(writer);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (bridge != INVALID_HANDLE_VALUE) {
        held = os.createFileW(copy, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
        CloseHandle(bridge);
    }
    return held;
}

static void removeCopy(const wchar_t* copy, const wchar_t* copyFolder) {
    os.deleteFileW(copy);
    os.removeDirectoryW(copyFolder);
}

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
    // An end that stayed inheritable could go to another program and keep
    // the pipe open after this process ends: then there is no pipe.
    if (!os.setHandleInformation(childEnd == kChildWrites ? *readEnd : *writeEnd, HANDLE_FLAG_INHERIT, 0)) {
        CloseHandle(*readEnd);
        CloseHandle(*writeEnd);
        *readEnd = *writeEnd = nullptr;
        return false;
    }
    return true;
}

// Room for the attribute list of one attribute (a few dozen bytes).
static const SIZE_T kAttributeListSize = 256;
// The pause before a start that failed for a passing reason is tried again.
static const DWORD kStartAgainMs = 500;

// A start that failed before the program ran, for a reason that passes: an
// on-access scanner of Windows may still hold a program just written, and
// Wine under load now and then fails to set up a new process.
static bool passingStartFailure(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_INTERNAL_ERROR;
}

// Starts program with exactly the handles in inherit (count, each one
// inheritable), none of the others this process may hold, and no standard
// handles but stdIn (null for none): a tool that reads this process's output
// sees its end when this process ends, not when a program it started does.
// A start that failed for a passing reason is tried once more.
static bool startWithHandles(const wchar_t* program, wchar_t* command, HANDLE* inherit, int count, DWORD flags,
                             const wchar_t* workDir, HANDLE stdIn, PROCESS_INFORMATION* pi) {
    alignas(16) unsigned char listBytes[kAttributeListSize];
    LPPROC_THREAD_ATTRIBUTE_LIST list = (LPPROC_THREAD_ATTRIBUTE_LIST)listBytes;
    SIZE_T size = sizeof listBytes;
    if (!os.initializeProcThreadAttributeList(list, 1, 0, &size)) {
        return false;
    }
    bool started = false;
    if (os.updateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherit,
                                     (SIZE_T)count * sizeof(HANDLE), nullptr, nullptr)) {
        STARTUPINFOEXW si;
        memset(&si, 0, sizeof si);
        si.StartupInfo.cb = sizeof si;
        si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        si.StartupInfo.hStdInput = stdIn;
        si.lpAttributeList = list;
        for (int attempt = 0; attempt < 2 && !started; attempt++) {
            if (attempt > 0) {
                if (!passingStartFailure(GetLastError())) {
                    break;
                }
                Sleep(kStartAgainMs);
            }
            started = os.createProcessW(program, command, nullptr, nullptr, TRUE,
                                        flags | EXTENDED_STARTUPINFO_PRESENT, nullptr, workDir, &si.StartupInfo, pi);
        }
    }
    DWORD error = started ? 0 : GetLastError();
    os.deleteProcThreadAttributeList(list);
    SetLastError(error);
    return started;
}

// Reads the copy's exit code from the pipe; false when the copy ended (every
// writing end closed) without telling it.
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

// The copy's word, read by a thread of its own, so that the wait for it can
// be a wait for that thread beside the copy's process. Kept outside any call:
// a thread that is still reading when the wait gives up may write it later.
struct CopysWord {
    HANDLE pipe;
    int code;
    bool told;
};
static CopysWord word;

static DWORD WINAPI readCopysWord(void* param) {
    CopysWord* w = (CopysWord*)param;
    w->told = readResult(w->pipe, &w->code);
    return 0;
}

// The outcome of the wait for the copy.
enum CopysEnd { kCopyTold, kCopyEndedSilently, kCopyStopped, kCopyNotStopped };

// Waits for the copy's word and for its process at once: a copy that ends
// has said all it will say, and one that says nothing within the bound is
// stopped (the copy asks nobody anything before it tells, so nothing it does
// before then takes that long).
static CopysEnd waitForTheCopy(HANDLE reader, HANDLE process) {
    HANDLE both[2] = {reader, process};
    DWORD woke = os.waitForMultipleObjects(2, both, FALSE, kTellBoundMs);
    bool ended = woke == WAIT_OBJECT_0 + 1;
    if (ended) {
        // What it wrote before it ended is in the pipe, and the end of the
        // pipe follows it: the reader finishes at once.
        os.waitForSingleObject(reader, kLastWordMs);
    }
    if (os.waitForSingleObject(reader, 0) == WAIT_OBJECT_0) {
        return word.told ? kCopyTold : kCopyEndedSilently;
    }
    if (ended) {
        return kCopyEndedSilently;
    }
    if (!os.terminateProcess(process, kRemoveExitFailed)) {
        return kCopyNotStopped;
    }
    os.waitForSingleObject(reader, kLastWordMs); // the pipe has ended with the copy
    return kCopyStopped;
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
    // Neither this process nor the copy keeps the install folder as its
    // current folder, which would keep the folder from being removed.
    os.setCurrentDirectoryW(tempDir);

    RemovalArgs args = request;
    wmemcpy(args.folder, folder, wcslen(folder) + 1);
    args.logPath[0] = L'\0'; // the copy writes to this process's log, through its handle
    HANDLE inherit[3];
    int inherited = 0;
    // The copy inherits a handle on this process, which tells it who started
    // it and which it waits on before it removes this program's file...
    HANDLE self = nullptr;
    if (os.duplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                           SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0)) {
        inherit[inherited++] = self;
    } else {
        self = nullptr;
    }
    // ...the writing end of a pipe, through which it tells the outcome...
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    bool piped = pipeToChild(&readEnd, &writeEnd, kChildWrites);
    if (piped) {
        inherit[inherited++] = writeEnd;
    }
    // ...and the log, when there is one.
    HANDLE log = nullptr;
    if (hasLogFile() && os.duplicateHandle(GetCurrentProcess(), logFileHandle(), GetCurrentProcess(), &log, 0, TRUE,
                                           DUPLICATE_SAME_ACCESS)) {
        inherit[inherited++] = log;
    } else {
        log = nullptr;
    }
    args.waitFor = (unsigned long long)(uintptr_t)self;
    args.result = piped ? (unsigned long long)(uintptr_t)writeEnd : 0;
    args.logHandle = (unsigned long long)(uintptr_t)log;

    // The copy's word is read from before it starts: a reader that cannot
    // start leaves no copy that nobody waits for.
    word.pipe = readEnd;
    word.code = kRemoveExitFailed;
    word.told = false;
    HANDLE reader = self && piped ? os.createThread(nullptr, 0, readCopysWord, &word, 0, nullptr) : nullptr;

    wchar_t command[kCommandSize];
    PROCESS_INFORMATION pi;
    // The copy works from the temporary folder too.
    bool started = reader && buildCopyCommand(command, kCommandSize, copy, args) &&
                   startWithHandles(copy, command, inherit, inherited, 0, tempDir, nullptr, &pi);
    DWORD startError = started ? 0 : GetLastError();
    CloseHandle(held);
    for (int i = 0; i < inherited; i++) {
        CloseHandle(inherit[i]); // the copy holds its own now; the pipe ends when the copy's end closes
    }
    if (!started) {
        if (reader) {
            os.waitForSingleObject(reader, kLastWordMs); // the pipe has no writer left
            CloseHandle(reader);
        }
        if (piped) {
            CloseHandle(readEnd);
        }
        removeCopy(copy, copyFolder);
        displayText(copy, shown, sizeof shown);
        return showUninstallError("Cannot start the removal: the uninstaller could not be started from\n%s\n(error %lu)",
                                  shown, startError);
    }
    CloseHandle(pi.hThread);
    CopysEnd end = waitForTheCopy(reader, pi.hProcess);
    CloseHandle(pi.hProcess);
    if (end == kCopyNotStopped) {
        // The reader may still be reading: its handles stay for the process's life.
        return showUninstallError(kNotFinished, "could not be stopped");
    }
    CloseHandle(reader);
    CloseHandle(readEnd);
    switch (end) {
    case kCopyTold:
        *told = true;
        return word.code;
    case kCopyStopped:
        return showUninstallError(kNotFinished, "was stopped");
    default:
        return showUninstallError("The removal ended without telling whether it succeeded.");
    }
}

bool startedByTheUninstallerOf(const wchar_t* folder, const RemovalArgs& args) {
    if (args.waitFor == 0 || args.result == 0) {
        return false;
    }
    HANDLE starter = (HANDLE)(uintptr_t)args.waitFor;
    HANDLE pipe = (HANDLE)(uintptr_t)args.result;
    if (os.getFileType(pipe) != FILE_TYPE_PIPE) {
        return false;
    }
    // Only a handle on a process gives its program; that process waits for
    // this one to tell, so it is still running.
    wchar_t image[kPathSize];
    DWORD size = kPathSize;
    wchar_t uninstaller[kPathSize];
    return os.queryFullProcessImageNameW(starter, 0, image, &size) &&
           os.waitForSingleObject(starter, 0) == WAIT_TIMEOUT &&
           joinPath(uninstaller, kPathSize, folder, OV_WIDE(OV_UNINSTALLER_FILE_NAME)) &&
           sameFolder(image, uninstaller) == kYes;
}

void keepHandlesPrivate(const RemovalArgs& args) {
    const unsigned long long handles[] = {args.waitFor, args.result, args.logHandle};
    for (unsigned long long handle : handles) {
        if (handle != 0) {
            // Failing, it stays inheritable; every program this one starts
            // is given its handles by list, so none goes with it.
            os.setHandleInformation((HANDLE)(uintptr_t)handle, HANDLE_FLAG_INHERIT, 0);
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
    os.waitForSingleObject(original, kOriginalExitWaitMs);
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
            PROCESS_INFORMATION pi;
            started = startWithHandles(cmdExe, command, &readEnd, 1, CREATE_NO_WINDOW, workDir, readEnd, &pi);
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
