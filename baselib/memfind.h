// Byte search of the base library. No system calls.
#pragma once

#include <stdint.h>

// The first place in haystack at which all needleLen bytes of needle occur,
// or null. needleLen is at least 1.
const unsigned char* memFind(const void* needle, int64_t needleLen, const void* haystack, int64_t haystackLen);
