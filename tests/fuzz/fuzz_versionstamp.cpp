// readVersionText on any bytes. The bytes fill a heap block of exactly their
// size, so that a search running past the carried file's end stops the run;
// the version text lands in a block of exactly its size as well. The result
// must be "1.00" or the vernum value as a small reference reads it.
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>

#include "fuzzcheck.h"
#include "versionstamp.h"

// Size of the tool's version text, terminator included.
static const size_t kVersionTextBytes = 100;
static const size_t kLongestVersion = 90;

// Spelled in two pieces, like everywhere outside the carried viewer.
static const std::string marker = std::string("$") + "version:";

static std::string referenceVersion(const std::string& bytes) {
    size_t at = bytes.find(marker);
    if (at == std::string::npos) {
        return "1.00";
    }
    // The block's text ends at its first zero byte or at the file's end.
    size_t zero = bytes.find('\0', at);
    std::string text = bytes.substr(at, zero == std::string::npos ? std::string::npos : zero - at);
    size_t key = text.find("vernum=");
    if (key == std::string::npos) {
        return "1.00";
    }
    size_t value = key + 7;
    size_t comma = text.find(',', value);
    if (comma == std::string::npos || comma - value > kLongestVersion) {
        return "1.00";
    }
    return text.substr(value, comma - value);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    memcpy(bytes.get(), data, size);
    std::unique_ptr<char[]> out(new char[kVersionTextBytes]);
    memset(out.get(), '#', kVersionTextBytes);

    readVersionText(bytes.get(), (int)size, out.get());

    const char* end = (const char*)memchr(out.get(), '\0', kVersionTextBytes);
    FUZZ_CHECK(end != nullptr, "version text not terminated");
    std::string got(out.get(), (size_t)(end - out.get()));
    std::string want = referenceVersion(std::string((const char*)data, size));
    FUZZ_CHECK(got == want, "version text \"%s\", expected \"%s\"", got.c_str(), want.c_str());
    return 0;
}
