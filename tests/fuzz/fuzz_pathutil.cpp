// copyBounded with any size and source, the destination framed by guard bytes
// inside one heap block; isUncRoot, hasWildcard, stripTrailingBackslashes and
// isDriveRoot (8-bit and wide) against small references.
// Every text sits in a block of exactly its size, terminator included, so that
// a read past the terminator stops the run.
#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <memory>
#include <string>

#include "fuzzcheck.h"
#include "pathutil.h"

static const size_t kGuard = 16;
static const unsigned char kGuardByte = 0xA5;
static const int kMaxSize = 300;

static bool refIsUncRoot(const std::string& p) {
    if (p.compare(0, 2, "\\\\") != 0) {
        return false;
    }
    size_t sep = p.find('\\', 2);
    return sep == std::string::npos || sep == p.size() - 1;
}

static std::string refStripped(std::string p) {
    while (!p.empty() && p.back() == '\\') {
        p.pop_back();
    }
    return p;
}

static bool refIsDriveRoot(const std::string& p) {
    return p.size() == 2 && p[1] == ':';
}

// The text in a wide block of exactly its size; bytes widen one to one.
static std::unique_ptr<wchar_t[]> exactWideText(const std::string& t) {
    std::unique_ptr<wchar_t[]> text(new wchar_t[t.size() + 1]);
    for (size_t i = 0; i <= t.size(); i++) {
        text[i] = (wchar_t)(unsigned char)t.c_str()[i];
    }
    return text;
}

static std::unique_ptr<char[]> exactText(const std::string& t) {
    std::unique_ptr<char[]> text(new char[t.size() + 1]);
    memcpy(text.get(), t.c_str(), t.size() + 1);
    return text;
}

static void checkCopyBounded(int size, const std::string& src) {
    size_t room = size > 0 ? (size_t)size : 0;
    size_t total = kGuard + room + kGuard;
    std::unique_ptr<unsigned char[]> block(new unsigned char[total]);
    memset(block.get(), kGuardByte, total);
    char* dst = (char*)block.get() + kGuard;
    std::unique_ptr<char[]> source = exactText(src);

    copyBounded(dst, source.get(), size);

    for (size_t i = 0; i < kGuard; i++) {
        FUZZ_CHECK(block[i] == kGuardByte, "size %d: byte written %zu before the destination", size, kGuard - i);
        FUZZ_CHECK(block[kGuard + room + i] == kGuardByte, "size %d: byte written %zu past the destination", size,
                   i);
    }
    if (size <= 0) {
        return;
    }
    size_t n = std::min(src.size(), (size_t)size - 1);
    FUZZ_CHECK(memcmp(dst, src.data(), n) == 0, "size %d: copied text differs from the source", size);
    FUZZ_CHECK(dst[n] == '\0', "size %d, source of %zu: no terminator after %zu characters", size, src.size(), n);
}

// The first two bytes give copyBounded's size (-20 to 279); the rest, up to a
// zero byte, is the text for every helper.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    int bound = (int)((data[0] | (data[1] << 8)) % (kMaxSize)) - 20;
    size_t len = 2;
    while (len < size && data[len] != 0) {
        len++;
    }
    std::string text((const char*)data + 2, len - 2);

    checkCopyBounded(bound, text);

    std::unique_ptr<char[]> path = exactText(text);
    FUZZ_CHECK(isUncRoot(path.get()) == refIsUncRoot(text), "isUncRoot(\"%s\")", text.c_str());
    int wild = text.find_first_of("*?") != std::string::npos ? 1 : 0;
    FUZZ_CHECK(hasWildcard(path.get()) == wild, "hasWildcard(\"%s\")", text.c_str());

    bool root = refIsDriveRoot(text);
    FUZZ_CHECK(isDriveRoot(path.get()) == root, "isDriveRoot(\"%s\")", text.c_str());
    std::string stripped = refStripped(text);
    stripTrailingBackslashes(path.get());
    FUZZ_CHECK(stripped == path.get(), "stripTrailingBackslashes(\"%s\")", text.c_str());

    std::unique_ptr<wchar_t[]> wide = exactWideText(text);
    FUZZ_CHECK(isDriveRoot(wide.get()) == root, "isDriveRoot(L\"%s\")", text.c_str());
    stripTrailingBackslashes(wide.get());
    std::unique_ptr<wchar_t[]> expected = exactWideText(stripped);
    FUZZ_CHECK(wcscmp(wide.get(), expected.get()) == 0, "stripTrailingBackslashes(L\"%s\")", text.c_str());
    return 0;
}
