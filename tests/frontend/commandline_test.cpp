// The command line as deployment tools and people write it.
#include <gtest/gtest.h>

#include <string>

#include "cases.h"
#include "commandline.h"

namespace {

struct LineCase {
    const char* name;
    const wchar_t* line;
    bool understood;
    // These hold for refused lines too: parsing stops at the first bad switch and keeps what came
    // before it, so "/S /QUIET" leaves silent set, while "/LOG= /S" does not.
    bool asAdmin, silent, noDesktopIcon;
    const wchar_t* folder;    // null: none given
    const wchar_t* logPath;   // null: none given
    const wchar_t* badSwitch; // when not understood
    // GoogleTest finds this overload by argument lookup and prints the row's name in place of its
    // raw bytes.
    friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

// /D= takes the rest of the line, blanks included, and drops trailing ones. An unquoted /LOG= path
// runs across blanks until the next switch, so "/LOG=C:\Users\Jo Doe\x.log /S" keeps its path
// whole. Quotes may wrap the value or the whole switch. -asadmin counts only in first place.
const LineCase kLines[] = {
    {"Empty", L"", true, false, false, false, nullptr, nullptr, L""},
    {"Silent", L"/S", true, false, true, false, nullptr, nullptr, L""},
    {"AnyCase", L"/s /nodesktopicon", true, false, true, true, nullptr, nullptr, L""},
    {"FolderIsTheRestOfTheLine", L"/S /D=C:\\my apps\\ov  ", true, false, true, false, L"C:\\my apps\\ov", nullptr,
     L""},
    {"FolderQuotes", L"/S /D=\"C:\\my apps\\ov\"", true, false, true, false, L"C:\\my apps\\ov", nullptr, L""},
    {"WholeSwitchQuoted", L"/S \"/D=C:\\a b\"", true, false, true, false, L"C:\\a b", nullptr, L""},
    {"LogWithBlanksUnquoted", L"/LOG=C:\\Users\\Jo Doe\\x.log /S /D=C:\\x", true, false, true, false, L"C:\\x",
     L"C:\\Users\\Jo Doe\\x.log", L""},
    {"LogQuoted", L"/LOG=\"C:\\a b.log\" /S", true, false, true, false, nullptr, L"C:\\a b.log", L""},
    {"LogWholeSwitchQuoted", L"\"/LOG=C:\\a b.log\"", true, false, false, false, nullptr, L"C:\\a b.log", L""},
    {"AsAdminFirst", L"-asadmin /S", true, true, true, false, nullptr, nullptr, L""},
    {"UnknownSwitch", L"/S /QUIET", false, false, true, false, nullptr, nullptr, L"/QUIET"},
    {"SwitchWithMore", L"/SS", false, false, false, false, nullptr, nullptr, L"/SS"},
    {"EmptyFolder", L"/S /D=", false, false, true, false, nullptr, nullptr, L"/D="},
    {"EmptyQuotedFolder", L"/S /D=\"\"", false, false, true, false, nullptr, nullptr, L"/D=\"\""},
    {"EmptyLog", L"/LOG= /S", false, false, false, false, nullptr, nullptr, L"/LOG="},
    {"Word", L"/S extra", false, false, true, false, nullptr, nullptr, L"extra"},
    {"AsAdminNotFirst", L"/S -asadmin", false, false, true, false, nullptr, nullptr, L"-asadmin"},
};

struct CommandLineTest : testing::TestWithParam<LineCase> {};

} // namespace

TEST_P(CommandLineTest, ReadsTheSwitches) {
    const LineCase& c = GetParam();
    InstallerOptions o;
    EXPECT_EQ(parseCommandLine(c.line, &o), c.understood);
    EXPECT_EQ(o.asAdmin, c.asAdmin);
    EXPECT_EQ(o.silent, c.silent);
    EXPECT_EQ(o.noDesktopIcon, c.noDesktopIcon);
    EXPECT_EQ(o.hasFolder, c.folder != nullptr);
    // A missing folder is compared with empty text, so a refused "/D=" must leave the buffer empty
    // as well as hasFolder false.
    EXPECT_TRUE(std::wstring(o.folder) == (c.folder ? c.folder : L"")) << c.name;
    EXPECT_EQ(o.hasLog, c.logPath != nullptr);
    EXPECT_TRUE(std::wstring(o.logPath) == (c.logPath ? c.logPath : L"")) << c.name;
    EXPECT_TRUE(std::wstring(o.badSwitch) == c.badSwitch) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest, testing::ValuesIn(kLines), ByCaseName());

TEST(CommandLine, AFolderTooLongForItsBufferIsRefusedNotCut) {
    std::wstring line = L"/S /D=C:\\" + std::wstring(kOptionTextSize, L'a');
    InstallerOptions o;
    EXPECT_FALSE(parseCommandLine(line.c_str(), &o));
    EXPECT_FALSE(o.hasFolder);
}
