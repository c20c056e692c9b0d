#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>

#include "memfind.h"

// The haystack sits in a heap block of exactly its size, so that a read past
// its end shows up under the address sanitizer of the native build.
static long findOffset(const std::string& needle, const std::string& haystack) {
    std::unique_ptr<unsigned char[]> hay(new unsigned char[haystack.size() + (haystack.empty() ? 1 : 0)]);
    memcpy(hay.get(), haystack.data(), haystack.size());
    const unsigned char* hit = memFind(needle.data(), (int64_t)needle.size(), hay.get(), (int64_t)haystack.size());
    return hit ? (long)(hit - hay.get()) : -1;
}

TEST(MemFind, FindsTheFirstPlaceOrNothing) {
    using namespace std::string_literals;
    struct Case {
        std::string needle;
        std::string haystack;
        long expected;
    } cases[] = {
        {"abc", "abcxyz", 0},             // at the start
        {"xyz", "abcxyz", 3},             // filling the last bytes exactly
        {"abcxyz", "abcxyz", 0},          // needle as long as the haystack
        {"xyz", "abcxy", -1},             // begins before the end but does not fit
        {"abcd", "abc", -1},              // haystack shorter than the needle
        {"a", "", -1},                    // empty haystack
        {"c", "abc", 2},                  // one-byte needle on the last byte
        {"aab", "aaaab", 2},              // first byte repeats before the match
        {"ab", "abxab", 0},               // two matches: the first one
        {"abc", "abdabc", 3},             // near miss, then the match
        {"ABC", "abcabc", -1},            // no case folding
        {"\0b"s, "a\0\0b"s, 2},           // zero bytes are ordinary bytes
        {"\0"s, "ab\0"s, 2},              // a zero byte as the whole needle
        {"b\0c"s, "b\0\0b\0c"s, 3},       // a zero inside the needle
        {"\xff\x80"s, "\x7f\xff\x80"s, 1},  // high bytes compare as unsigned
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findOffset(c.needle, c.haystack), c.expected)
            << "needle of " << c.needle.size() << " bytes in " << c.haystack.size() << " bytes";
    }
}
