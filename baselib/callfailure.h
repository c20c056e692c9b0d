// The kinds of failure that the rows of the platform table (oscalls.h) name
// in their third column. A kind says two things: how the call's failure
// looks, which the log's call tracer (calltrace.cpp) goes by, and the
// failure that the tests' fault injector (tests/support/faults.cpp) gives in
// place of the call, with the last error and errno that the real call sets.
//
//   traced    the tracer writes the call's failures into the log
//   injected  the fault injector counts the call and can make it fail
//   failed(r, args...)   whether result r is a failure
//   errorIsResult        the failure's error code is the result itself (else
//                        it is the last error)
//   fail<R>(real, args...)  the injected failure's result
#pragma once

#include <errno.h>
#include <stddef.h>
#include <stdio.h>

#include <tuple>

#include <windows.h>

namespace callfailure {

inline void refuse(DWORD error, int cError) {
    SetLastError(error);
    errno = cError;
}

// Fails by returning V (FALSE, a null pointer, 0, EOF, -1,
// INVALID_FILE_ATTRIBUTES); the error is the last error. Injected, it
// returns V with last error Error and errno CError.
template <auto V, DWORD Error = ERROR_ACCESS_DENIED, int CError = EACCES>
struct Returns {
    static constexpr bool traced = true;
    static constexpr bool injected = true;
    static constexpr bool errorIsResult = false;
    template <class R, class... A>
    static bool failed(R r, A...) {
        return r == (R)V;
    }
    template <class R, class F, class... A>
    static R fail(F, A...) {
        refuse(Error, CError);
        return (R)V;
    }
};

// FALSE, a null handle or pointer, a count of 0.
template <DWORD Error = ERROR_ACCESS_DENIED, int CError = EACCES>
using Zero = Returns<0, Error, CError>;

// INVALID_HANDLE_VALUE, which is no constant a template can hold.
struct InvalidHandle : Returns<0> {
    template <class... A>
    static bool failed(HANDLE r, A...) {
        return r == INVALID_HANDLE_VALUE;
    }
    template <class R, class F, class... A>
    static R fail(F, A...) {
        refuse(ERROR_ACCESS_DENIED, EACCES);
        return INVALID_HANDLE_VALUE;
    }
};

// A returned error code (an LSTATUS or a Win32 error) other than
// ERROR_SUCCESS; injected, V.
template <LONG V = ERROR_ACCESS_DENIED>
struct Status : Returns<V> {
    static constexpr bool errorIsResult = true;
    template <class R, class... A>
    static bool failed(R r, A...) {
        return r != ERROR_SUCCESS;
    }
};

// A failed HRESULT, which is its own error code, other than the Answers
// (results that answer a question, such as a folder this system has not);
// injected, V.
template <HRESULT V = E_FAIL, HRESULT... Answers>
struct Hresult : Returns<V> {
    static constexpr bool errorIsResult = true;
    template <class... A>
    static bool failed(HRESULT r, A...) {
        return FAILED(r) && ((r != Answers) && ...);
    }
};

// fwrite: fewer items written than asked for. Injected, a full disk: half
// of the items are written, and the count says so.
struct ShortWrite : Returns<0> {
    static bool failed(size_t written, const void*, size_t, size_t count, FILE*) { return written != count; }
    template <class R, class F>
    static R fail(F real, const void* data, size_t size, size_t count, FILE* f) {
        size_t written = real(data, size, count / 2, f);
        refuse(ERROR_DISK_FULL, ENOSPC);
        return written;
    }
};

// Kind K, where the call gives an object through its argument Out (a COM
// interface, an item list, a registry key, a descriptor): injected, that
// stays null.
template <size_t Out, class K>
struct Clears : K {
    template <class R, class F, class... A>
    static R fail(F real, A... args) {
        auto out = std::get<Out>(std::tie(args...));
        if (out) {
            *out = nullptr;
        }
        return K::template fail<R>(real, args...);
    }
};

// Kind K, where the call releases what it was given even when it reports a
// failure: injected, the real call runs and its result is K's failure.
template <class K>
struct Releases : K {
    template <class R, class F, class... A>
    static R fail(F real, A... args) {
        real(args...);
        R r = K::template fail<R>(real, args...);
        refuse(ERROR_WRITE_FAULT, ENOSPC);
        return r;
    }
};

// Kind K, where the call's "failure" is an answer (not there, nothing
// chosen, no more): not traced, but injected.
template <class K>
struct Answer : K {
    static constexpr bool traced = false;
};

// Kind K, where the tests watch the call itself (message boxes, which
// MessageBoxRecorder takes): traced, never injected.
template <class K>
struct Watched : K {
    static constexpr bool injected = false;
};

// Cannot fail (or only releases): neither traced nor injected.
struct Never {
    static constexpr bool traced = false;
    static constexpr bool injected = false;
};

} // namespace callfailure
