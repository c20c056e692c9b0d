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

// Code page 932's lead bytes. Many of its two-byte letters end in 0x5C, the
// backslash: ソ is 83 5C, 表 95 5C, 能 94 5C, 十 8F 5C; ポ is 83 7C ('|').
static LeadBytes codePage932() {
    LeadBytes table = {};
    for (int b = 0x81; b <= 0x9F; b++) {
        table.lead[b] = 1;
    }
    for (int b = 0xE0; b <= 0xFC; b++) {
        table.lead[b] = 1;
    }
    return table;
}

TEST(PathHelpersInCodePage932, TwoByteLettersEndingInBackslashAreWholeLetters) {
    const LeadBytes cp932 = codePage932();
    struct Case {
        const char* text;
        int first;      // the first separating backslash, -1 for none
        int last;       // the last one
        bool endsInSeparator;
        const char* stripped;
    } cases[] = {
        {"C:\\\x83\x5C", 2, 2, false, "C:\\\x83\x5C"},                          // C:\ソ
        {"C:\\\x83\x5C\\", 2, 5, true, "C:\\\x83\x5C"},                         // C:\ソ\ .
        {"C:\\\x83\x5C\x83\x74\x83\x67\\\x95\x5C", 2, 9, false,                 // C:\ソフト\表
         "C:\\\x83\x5C\x83\x74\x83\x67\\\x95\x5C"},
        {"\x94\x5C\x97\xCD\\\x8F\x5C\\\\", 4, 8, true, "\x94\x5C\x97\xCD\\\x8F\x5C"}, // 能力\十\\ .
        {"\x95\x5C", -1, -1, false, "\x95\x5C"},                                 // 表 alone
        {"ab\\\x83", 2, 2, false, "ab\\\x83"},                                   // a lead byte cut off at the end
        {"\\\x83\\", 0, 0, false, "\\\x83\\"},                                   // ... here taking the backslash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        const char* first = findBackslash(c.text, cp932);
        const char* last = lastBackslash(c.text, cp932);
        EXPECT_EQ(first ? first - c.text : -1, c.first);
        EXPECT_EQ(last ? last - c.text : -1, c.last);
        EXPECT_EQ(endsWithBackslash(c.text, cp932), c.endsInSeparator);
        char folder[64];
        copyBounded(folder, c.text, sizeof folder);
        stripTrailingBackslashes(folder, cp932);
        EXPECT_STREQ(folder, c.stripped);
    }
}

TEST(PathHelpersInCodePage932, NextLetterNeverStepsOverTheTerminator) {
    const LeadBytes cp932 = codePage932();
    const char text[] = "\x83\x5C" "a\x83";
    EXPECT_EQ(nextLetter(text, cp932), text + 2);
    EXPECT_EQ(nextLetter(text + 2, cp932), text + 3);
    EXPECT_EQ(nextLetter(text + 3, cp932), text + 4); // the lone lead byte, then the terminator
    EXPECT_EQ(*nextLetter(text + 3, cp932), '\0');
}

TEST(PathHelpersInCodePage932, NetworkRootWithATwoByteServerName) {
    const LeadBytes cp932 = codePage932();
    EXPECT_TRUE(isUncRoot("\\\\\x95\x5C" "x", cp932));         // \\表x
    EXPECT_TRUE(isUncRoot("\\\\\x95\x5C" "x\\", cp932));
    EXPECT_FALSE(isUncRoot("\\\\\x95\x5C" "x\\share", cp932));
    // Taken byte by byte, the 5C inside 表 would end the server name.
    EXPECT_FALSE(isUncRoot("\\\\\x95\x5C" "x", LeadBytes{}));
}
