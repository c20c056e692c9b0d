// The viewer's line splitting, text or hex decision, shown-line formatting,
// line index and command line, without a window.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "cmdline.h"
#include "lineindex.h"
#include "viewtext.h"

using namespace std::string_literals;

// The pointer goes into the string itself. A temporary passed here lives until the end of the full
// expression, long enough for the call it is written in but not for a pointer kept beyond it.
static const unsigned char* bytesOf(const std::string& s) {
    return (const unsigned char*)s.data();
}

TEST(ViewText, BinaryWhenTheFirst64KiBHoldAZeroByte) {
    std::string text(100000, 'a');
    std::string zeroFirst = text;
    zeroFirst[0] = '\0';
    std::string zeroLastProbed = text;
    // Offset 65535 is the last byte looked at and 65536 the first one ignored, so the two strings
    // differ only in the side of the limit their zero is on.
    zeroLastProbed[65535] = '\0';
    std::string zeroBeyond = text;
    zeroBeyond[65536] = '\0';
    EXPECT_FALSE(looksBinary(bytesOf(text), (int64_t)text.size()));
    EXPECT_FALSE(looksBinary(bytesOf(text), 0)) << "empty file";
    EXPECT_TRUE(looksBinary(bytesOf(zeroFirst), (int64_t)zeroFirst.size()));
    EXPECT_TRUE(looksBinary(bytesOf(zeroLastProbed), (int64_t)zeroLastProbed.size()));
    EXPECT_FALSE(looksBinary(bytesOf(zeroBeyond), (int64_t)zeroBeyond.size()));
    // The s suffix keeps the zero inside the string; a plain literal would end at it.
    EXPECT_TRUE(looksBinary(bytesOf("ab\0"s), 3)) << "short file ending in zero";
    EXPECT_TRUE(looksBinary(bytesOf("\xFF\xFEh\0i\0"s), 6)) << "UTF-16 text is shown as bytes";
}

TEST(ViewText, LineLengthSplitsAtLineBreaksAndAtTheLongestLine) {
    // The length counts the line break, but the limit does not: a line of max bytes with CR LF
    // gives max + 2. A result of 0 on bytes that are not the end means that more are needed. An
    // unbroken run is cut at max once max + 2 bytes are there or the file ends, so callers must
    // offer at least that many to get on.
    const int max = kMaxLineBytes;
    struct Case {
        const char* what;
        std::string bytes;
        bool atEnd;
        int64_t expected;
    } cases[] = {
        {"nothing", "", true, 0},
        {"LF line", "abc\ndef", false, 4},
        {"CRLF line", "abc\r\ndef", false, 5},
        {"empty line", "\nabc", false, 1},
        {"lone CR is not a break", "a\rb\nc", false, 4},
        {"unfinished line, more may follow", "abc", false, 0},
        {"last line without a break", "abc", true, 3},
        {"longest line with LF", std::string(max, 'a') + "\nb", false, max + 1},
        {"longest line with CRLF", std::string(max, 'a') + "\r\nb", false, max + 2},
        {"one byte too long", std::string(max + 1, 'a') + "\n", false, max},
        {"long run, more may follow", std::string(max + 2, 'a'), false, max},
        {"long run at the end", std::string(max + 1, 'a'), true, max},
        {"just too short to settle", std::string(max + 1, 'a'), false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lineLength(bytesOf(c.bytes), (int64_t)c.bytes.size(), c.atEnd), c.expected) << c.what;
    }
}

TEST(ViewText, TextLineIsShownWithoutBreakTabsExpanded) {
    // Tabs go to the next multiple of eight columns: after "a" that takes seven blanks, after
    // "1234567" one, and after "12345678" eight. Control characters become dots, while bytes from
    // 0x80 up, such as 0xE9, stay as they are.
    struct Case {
        std::string line;
        std::string expected;
    } cases[] = {
        {"plain\n", "plain"},
        {"dos\r\n", "dos"},
        {"last", "last"},
        {"a\tb", "a       b"},
        {"\tx", "        x"},
        {"1234567\tx", "1234567 x"},
        {"12345678\tx", "12345678        x"},
        {"bell\x07 del\x7f", "bell. del."},
        {"caf\xE9\n", "caf\xE9"},
        {"\n", ""},
    };
    char out[kShownLineSize];
    for (const Case& c : cases) {
        int n = formatTextLine(bytesOf(c.line), (int64_t)c.line.size(), out, sizeof out);
        EXPECT_EQ(std::string(out, n), c.expected) << c.line;
        // The returned length leaves out the terminating zero, which must still be there.
        EXPECT_EQ(out[n], '\0');
    }
    // The worst case for the buffer: each tab grows to eight blanks, and the result fills all of
    // out but the byte for the terminating zero.
    std::string tabs(kMaxLineBytes, '\t');
    EXPECT_EQ(formatTextLine(bytesOf(tabs), (int64_t)tabs.size(), out, sizeof out), kShownLineSize - 1)
        << "the longest line of tabs fits";
    char small[4];
    EXPECT_EQ(formatTextLine(bytesOf("abcdef"s), 6, small, sizeof small), 3);
    EXPECT_STREQ(small, "abc");
    // A tab may be cut halfway: three of its eight blanks fit and the "b" is lost, but the text
    // still ends in a zero.
    EXPECT_EQ(formatTextLine(bytesOf("\tb"s), 2, small, sizeof small), 3);
    EXPECT_STREQ(small, "   ");
}

TEST(ViewText, HexLineShowsOffsetBytesAndText) {
    std::string bytes;
    for (int i = 0; i < 16; i++) {
        // Steps of 5 from 0x3A to 0x85 pass the end of ASCII, so the last two bytes, 0x80 and
        // 0x85, must appear as dots in the text column.
        bytes += (char)(0x3A + i * 5);
    }
    char out[kHexLineSize];
    int n = formatHexLine(0x1230, bytesOf(bytes), 16, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "00001230  3A 3F 44 49 4E 53 58 5D 62 67 6C 71 76 7B 80 85  :?DINSX]bglqv{..");

    // Each of the 13 missing bytes leaves three blanks, which keeps the text column in the same
    // place on a short last line.
    n = formatHexLine(0x20, bytesOf("\0A\xff"s), 3, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "00000020  00 41 FF" + std::string(13 * 3, ' ') + "  .A.");

    // An offset that needs more than eight digits is written in full, 11 digits here, and pushes
    // the rest of the line to the right instead of being cut.
    n = formatHexLine(0x123456789A0LL, bytesOf("z"s), 1, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "123456789A0  7A" + std::string(15 * 3, ' ') + "  z");

    // Unlike formatTextLine, which cuts, this one refuses a buffer below kHexLineSize and leaves
    // an empty string.
    EXPECT_EQ(formatHexLine(0, bytesOf(bytes), 16, out, kHexLineSize - 1), 0) << "too small a buffer";
    EXPECT_STREQ(out, "");

    EXPECT_EQ(hexLineCount(0), 0);
    EXPECT_EQ(hexLineCount(1), 1);
    EXPECT_EQ(hexLineCount(16), 1);
    EXPECT_EQ(hexLineCount(17), 2);
    // 40 GiB make 2684354560 rows, more than a 32-bit int holds, so the count must be worked out
    // in 64 bits.
    EXPECT_EQ(hexLineCount(40LL * 1024 * 1024 * 1024), 40LL * 1024 * 1024 * 1024 / 16);
}

// A file of known lines, and where each of them begins.
struct Lines {
    std::string bytes;
    std::vector<int64_t> starts;
    // The start is taken before the bytes are appended, and the line brings its own break, if it
    // has one.
    void add(const std::string& line) {
        starts.push_back((int64_t)bytes.size());
        bytes += line;
    }
};

// Feeds the index as the viewer does: from index->next on, windows of the
// given size (never fewer bytes than a line needs).
static void indexAll(LineIndex* index, const std::string& bytes, int64_t window) {
    int64_t size = (int64_t)bytes.size();
    // The guard ends the loop when the index makes no progress; the caller then sees complete
    // still false instead of a test that hangs.
    for (int guard = 0; !index->complete && guard < 1000000; guard++) {
        int64_t avail = size - index->next < window ? size - index->next : window;
        // True once the window reaches the end of the bytes. For an empty file that is at once, so
        // the index is still called one time, with no bytes, and can complete.
        bool atEnd = index->next + avail == size;
        lineIndexAdd(index, bytesOf(bytes) + index->next, avail, atEnd, 7);
    }
}

TEST(LineIndex, FindsEveryLineFedInPieces) {
    Lines file;
    for (int i = 0; i < 300; i++) {
        file.add("line " + std::to_string(i) + std::string(i % 13, 'x') + (i % 3 ? "\n" : "\r\n"));
    }
    // A run longer than the longest line goes on in the next lines.
    file.add(std::string(kMaxLineBytes, 'L'));
    file.add(std::string(kMaxLineBytes, 'L'));
    file.add(std::string(5000 - 2 * kMaxLineBytes, 'L') + "\n");
    file.add("\n");
    file.add("last line without a break");

    // kMaxLineBytes + 2 is the smallest window that settles any line. The lines found must be the
    // same whatever the window.
    for (int64_t window : {(int64_t)kMaxLineBytes + 2, (int64_t)5000, (int64_t)file.bytes.size()}) {
        LineIndex index;
        ASSERT_TRUE(lineIndexInit(&index));
        indexAll(&index, file.bytes, window);
        ASSERT_TRUE(index.complete) << window;
        EXPECT_FALSE(index.truncated);
        ASSERT_EQ(index.lines, (int64_t)file.starts.size()) << window;
        EXPECT_EQ(index.next, (int64_t)file.bytes.size());
        EXPECT_EQ(index.longest, kMaxLineBytes);
        for (int64_t line = 0; line < index.lines; line++) {
            int64_t skip = -1;
            // Seek returns the start of a kept line at or before the wanted one, and in skip how
            // many lines to walk from there. The walk with lineLength must then end exactly at the
            // recorded start.
            int64_t offset = lineIndexSeek(&index, line, &skip);
            ASSERT_GE(skip, 0);
            ASSERT_LT(skip, kLineMarkEvery);
            for (int64_t i = 0; i < skip; i++) {
                offset += lineLength(bytesOf(file.bytes) + offset, (int64_t)file.bytes.size() - offset, true);
            }
            EXPECT_EQ(offset, file.starts[(size_t)line]) << "line " << line << ", window " << window;
        }
        lineIndexFree(&index);
    }
}

TEST(LineIndex, CountsLinesAtTheEdges) {
    // The start of the file is kept even when it has no lines, so markCount is 1 there. After two
    // full groups there are still two marks; the third comes only with a line that begins the
    // third group.
    struct Case {
        const char* what;
        std::string bytes;
        int64_t lines;
        int64_t marks; // kept starts: one for each group of lines begun
    } cases[] = {
        {"empty file", "", 0, 1},
        {"one break", "\n", 1, 1},
        {"final break ends the last line", "a\nb\n", 2, 1},
        {"no final break", "a\nb", 2, 1},
        {"two full groups", std::string(2 * kLineMarkEvery, '\n'), 2 * kLineMarkEvery, 2},
        {"two full groups and one", std::string(2 * kLineMarkEvery, '\n') + "x", 2 * kLineMarkEvery + 1, 3},
    };
    for (const Case& c : cases) {
        LineIndex index;
        ASSERT_TRUE(lineIndexInit(&index));
        indexAll(&index, c.bytes, 1 << 20);
        EXPECT_TRUE(index.complete) << c.what;
        EXPECT_EQ(index.lines, c.lines) << c.what;
        EXPECT_EQ(index.markCount, c.marks) << c.what;
        lineIndexFree(&index);
    }
}

TEST(LineIndex, WaitsForBytesThatSettleALine) {
    LineIndex index;
    ASSERT_TRUE(lineIndexInit(&index));
    std::string bytes = "first\nsecond, not finished";
    // Only "first" and its LF, 6 bytes, are taken. The unfinished rest is not counted and has to
    // be offered again from index.next, as the second call does, this time with atEnd set.
    EXPECT_EQ(lineIndexAdd(&index, bytesOf(bytes), (int64_t)bytes.size(), false, 100), 6);
    EXPECT_EQ(index.lines, 1);
    EXPECT_EQ(index.next, 6);
    EXPECT_EQ(index.longest, 5) << "without the line break";
    EXPECT_FALSE(index.complete);
    EXPECT_EQ(lineIndexAdd(&index, bytesOf(bytes) + 6, (int64_t)bytes.size() - 6, true, 100), (int64_t)bytes.size() - 6);
    EXPECT_EQ(index.lines, 2);
    EXPECT_TRUE(index.complete);
    lineIndexFree(&index);
}

TEST(CommandLine, TakesTheFileNameWithOrWithoutQuotes) {
    // Blanks before the name are skipped. A quoted name ends at the closing quote or, without one,
    // at the end of the text; an unquoted one runs to the end, keeps its inner blanks and loses
    // those at the end. A null command line counts as empty.
    struct Case {
        const char* commandLine;
        const char* name;
    } cases[] = {
        {"S:\\notes.txt", "S:\\notes.txt"},
        {"\"S:\\my notes.txt\"", "S:\\my notes.txt"},
        {"  \"S:\\my notes.txt\"  ", "S:\\my notes.txt"},
        {"S:\\my notes.txt  ", "S:\\my notes.txt"},
        {"\"S:\\unclosed.txt", "S:\\unclosed.txt"},
        {"\"S:\\a.txt\" ignored", "S:\\a.txt"},
        {"", ""},
        {"   ", ""},
        {"\"\"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        char out[64];
        // Filled with '#' so that a missing terminating zero shows up, also where the expected
        // name is empty.
        memset(out, '#', sizeof out);
        int n = fileNameFromCommandLine(c.commandLine, out, sizeof out);
        EXPECT_EQ(n, (int)strlen(c.name)) << (c.commandLine ? c.commandLine : "(null)");
        EXPECT_STREQ(out, c.name);
    }
    // Eight bytes hold seven characters and the zero. A longer name gives -1 and an empty string
    // rather than a cut name, which might be that of another file.
    char small[8];
    EXPECT_EQ(fileNameFromCommandLine("1234567", small, sizeof small), 7);
    EXPECT_EQ(fileNameFromCommandLine("12345678", small, sizeof small), -1);
    EXPECT_STREQ(small, "");
}

TEST(CommandLine, BaseNameIsThePartAfterTheFolder) {
    EXPECT_STREQ(baseName("S:\\dir\\notes.txt"), "notes.txt");
    EXPECT_STREQ(baseName("S:/dir/notes.txt"), "notes.txt");
    // A drive's colon ends the folder part as a slash does, and a path that ends in a separator
    // has an empty base name.
    EXPECT_STREQ(baseName("S:notes.txt"), "notes.txt");
    EXPECT_STREQ(baseName("notes.txt"), "notes.txt");
    EXPECT_STREQ(baseName("S:\\dir\\"), "");
}
