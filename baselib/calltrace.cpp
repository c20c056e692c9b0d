#include "calltrace.h"

#include "callfailure.h"
#include "installlog.h"
#include "oscalls.h"

namespace {

using namespace callfailure;

OsCalls below; // what the tracing wrappers call
bool tracing;

enum CallIndex {
#define OS_CALL_INDEX(name, function, ...) kCall_##name,
    OS_CALLS(OS_CALL_INDEX)
#undef OS_CALL_INDEX
};

// The system name of a C-library entry is that of its function.
const char* const kSystemNames[] = {
#define OS_CALL_NAME(name, function, ...) #function,
    OS_CALLS(OS_CALL_NAME)
#undef OS_CALL_NAME
};

// Errors that answer a question (is it there?) rather than report a failure.
bool isAnswer(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_ALREADY_EXISTS ||
           error == ERROR_SUCCESS;
}

// One place for what each wrapper does on a failure, so that the wrappers
// stay a few instructions each.
__attribute__((noinline)) void noteFailure(int call, DWORD error, DWORD lastError) {
    if (!isAnswer(error)) {
        logCallFailed(kSystemNames[call], error);
    }
    SetLastError(lastError);
}

template <auto Slot, int Call, class Kind>
struct Traced;

template <class R, class... A, R (*OsCalls::*Slot)(A...), int Call, class Kind>
struct Traced<Slot, Call, Kind> {
    static R call(A... args) {
        R r = (below.*Slot)(args...);
        DWORD lastError = GetLastError();
        if (Kind::failed(r, args...)) {
            noteFailure(Call, Kind::error(r, lastError), lastError);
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

// The traced table: a wrapper for each traced entry.
const OsCalls kWrappers = {
#define OS_CALL_WRAPPER(name, function, ...) Traced<&OsCalls::name, kCall_##name, __VA_ARGS__>::wrapper(),
    OS_CALLS(OS_CALL_WRAPPER)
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
        os = below;
        tracing = false;
    }
}
