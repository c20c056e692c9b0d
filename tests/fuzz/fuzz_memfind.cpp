// memFind against a plain search that tries every place. Needle and haystack
// each fill a heap block of exactly their size, so that any read beyond them
// stops the run.
#include <stdint.h>
#include <string.h>

#include <memory>

#include "fuzzcheck.h"
#include "memfind.h"

static long naiveFind(const unsigned char* needle, size_t needleLen, const unsigned char* hay, size_t hayLen) {
    for (size_t i = 0; i + needleLen <= hayLen; i++) {
        size_t k = 0;
        while (k < needleLen && hay[i + k] == needle[k]) {
            k++;
        }
        if (k == needleLen) {
            return (long)i;
        }
    }
    return -1;
}

// The first byte gives the needle's length (1 to 64, cut to what is left);
// the needle follows, and the rest of the input is the haystack. Short
// needles over a small alphabet make partial matches common.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    size_t needleLen = (size_t)(data[0] % 64) + 1;
    if (needleLen > size - 1) {
        needleLen = size - 1;
    }
    size_t hayLen = size - 1 - needleLen;

    std::unique_ptr<unsigned char[]> needle(new unsigned char[needleLen]);
    memcpy(needle.get(), data + 1, needleLen);
    std::unique_ptr<unsigned char[]> hay(new unsigned char[hayLen]);
    memcpy(hay.get(), data + 1 + needleLen, hayLen);

    const unsigned char* hit = memFind(needle.get(), (int64_t)needleLen, hay.get(), (int64_t)hayLen);
    long got = hit ? (long)(hit - hay.get()) : -1;
    long want = naiveFind(needle.get(), needleLen, hay.get(), hayLen);
    FUZZ_CHECK(got == want, "needle of %zu bytes in %zu bytes: found at %ld, expected %ld", needleLen, hayLen, got, want);
    return 0;
}
