/*
 * Checks where reportError sends a report and what it does around it: the sink or standard error,
 * the count, the status line, the echo of the command line and the wait for Enter. Each test
 * chooses the route by overriding errorSink and the options, then reads received or the captured
 * streams. errorCount and statusLine outlive a test, so counts are compared with an earlier value
 * and a changed width must end at 0. The last tests cover the mapping of colour codes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "console.h"
#include "libopts.h"
#include "override.h"
#include "report.h"

namespace {

std::vector<std::string> received;

int keepReport(int level, const char* text) {
    EXPECT_EQ(level, 1);
    received.push_back(text);
    return 7; // ignored
}

int dropReport(int, const char*) {
    return 0;
}

struct ReportTest : testing::Test {
    void SetUp() override { received.clear(); }
};

} // namespace

TEST_F(ReportTest, SinkReceivesTheFirstLineWithoutItsLineEnd) {
    Override<ErrorSinkFn> s{errorSink, keepReport};
    struct Case {
        const char* report;
        const char* expected;
    } cases[] = {
        {"cannot create dir: C:\\app\n", "cannot create dir: C:\\app"},
        {"first\nsecond\n", "first"},
        {"\nafter a leading line feed", ""},
        {"carriage\r\nreturn", "carriage"},
        {"only\rcarriage return", "only"},
        {"no line end", "no line end"},
    };
    for (const Case& c : cases) {
        // Passed through "%s" so the text is never read as a format. The result is 0 although
        // keepReport returns 7.
        EXPECT_EQ(reportError("%s", c.report), 0);
    }
    // Must hold before the loop uses the same index for both lists.
    ASSERT_EQ(received.size(), sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < received.size(); i++) {
        EXPECT_EQ(received[i], cases[i].expected);
    }
}

TEST_F(ReportTest, LongReportIsCutTo4096CharactersBeforeTheLineEndIsLookedFor) {
    Override<ErrorSinkFn> s{errorSink, keepReport};
    std::string longText(5000, 'x');
    // The line feed sits at offset 5000, beyond the cut, so the 4096 letters kept are all first
    // line.
    reportError("%s\nsecond line", longText.c_str());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], std::string(4096, 'x'));
}

TEST_F(ReportTest, EveryReportIsCountedEvenWhenTheSinkDropsIt) {
    Override<ErrorSinkFn> s{errorSink, dropReport};
    int before = errorCount;
    StreamCapture err(stderr);
    StreamCapture out(stdout);
    reportError("cannot create dir: %s\n", "C:\\app");
    EXPECT_EQ(errorCount, before + 1);
    EXPECT_TRUE(errorSeen);
    EXPECT_EQ(err.finish(), "") << "a dropped report leaves no trace";
    EXPECT_EQ(out.finish(), "");
}

TEST_F(ReportTest, NoerrDropsTheReportEntirely) {
    Override<ErrorSinkFn> s{errorSink, keepReport};
    Override<bool> n{libOptions.noerr, true};
    int before = errorCount;
    // Unlike a sink that drops the report, noerr also keeps it out of errorCount.
    EXPECT_EQ(reportError("ignored %d", 1), 0);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(errorCount, before);
}

TEST_F(ReportTest, WithoutASinkTheReportGoesToStandardError) {
    Override<ErrorSinkFn> s{errorSink, nullptr};
    StreamCapture err(stderr);
    // This report brings its own line feed and gets no second one; the next two have one added.
    reportError("cannot create dir: %s\n", "C:\\app");
    reportError("no line feed");
    reportError("%s", std::string(4096, 'y').c_str()); // a full buffer still gets its line end
    EXPECT_EQ(err.finish(), "error: cannot create dir: C:\\app\nerror: no line feed\nerror: " + std::string(4096, 'y') + "\n");
}

TEST_F(ReportTest, ConsolePathClearsTheStatusLineFirst) {
    Override<ErrorSinkFn> s{errorSink, nullptr};
    // Blanking goes by the width, not the text: "busy" has four letters, yet five spaces and a
    // carriage return come out.
    statusLine.width = 5;
    snprintf(statusLine.texts[0], kStatusTextChars, "%s", "busy");
    StreamCapture out(stdout);
    StreamCapture err(stderr);
    reportError("x\n");
    EXPECT_EQ(out.finish(), "     \r");
    EXPECT_EQ(statusLine.width, 0);
    EXPECT_STREQ(statusLine.texts[0], "");
}

TEST_F(ReportTest, StatusLineWiderThan395IsLeftAsItIs) {
    statusLine.width = 396;
    StreamCapture out(stdout);
    clearStatusLine();
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(statusLine.width, 396);
    // Put back by hand, since clearStatusLine does not reset a width this large and it would carry
    // over into later tests.
    statusLine.width = 0;
}

TEST_F(ReportTest, EchoOfTheCommandLine) {
    Override<ErrorSinkFn> s{errorSink, dropReport};
    Override<bool> e{libOptions.echoonerr, true};
    {
        StreamCapture out(stdout);
        reportError("x");
        // With no command words the echo goes to standard output; with words, as below, it goes to
        // standard error with a space after each word.
        EXPECT_EQ(out.finish(), "cmd  : [none]\n");
    }
    const char* words[] = {"ovtool", "-dir", "C:\\x"};
    Override<int> n{libOptions.cmdWordCount, 3};
    Override<const char* const*> w{libOptions.cmdWords, words};
    StreamCapture err(stderr);
    reportError("x");
    EXPECT_EQ(err.finish(), "[cmd]: ovtool -dir C:\\x \n");
}

TEST_F(ReportTest, WaitForEnterEndsAtTheEndOfInput) {
    Override<ErrorSinkFn> s{errorSink, dropReport};
    Override<bool> w{waitonerr, true};
    // NUL gives end of input at once, so a wait that accepted only a line feed would hang here.
    // stdin stays redirected afterwards.
    ASSERT_NE(freopen("NUL", "r", stdin), nullptr);
    StreamCapture out(stdout);
    reportError("x");
    EXPECT_EQ(out.finish(), "Press ENTER to continue.\n");
}

// The four code bits are the console's in reverse: 1 is intensity (0x08), 2 red (0x04), 4 green
// (0x02), 8 blue (0x01). The background nibble is kept and the low one replaced: 0x4A with code 8
// gives 0x40 | 0x01 = 0x41.
TEST(ConsoleColor, CodeBitsMapToConsoleAttributes) {
    struct Case {
        unsigned short saved;
        int code;
        unsigned short expected;
    } cases[] = {
        {0x07, 3, 0x0C},  // the error colour: bright red
        {0x1F, 3, 0x1C},  // background kept
        {0xF0, 0, 0xF7},  // 0 counts as 14: red, green, blue
        {0x00, 15, 0x0F},
        {0x4A, 8, 0x41},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colorAttributes(c.saved, c.code), c.expected) << "code " << c.code;
    }
}

TEST(ConsoleColor, RemembersTheLastCodeWithoutAConsole) {
    setColor(3);
    EXPECT_EQ(consoleColors.lastCode, 3);
    // The code is remembered as given, even when it is negative.
    setColor(-1);
    EXPECT_EQ(consoleColors.lastCode, -1);
}
