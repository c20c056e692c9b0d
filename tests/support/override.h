// Replaces one entry of the platform table for the life of a scope.
#pragma once

template <class T>
struct Override {
    T& slot;
    T saved;
    Override(T& s, T replacement) : slot(s), saved(s) { slot = replacement; }
    ~Override() { slot = saved; }
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;
};
