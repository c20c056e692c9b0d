#include "memfind.h"

#include <string.h>

// Scans for the needle's first byte and compares the whole needle only where
// that byte occurs: cheap on large binary haystacks such as an executable.
const unsigned char* memFind(const void* needle, int64_t needleLen, const void* haystack, int64_t haystackLen) {
    if (needleLen < 1 || haystackLen < needleLen) {
        return nullptr;
    }
    const unsigned char* first = (const unsigned char*)needle;
    const unsigned char* cur = (const unsigned char*)haystack;
    const unsigned char* last = cur + (haystackLen - needleLen);
    while (cur <= last) {
        const void* hit = memchr(cur, first[0], (size_t)(last - cur) + 1);
        if (!hit) {
            return nullptr;
        }
        const unsigned char* place = (const unsigned char*)hit;
        if (memcmp(place, first, (size_t)needleLen) == 0) {
            return place;
        }
        cur = place + 1;
    }
    return nullptr;
}
