// Replaces one entry of the platform table for the life of a scope.
#pragma once

#include "oscalls.h"

// The table as the programs start with it, for tests that restore one entry
// or reach the real call beneath a stand-in.
extern const OsCalls osDefaults;

template <class T>
struct Override {
    T& slot;
    T saved;
    Override(T& s, T replacement) : slot(s), saved(s) { slot = replacement; }
    ~Override() { slot = saved; }
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;
};
