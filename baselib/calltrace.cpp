#include "calltrace.h"

#include "callfailure.h"
#include "installlog.h"
#include "oscalls.h"

#include <stdint.h>
#include <string.h>

namespace {

using namespace callfailure;

OsCalls below; // what the tracing wrappers call
bool tracing;

enum CallIndex {
#define OS_CALL_INDEX(name, function, ...) kCall_##name,
    OS_CALLS(OS_CALL_INDEX)
#undef OS_CALL_INDEX
};

// The functions' names one after the other, each ending in a null: one
// string rather than a pointer each. (The system name of a C-library entry
// is that of its function.) Only the installer traces its calls, so only
// its rows are named; they come first, with the same indexes.
const char kSystemNames[] =
#define OS_CALL_NAME(name, function, ...) #function "\0"
    OS_INSTALLER_CALLS(OS_CALL_NAME)
#undef OS_CALL_NAME
    ;

const char* systemName(int call) {
    const char* name = kSystemNames;
    for (int i = 0; i < call; i++) {
        name += strlen(name) + 1;
    }
    return name;
}

// Errors that answer a question (is it there?) rather than report a failure.
bool isAnswer(DWORD error) {
    // A zero code counts as well, so a failed result with no error code behind it leaves no line.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_ALREADY_EXISTS ||
           error == ERROR_SUCCESS;
}

// One place for what each wrapper does on a failure, so that the wrappers
// stay a few instructions each: the failure's error is the result or the
// last error, which stays as the call left it. Gives back the result.
__attribute__((noinline)) uintptr_t noteFailure(int call, bool errorIsResult, uintptr_t result) {
    DWORD lastError = GetLastError();
    DWORD error = errorIsResult ? (DWORD)result : lastError;
    if (!isAnswer(error)) {
        logCallFailed(systemName(call), error);
    }
    SetLastError(lastError);
    return result;
}

template <auto Slot, int Call, class Kind>
struct Traced;

template <class R, class... A, R (*OsCalls::*Slot)(A...), int Call, class Kind>
struct Traced<Slot, Call, Kind> {
    static R call(A... args) {
        R r = (below.*Slot)(args...);
        if (Kind::failed(r, args...)) {
            return (R)noteFailure(Call, Kind::errorIsResult, (uintptr_t)r);
        }
        return r;
    }
    // Null where the entry is not traced: traceFailedCalls keeps it.
    static constexpr R (*wrapper())(A...) {
        if constexpr (Kind::traced) {
            return call;
        } else {
            return nullptr;
        }
    }
};

// The traced table: a wrapper for each traced entry the installer calls. The
// uninstaller's own rows stay null here, so they are kept.
const OsCalls kWrappers = {
#define OS_CALL_WRAPPER(name, function, ...) Traced<&OsCalls::name, kCall_##name, __VA_ARGS__>::wrapper(),
#define OS_CALL_UNTRACED(name, function, ...) nullptr,
    OS_INSTALLER_CALLS(OS_CALL_WRAPPER) OS_REMOVAL_CALLS(OS_CALL_UNTRACED)
#undef OS_CALL_UNTRACED
#undef OS_CALL_WRAPPER
};

} // namespace

void traceFailedCalls() {
    if (tracing) {
        return;
    }
    below = os;
    os = kWrappers;
#define OS_CALL_KEEP(name, function, ...) \
    if (!kWrappers.name) {                \
        os.name = below.name;             \
    }
    OS_CALLS(OS_CALL_KEEP)
#undef OS_CALL_KEEP
    tracing = true;
}

void stopTracingCalls() {
    if (tracing) {
        // The whole table goes back, so a change made to os while tracing is undone too.
        os = below;
        tracing = false;
    }
}
