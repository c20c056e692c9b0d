/*
 * Checks how a version number is read out of raw program bytes and how a viewer is recognised as
 * the product's own. Hand-made byte strings go to readVersionText, installTool.readVersionStamp or
 * holdsProductStamp, and the results are compared with fixed expectations. These pin down the
 * stamp format: a marker, then comma-separated pairs, up to a zero byte or the end of the bytes.
 * Where no version can be read, the answer is the text 1.00.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>

#include "installtool.h"
#include "payload.h"
#include "versionstamp.h"

using namespace std::string_literals;

// Put together at run time: this executable carries the viewer, whose stamp
// must stay the only marker in the image (the build checks that).
static const std::string marker = std::string("$") + "version:";

// Reads the version from bytes that fill a heap block of exactly their size,
// so that a read past the end shows up under the native address sanitizer.
static std::string versionOf(const std::string& bytes) {
    std::unique_ptr<unsigned char[]> block(new unsigned char[bytes.size()]);
    memcpy(block.get(), bytes.data(), bytes.size());
    char out[kVersionTextSize];
    // Filling with '#' first makes a missing terminator visible: a zero left on the stack could
    // otherwise pass for one written by readVersionText.
    memset(out, '#', sizeof out);
    readVersionText(block.get(), (int)bytes.size(), out);
    EXPECT_NE(memchr(out, '\0', sizeof out), nullptr) << "version text not terminated";
    return std::string(out);
}

// A zero byte ends the search but the closing $ does not, so "name=x$ vernum=4.2," still gives
// 4.2. A value counts only if a comma follows it within the block: "vernum=4.2$" falls back to
// 1.00, while "vernum=4.2$x," yields 4.2$x.
TEST(VersionStamp, ReadsVernumFromTheFirstBlock) {
    const std::string m = marker;
    // The longest accepted value is 90 characters; at 91 the whole value is dropped for 1.00
    // instead of being cut.
    const std::string v90(90, '7');
    const std::string v91(91, '7');
    // The s suffix keeps zero bytes inside a literal, which would otherwise end at the first one.
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"typical block among binary bytes", "MZ\0\0\x90"s + m + "vernum=2.4.1,name=x,fix=1$\0tail"s, "2.4.1"},
        {"block at the very start", m + "vernum=3,name=x$\0"s, "3"},
        {"no marker", "vernum=2.0,name=x$\0"s, "1.00"},
        {"marker in capitals only", "$VERSION:vernum=2.0,name=x$\0"s, "1.00"},
        {"marker cut short by the end", "xxxxvernum=2.0,"s + m.substr(0, 8), "1.00"},
        {"marker filling the last bytes, vernum before it", "vernum=2.0,"s + m, "1.00"},
        {"no vernum pair", m + "name=x,fix=3$\0"s, "1.00"},
        {"vernum after the closing $", m + "name=x$ vernum=4.2,\0"s, "4.2"},
        {"vernum only after the zero byte", m + "name=x$\0vernum=4.2,\0"s, "1.00"},
        {"vernum as the last pair", m + "name=x,vernum=4.2$\0"s, "1.00"},
        {"comma only after the zero byte", m + "vernum=4.2$\0,"s, "1.00"},
        {"value runs past the closing $", m + "vernum=4.2$x,\0"s, "4.2$x"},
        {"value of 90 characters", m + "vernum=" + v90 + ",\0"s, v90},
        {"value of 91 characters", m + "vernum=" + v91 + ",\0"s, "1.00"},
        {"empty value", m + "vernum=,name=x$\0"s, ""},
        {"two blocks", m + "vernum=1.1,$\0"s + m + "vernum=2.2,$\0"s, "1.1"},
        {"block to the end without a zero, no comma", "MZ"s + m + "name=x,vernum=5.5", "1.00"},
        {"block to the end without a zero, with comma", "MZ"s + m + "vernum=5.5,", "5.5"},
        {"block to the end ending in vernum=", "MZ"s + m + "vernum=", "1.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(versionOf(c.bytes), c.expected) << c.what;
    }
}

TEST(VersionStamp, CarriedViewerIsStamped158) {
    int size = 0;
    const unsigned char* bytes = viewerPayload(&size);
    EXPECT_STREQ(installTool.readVersionStamp(bytes, size), "1.5.8");
}

// Both calls hand back the address of versionText, so a caller that wants to keep the first
// version must copy it before the second call replaces 9.9 with 1.00.
TEST(VersionStamp, ToolReturnsItsOwnFieldRewrittenOnEveryCall) {
    const std::string stamped = marker + "vernum=9.9,$\0"s;
    const std::string plain = "no stamp here";
    const char* first = installTool.readVersionStamp((const unsigned char*)stamped.data(), (int)stamped.size());
    EXPECT_EQ(first, installTool.versionText);
    EXPECT_STREQ(installTool.versionText, "9.9");
    const char* second = installTool.readVersionStamp((const unsigned char*)plain.data(), (int)plain.size());
    EXPECT_EQ(second, installTool.versionText);
    EXPECT_STREQ(installTool.versionText, "1.00");
}

// The uninstaller deletes a viewer only when it is ours: the stamp block with
// the viewer's own name and title as whole items.
TEST(VersionStamp, KnowsTheProductsOwnStampBlock) {
    const std::string m = marker;
    // Unlike the version reader, this search goes on to later blocks. A pair must match from start
    // to end, so name=oviewer and xname=oview both fail; order is free, and the last pair may end
    // at $ or at the end of the bytes without a comma.
    struct Case {
        const char* what;
        std::string bytes;
        bool ours;
    } cases[] = {
        {"our block among binary bytes", "MZ\0\x90"s + m + "vernum=1.5.8,name=oview,title=Orvel View,fix=3$\0"s, true},
        {"pairs in another order, block at the end", m + "title=Orvel View,vernum=2,name=oview", true},
        {"a second block is ours", m + "vernum=1,name=other$\0"s + m + "name=oview,title=Orvel View$", true},
        {"no marker", "MZ name=oview,title=Orvel View,"s, false},
        {"another program's block", m + "vernum=1.5.8,name=oviewer,title=Orvel View$", false},
        {"name as part of another value", m + "vernum=1,xname=oview,title=Orvel View Pro$", false},
        {"pairs past the block's end", m + "vernum=1$\0name=oview,title=Orvel View,"s, false},
        {"an empty file", "", false},
        {"the marker alone at the end", m, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<unsigned char[]> block(new unsigned char[c.bytes.size() + 1]);
        memcpy(block.get(), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(holdsProductStamp(block.get(), (int64_t)c.bytes.size()), c.ours) << c.what;
    }
}
