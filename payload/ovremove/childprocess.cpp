#include "childprocess.h"

#include <string.h>

#include "oscalls.h"

bool pipeToChild(HANDLE* readEnd, HANDLE* writeEnd, PipeEnd childEnd) {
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

bool startWithHandles(const wchar_t* program, wchar_t* command, HANDLE* inherit, int count, DWORD flags,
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
