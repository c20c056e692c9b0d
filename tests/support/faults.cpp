#include "faults.h"

#include <string.h>

#include "callfailure.h"
#include "faultylink.h"

namespace {

using namespace callfailure;

FaultInjector* active;

// What the table held when the injector came: the counted stand-ins call it.
OsCalls below;

enum CallIndex {
#define OS_CALL_INDEX(name, function, ...) kCall_##name,
    OS_CALLS(OS_CALL_INDEX)
#undef OS_CALL_INDEX
};

// The entries' names, by which a test tells the calls apart.
const char* const kEntryNames[] = {
#define OS_CALL_ENTRY_NAME(name, function, ...) #name,
    OS_CALLS(OS_CALL_ENTRY_NAME)
#undef OS_CALL_ENTRY_NAME
};

// The system names that the log gives the calls.
const char* const kSystemNames[] = {
#define OS_CALL_SYSTEM_NAME(name, function, ...) #function,
    OS_CALLS(OS_CALL_SYSTEM_NAME)
#undef OS_CALL_SYSTEM_NAME
};

// A counted stand-in: the chosen call does nothing and gives its row's
// failure.
template <auto Slot, int Call, class Kind>
struct Counted;

template <class R, class... A, R (*OsCalls::*Slot)(A...), int Call, class Kind>
struct Counted<Slot, Call, Kind> {
    static R call(A... args) {
        if (faultNow(kEntryNames[Call])) {
            return Kind::template fail<R>(below.*Slot, args...);
        }
        return (below.*Slot)(args...);
    }
    // Null where the entry is not injected: the injector keeps it.
    static constexpr R (*wrapper())(A...) {
        if constexpr (Kind::injected) {
            return call;
        } else {
            return nullptr;
        }
    }
};

const OsCalls kWrappers = {
#define OS_CALL_WRAPPER(name, function, ...) Counted<&OsCalls::name, kCall_##name, __VA_ARGS__>::wrapper(),
    OS_CALLS(OS_CALL_WRAPPER)
#undef OS_CALL_WRAPPER
};

// The shell link object comes wrapped, so that its methods count as calls.
HRESULT WINAPI createWrapped(REFCLSID cls, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* out) {
    HRESULT hr = active->saved.coCreateInstance(cls, outer, context, iid, out);
    if (SUCCEEDED(hr) && *out && IsEqualCLSID(cls, CLSID_ShellLink) && IsEqualIID(iid, IID_IShellLinkA)) {
        *out = wrapShellLink((IShellLinkA*)*out);
    }
    return hr;
}

} // namespace

bool faultNow(const char* name) {
    if (!active) {
        return false;
    }
    FaultInjector& f = *active;
    f.calls++;
    f.names.push_back(name);
    bool fails = f.failAt > 0 && (f.calls == f.failAt || (f.failLater && f.calls > f.failAt));
    if (fails) {
        f.failed++;
    }
    return fails;
}

FaultInjector::FaultInjector() : saved(os) {
    active = this;
    below = os;
    below.coCreateInstance = createWrapped;
    os = kWrappers;
#define OS_CALL_KEEP(name, function, ...) \
    if (!kWrappers.name) {                \
        os.name = saved.name;             \
    }
    OS_CALLS(OS_CALL_KEEP)
#undef OS_CALL_KEEP
}

FaultInjector::~FaultInjector() {
    os = saved;
    active = nullptr;
}

void FaultInjector::failCall(int n, bool andEveryLater) {
    failAt = n;
    failLater = andEveryLater;
}

std::string FaultInjector::nameOf(int n) const {
    return n >= 1 && n <= (int)names.size() ? names[n - 1] : "";
}

const char* tracedCallName(const char* entry) {
    for (size_t i = 0; i < sizeof kEntryNames / sizeof kEntryNames[0]; i++) {
        if (strcmp(kEntryNames[i], entry) == 0) {
            return kSystemNames[i];
        }
    }
    return nullptr;
}
