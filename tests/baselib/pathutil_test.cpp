#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "pathutil.h"

TEST(CopyBounded, CopiesAtMostSizeMinusOneAndTerminates) {
    struct Case {
        int size;
        const char* src;
        const char* expected;
    } cases[] = {
        {5, "abcdefg", "abcd"},
        {8, "abcdefg", "abcdefg"},
        {100, "abc", "abc"},
        {2, "abc", "a"},
        {1, "abc", ""},
    };
    for (const Case& c : cases) {
        char dst[16];
        memset(dst, '#', sizeof dst);
        copyBounded(dst, c.src, c.size);
        EXPECT_STREQ(dst, c.expected) << "size " << c.size;
        // nothing beyond size bytes is written
        for (int i = c.size; i < (int)sizeof dst; i++) {
            EXPECT_EQ(dst[i], '#') << "size " << c.size << " byte " << i;
        }
    }
}

TEST(CopyBounded, SizeZeroOrNegativeLeavesDestinationAlone) {
    for (int size : {0, -1, -100}) {
        char dst[8] = "keep";
        copyBounded(dst, "abcdefg", size);
        EXPECT_STREQ(dst, "keep");
    }
}

TEST(CopyBounded, ReadsSourceOnlyUpToItsTerminator) {
    // The source is a 3-byte array with nothing after it; a read past the
    // terminator would show up under the address sanitizer of the native build.
    static const char src[3] = {'a', 'b', '\0'};
    char dst[64];
    copyBounded(dst, src, sizeof dst);
    EXPECT_STREQ(dst, "ab");
}

TEST(IsUncRoot, NetworkRootsOnly) {
    struct Case {
        const char* path;
        bool expected;
    } cases[] = {
        {"\\\\server", true},
        {"\\\\server\\", true},
        {"\\\\server\\share", false},
        {"\\\\server\\share\\", false},
        {"C:\\", false},
        {"C:", false},
        {"\\", false},
        {"\\single", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isUncRoot(c.path), c.expected) << c.path;
    }
}

// The 8-bit texts and the wide ones go through one body; each case is run as
// both.
static std::wstring widened(const char* text) {
    return std::wstring(text, text + strlen(text));
}

TEST(StripTrailingBackslashes, CutsEveryTrailingBackslashAndNothingElse) {
    struct Case {
        const char* folder;
        const char* expected;
    } cases[] = {
        {"C:\\app\\ovdemo", "C:\\app\\ovdemo"},
        {"C:\\app\\ovdemo\\", "C:\\app\\ovdemo"},
        {"C:\\app\\ovdemo\\\\\\", "C:\\app\\ovdemo"},
        {"C:\\", "C:"}, // a drive root keeps its drive
        {"C:", "C:"},
        {"\\\\server\\share\\", "\\\\server\\share"},
        {"\\\\", ""},
        {"\\", ""},
        {"", ""},
        {"C:\\a\\\\b", "C:\\a\\\\b"}, // inner backslashes stay
        {"C:/app/", "C:/app/"},        // a slash is an ordinary character
    };
    for (const Case& c : cases) {
        char narrow[64];
        copyBounded(narrow, c.folder, sizeof narrow);
        stripTrailingBackslashes(narrow);
        EXPECT_STREQ(narrow, c.expected) << c.folder;

        std::wstring wide = widened(c.folder);
        stripTrailingBackslashes(&wide[0]);
        EXPECT_EQ(std::wstring(wide.c_str()), widened(c.expected)) << c.folder;
    }
}

TEST(IsDriveRoot, AStrippedDriveRootOnly) {
    struct Case {
        const char* folder;
        bool expected;
    } cases[] = {
        {"C:", true},
        {"z:", true},
        {"C:\\", false}, // only once stripped
        {"C:\\app", false},
        {"C", false},
        {"CC:", false},
        {":", false},
        {"\\\\server", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isDriveRoot(c.folder), c.expected) << c.folder;
        EXPECT_EQ(isDriveRoot(widened(c.folder).c_str()), c.expected) << c.folder;
    }
}

TEST(HasWildcard, StarOrQuestionMark) {
    EXPECT_EQ(hasWildcard("C:\\a*b"), 1);
    EXPECT_EQ(hasWildcard("C:\\a?b"), 1);
    EXPECT_EQ(hasWildcard("C:\\plain\\path"), 0);
    EXPECT_EQ(hasWildcard(""), 0);
}
