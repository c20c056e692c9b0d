// Makes the Nth call through the platform table fail, the way a system-call
// test driver does. While a FaultInjector lives, every entry of os that can
// fail is a counting stand-in for what the entry held before; the call chosen
// to fail does nothing and returns the failure that its row of the table
// names (baselib/callfailure.h: a null handle, FALSE, an HRESULT, a registry
// status, a short write), with the last error or errno that the real call
// sets. The shell link objects that coCreateInstance hands out are wrapped
// too, so that their methods count and fail like entries.
#pragma once

#include <string>
#include <vector>

#include "oscalls.h"

struct FaultInjector {
    FaultInjector();  // wraps the table as it is now
    ~FaultInjector(); // and puts it back
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    // Call n (counted from 1) fails; with andEveryLater, every call after it
    // too. 0: none fails.
    void failCall(int n, bool andEveryLater = false);

    int calls = 0;                  // calls counted so far
    int failed = 0;                 // of them, made to fail
    std::vector<const char*> names; // the calls so far, in order

    // The name of call n (from 1), or "" when there was none.
    std::string nameOf(int n) const;

    int failAt = 0;
    bool failLater = false;
    OsCalls saved;
};

// Counts one call named name for the injector that is active; true when the
// call is to fail. False, and nothing counted, when no injector is active.
bool faultNow(const char* name);

// The system name under which the log names the call of table entry entry
// (its field name in OsCalls), or null when the name is not an entry.
const char* tracedCallName(const char* entry);
