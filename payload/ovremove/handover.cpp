#include "handover.h"

#include <windows.h>
#include <stdint.h>
#include <string.h>

#include "caption.h"
#include "childprocess.h"
#include "exitcodes.h"
#include "folderid.h"
#include "oscalls.h"
#include "pathutil.h"
#include "productnames.h"
#include "removallog.h"
#include "tempcopy.h"
#include "usermessages.h"
#include "widetext.h"

// The copy's command line: two paths, the log's path, the flags and the
// handles' numbers.
static const int kCommandSize = 3 * kPathSize + 128;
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
        tellText(kUninstallCaption, MB_OK | MB_ICONERROR,
                 "Cannot start the removal: the temporary folder was not found.");
        return kRemoveExitFailed;
    }
    stripTrailingBackslashes(tempDir);
    wchar_t copyFolder[kPathSize];
    wchar_t copy[kPathSize];
    HANDLE held = writeTempCopy(ownPath, tempDir, copy, copyFolder);
    if (held == INVALID_HANDLE_VALUE) {
        tellUser(kUninstallCaption, MB_OK | MB_ICONERROR,
                 L"Cannot start the removal: the uninstaller could not be copied into the temporary folder\n%ls",
                 tempDir);
        return kRemoveExitFailed;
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
        removeTempCopy(copy, copyFolder);
        tellUser(kUninstallCaption, MB_OK | MB_ICONERROR,
                 L"Cannot start the removal: the uninstaller could not be started from\n%ls\n(error %lu)", copy,
                 startError);
        return kRemoveExitFailed;
    }
    CloseHandle(pi.hThread);
    CopysEnd end = waitForTheCopy(reader, pi.hProcess);
    CloseHandle(pi.hProcess);
    if (end == kCopyNotStopped) {
        // The reader may still be reading: its handles stay for the process's life.
        tellUser(kUninstallCaption, MB_OK | MB_ICONERROR, kNotFinished, "could not be stopped");
        return kRemoveExitFailed;
    }
    CloseHandle(reader);
    CloseHandle(readEnd);
    switch (end) {
    case kCopyTold:
        *told = true;
        return word.code;
    case kCopyStopped:
        tellUser(kUninstallCaption, MB_OK | MB_ICONERROR, kNotFinished, "was stopped");
        return kRemoveExitFailed;
    default:
        tellText(kUninstallCaption, MB_OK | MB_ICONERROR, "The removal ended without telling whether it succeeded.");
        return kRemoveExitFailed;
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
