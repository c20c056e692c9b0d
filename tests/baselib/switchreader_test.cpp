// The command line as deployment tools, scripts and people write it, read by
// the one reader of both programs. Each row gives what was read as a short
// summary, so that a row shows the whole outcome at a glance.
#include <gtest/gtest.h>

#include <string>

#include "cases.h"
#include "switchreader.h"

namespace {

// Puts whole command lines through readSwitches and checks the outcome as one text. Each row of
// kLines has a quoted program name put before it, is read for the program it names or for each of
// the two, and summary turns the filled SwitchesRead back into text to compare with the row.
// Unread words are fetched from the line itself, so summary needs the very line that was read. The
// tests after the table cover the start of the arguments, a null line, and the limits on values,
// lines and noted words.
enum { kInstaller = kInstallerSwitches, kUninstaller = kUninstallerSwitches, kBoth = 2 };

// What was read: the switches set, each value, and the words not understood,
// "; " between them.
std::wstring summary(const wchar_t* line, const SwitchesRead& r) {
    std::wstring s;
    // Parts come out in the order of the add calls below, not in the order of the line:
    // /LOG=C:\x.log "/D=C:\a b" is summed up as "D=C:\a b; LOG=C:\x.log". Moving a call means
    // changing the rows that hold both parts.
    auto add = [&](bool on, const std::wstring& what) {
        if (on) {
            s += (s.empty() ? L"" : L"; ") + what;
        }
    };
    add(r.asAdmin, L"admin");
    add(r.silent, L"S");
    add(r.help, L"help");
    add(r.noDesktopIcon, L"nodesktop");
    // The argument is built before add looks at the flag, so folder, and likewise logPath and
    // copyFolder, must be readable, terminated text even when the switch was not given.
    add(r.hasFolder, L"D=" + std::wstring(r.folder));
    add(r.hasLog, L"LOG=" + std::wstring(r.logPath));
    // The flag decides, not the text: /removefrom "" still makes the run a copy, with an empty
    // folder, and shows as "copy=".
    add(r.isCopy, L"copy=" + std::wstring(r.copyFolder));
    // A zero is left out here and for result, so a row cannot tell a number given as 0 from one
    // not given.
    add(r.waitFor != 0, L"wait=" + std::to_wstring(r.waitFor));
    add(r.result != 0, L"result=" + std::to_wstring(r.result));
    add(r.copyBroken, L"broken");
    std::wstring words;
    wchar_t word[kShownWordSize];
    // The reader ends this loop by answering false for the first index it has no noted word for. A
    // word longer than the buffer would appear in its cut form.
    for (int i = 0; unreadWordText(line, r, i, word, kShownWordSize); i++) {
        words += (i ? L"|" : L"") + std::wstring(word);
    }
    add(r.notUnderstood != 0, L"unread=" + words);
    return s;
}

struct LineCase {
    const char* name;
    int program;
    const wchar_t* arguments; // after the program's name
    // What readSwitches must return. In the table it is false just where the summary has "unread="
    // or "broken"; a refused part does not stop the rest from being read.
    bool understood;
    const wchar_t* read;
    // googletest finds this by the argument's type and prints the row's name in its output instead
    // of the struct's bytes.
    friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

// A refused word does not swallow the switches after it. In /S /LOG="C:\a b.log /D=C:\x the quote
// never closes, so the log word ends before /D= and the folder is still read. In /D=C:\x /S the
// folder would be the rest of the line, but a switch follows it, so the folder is refused while /S
// counts.
const LineCase kLines[] = {
    // "-asadmin": a case-sensitive test of the text's first characters, and
    // our switches after it are still read.
    {"AsAdminAlone", kInstaller, L"-asadmin", true, L"admin"},
    {"AsAdminFollowedByLetters", kInstaller, L"-asadminXY", true, L"admin"},
    {"AsAdminThenAWord", kInstaller, L"-asadmin extra", false, L"admin; unread=extra"},
    {"AsAdminInCapitals", kInstaller, L"-ASADMIN", false, L"unread=-ASADMIN"},
    {"AsAdminWithSlash", kInstaller, L"/asadmin", false, L"unread=/asadmin"},
    {"AsAdminCutShort", kInstaller, L"-asadmi", false, L"unread=-asadmi"},
    {"AsAdminAfterAWord", kInstaller, L"other -asadmin", false, L"unread=other|-asadmin"},
    {"AsAdminAfterASwitch", kInstaller, L"/S -asadmin", false, L"S; unread=-asadmin"},
    {"AsAdminThenSwitches", kInstaller, L"-asadmin /S /D=C:\\Tools\\Orvel View", true,
     L"admin; S; D=C:\\Tools\\Orvel View"},
    {"AsAdminIsNoneOfTheUninstallers", kUninstaller, L"-asadmin /S", false, L"S; unread=-asadmin"},

    // /S anywhere makes the run unattended, whatever else is on the line.
    {"Empty", kBoth, L"", true, L""},
    {"UnknownSwitchBeforeS", kInstaller, L"/NOSUCHSWITCH /S /D=C:\\x", false, L"S; D=C:\\x; unread=/NOSUCHSWITCH"},
    {"UnclosedQuoteAfterS", kInstaller, L"/S /LOG=\"C:\\a b.log /D=C:\\x", false,
     L"S; D=C:\\x; unread=/LOG=\"C:\\a b.log"},
    {"UnclosedQuoteBeforeS", kInstaller, L"/LOG=\"C:\\a b.log /S /D=C:\\x", false,
     L"S; D=C:\\x; unread=/LOG=\"C:\\a b.log"},
    {"UnclosedQuoteInAWord", kBoth, L"\"two words /S", false, L"S; unread=\"two words"},
    {"SInQuotes", kBoth, L"\"/S\"", true, L"S"},
    {"SwitchWithMoreLetters", kBoth, L"/SS /S2", false, L"unread=/SS|/S2"},
    {"WordAfterS", kBoth, L"/S other", false, L"S; unread=other"},
    {"AnyCase", kInstaller, L"/s /nodesktopicon /log=C:\\l.log", true, L"S; nodesktop; LOG=C:\\l.log"},
    {"Tabs", kBoth, L"/S\t/LOG=C:\\l.log", true, L"S; LOG=C:\\l.log"},

    // /D=: the rest of the line.
    {"FolderIsTheRestOfTheLine", kInstaller, L"/S /D=C:\\my apps\\ov  ", true, L"S; D=C:\\my apps\\ov"},
    {"FolderInQuotes", kInstaller, L"/S /D=\"C:\\my apps\\ov\"", true, L"S; D=C:\\my apps\\ov"},
    {"FolderSwitchInQuotes", kInstaller, L"/S \"/D=C:\\a b\"", true, L"S; D=C:\\a b"},
    {"FolderBackslashesAsTheyStand", kInstaller, L"/D=\"C:\\Program Files\\\"", true, L"D=C:\\Program Files\\"},
    {"FolderEmpty", kInstaller, L"/S /D=", false, L"S; unread=/D="},
    {"FolderEmptyQuotes", kInstaller, L"/S /D=\"\"", false, L"S; unread=/D=\"\""},
    {"FolderQuoteLeftOpen", kInstaller, L"/S /D=\"C:\\a b", false, L"S; unread=/D=\"C:\\a b"},
    {"FolderQuoteInside", kInstaller, L"/S /D=C:\\a\"b", false, L"S; unread=/D=C:\\a\"b"},
    {"FolderThenASwitch", kInstaller, L"/D=C:\\x /S", false, L"S; unread=/D=C:\\x"},
    {"FolderInQuotesThenASwitch", kInstaller, L"/D=\"C:\\a b\" /S /LOG=C:\\l.log", false,
     L"S; LOG=C:\\l.log; unread=/D=\"C:\\a b\""},
    {"FolderIsNoneOfTheUninstallers", kUninstaller, L"/D=C:\\x", false, L"unread=/D=C:\\x"},

    // /LOG=: quoted, or to the next switch; alike in both programs.
    {"LogUnquotedWithBlanks", kBoth, L"/LOG=C:\\Users\\Jo Doe\\x.log /S", true, L"S; LOG=C:\\Users\\Jo Doe\\x.log"},
    {"LogUnquotedToTheEnd", kBoth, L"/LOG=C:\\my logs\\x.log", true, L"LOG=C:\\my logs\\x.log"},
    {"LogInQuotes", kBoth, L"/LOG=\"C:\\a b.log\" /S", true, L"S; LOG=C:\\a b.log"},
    {"LogSwitchInQuotes", kBoth, L"\"/LOG=C:\\a b.log\"", true, L"LOG=C:\\a b.log"},
    {"LogBeforeAQuotedSwitch", kInstaller, L"/LOG=C:\\x.log \"/D=C:\\a b\"", true, L"D=C:\\a b; LOG=C:\\x.log"},
    {"LogEmpty", kBoth, L"/LOG= /S", false, L"S; unread=/LOG="},
    {"LogEmptyQuotes", kBoth, L"/LOG=\"\"", false, L"unread=/LOG=\"\""},
    {"LogQuoteThenLetters", kBoth, L"/LOG=\"C:\\a.log\"x /S", false, L"S; unread=/LOG=\"C:\\a.log\"x"},
    {"LogQuoteInside", kBoth, L"/LOG=a\\\"b", false, L"unread=/LOG=a\\\"b"},
    {"LogBackslashesAsTheyStand", kBoth, L"/LOG=\"C:\\l\\\\\"", true, L"LOG=C:\\l\\\\"},

    // Letters of any language come through whole, the yen sign as itself.
    {"WideLetters", kInstaller, L"/LOG=C:\\\u0416\u0443\u0440\u043d\u0430\u043b\\x.log /S /D=C:\\yen\u00a5dir\\\u8868",
     true, L"S; D=C:\\yen\u00a5dir\\\u8868; LOG=C:\\\u0416\u0443\u0440\u043d\u0430\u043b\\x.log"},
    {"LettersBeyondTheBasicPlane", kBoth, L"/LOG=C:\\\U0001F600.log", true, L"LOG=C:\\\U0001F600.log"},

    // /? and /HELP.
    {"Help", kBoth, L"/?", true, L"help"},
    {"HelpInWords", kBoth, L"/help", true, L"help"},
    {"HelpWithS", kInstaller, L"/S /HELP", true, L"S; help"},

    // The uninstaller's hand-over to its copy: exactly as it writes it.
    {"HandOver", kUninstaller, L"/removefrom \"S:\\Orvel App\" /waitfor 124 /result 88", true,
     L"copy=S:\\Orvel App; wait=124; result=88"},
    {"HandOverWithSwitches", kUninstaller,
     L"/removefrom \"S:\\\u041f\u0440\u0438\" /waitfor 8 /result 9 /S /LOG=\"C:\\l.log\"", true,
     L"S; LOG=C:\\l.log; copy=S:\\\u041f\u0440\u0438; wait=8; result=9"},
    {"HandOverOfNoFolder", kUninstaller, L"/removefrom \"\" /waitfor 8", true, L"copy=; wait=8"},
    {"HandOverWithoutItsValue", kUninstaller, L"/removefrom", false, L"copy=; broken"},
    {"HandOverQuoteLeftOpen", kUninstaller, L"/removefrom \"S:\\Orvel App /waitfor 12", false, L"copy=; broken"},
    {"HandOverBadNumber", kUninstaller, L"/removefrom \"S:\\a\" /waitfor 12x", false, L"copy=S:\\a; broken"},
    {"HandOverNumberMissing", kUninstaller, L"/removefrom \"S:\\a\" /result", false, L"copy=S:\\a; broken"},
    {"HandOverNumberTooLarge", kUninstaller, L"/waitfor 99999999999999999999999", false, L"broken"},
    {"HandOverInOtherLetters", kUninstaller, L"/REMOVEFROM \"S:\\a\"", false, L"unread=/REMOVEFROM|\"S:\\a\""},
    {"HandOverIsNoneOfTheInstallers", kInstaller, L"/S /removefrom \"S:\\a\"", false,
     L"S; unread=/removefrom|\"S:\\a\""},
};

struct SwitchReaderTest : testing::TestWithParam<LineCase> {};

} // namespace

TEST_P(SwitchReaderTest, ReadsTheLineByTheSharedRules) {
    const LineCase& c = GetParam();
    // A row for kBoth must give the same answer and the same summary in both rounds; a row for one
    // program skips the other round.
    for (int program : {kInstaller, kUninstaller}) {
        if (c.program != kBoth && c.program != program) {
            continue;
        }
        SCOPED_TRACE(program == kInstaller ? "installer" : "uninstaller");
        // As the system gives it: the program's name first, quoted here.
        std::wstring line = L"\"C:\\Program Files\\Orvel View\\prog.exe\" " + std::wstring(c.arguments);
        // One object serves both rounds, and further rows run in the same process. readSwitches
        // therefore has to set every field afresh, or a value from an earlier line would turn up
        // in this summary.
        static SwitchesRead read;
        EXPECT_EQ(readSwitches(line.c_str(), program, &read), c.understood);
        // Comparing the whole summary fails a row for a field that was set unexpectedly as well as
        // for one that is missing.
        EXPECT_TRUE(summary(line.c_str(), read) == c.read)
            << "read \"" << testing::PrintToString(summary(line.c_str(), read)) << "\"";
    }
}

// The last argument makes the suffix of each test's name. googletest needs these suffixes to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, SwitchReaderTest, testing::ValuesIn(kLines), ByCaseName());

TEST(SwitchReader, FindsTheArgumentsAsTheStartUpCodeDoes) {
    // A closing quote ends the program's name even with no blank after it, while an open quote
    // takes the rest of the line into the name and leaves no arguments.
    struct Case {
        const wchar_t* line;
        const wchar_t* arguments;
    } cases[] = {
        {L"ovinstall.exe -asadmin", L"-asadmin"},
        {L"ovinstall.exe\t\t-asadmin", L"-asadmin"},
        {L"\"C:\\My Apps\\ovinstall.exe\" -asadmin", L"-asadmin"},
        {L"\"C:\\My Apps\\ovinstall.exe\"-asadmin", L"-asadmin"},
        {L"\"C:\\quote left open -asadmin", L""},
        {L"ovinstall.exe", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(std::wstring(argumentsOf(c.line)) == c.arguments) << &c - cases;
        static SwitchesRead read;
        readSwitches(c.line, kInstaller, &read);
        // Ties the two functions together: the full reader must start at the same place as
        // argumentsOf, or -asadmin would be missed or seen inside the program's name.
        EXPECT_EQ(read.asAdmin, std::wstring(c.arguments) == L"-asadmin") << &c - cases;
    }
    static SwitchesRead read;
    // A null line counts as one without arguments: understood, with nothing set.
    EXPECT_TRUE(readSwitches(nullptr, kInstaller, &read));
    EXPECT_FALSE(read.asAdmin);
}

TEST(SwitchReader, AValueTooLongForItsBufferIsRefusedNotCut) {
    // Three characters and kPathSize - 4 more leave just the terminator's place in a buffer of
    // kPathSize; one letter more no longer fits.
    std::wstring longest = L"C:\\" + std::wstring(kPathSize - 4, L'a'); // kPathSize - 1 characters
    for (const wchar_t* form : {L"ovinstall.exe /S /LOG=%s /D=%s", L"ovinstall.exe /S /LOG=\"%s\" /D=\"%s\""}) {
        std::wstring pattern = form;
        for (int extra : {0, 1}) {
            std::wstring value = longest + std::wstring(extra, L'b');
            std::wstring line = pattern;
            // "%s" is only a marker here, not a printf format. The first replacement removes the
            // log's marker, so the same search then finds the folder's.
            line.replace(line.find(L"%s"), 2, value);
            line.replace(line.find(L"%s"), 2, value);
            static SwitchesRead read;
            EXPECT_EQ(readSwitches(line.c_str(), kInstaller, &read), extra == 0);
            EXPECT_TRUE(read.silent);
            // The refused round follows the fitting one into the same object, so these flags must
            // be cleared, not merely left unset.
            EXPECT_EQ(read.hasLog, extra == 0);
            EXPECT_EQ(read.hasFolder, extra == 0);
            // Each refused value counts as one word, the log and the folder making two.
            EXPECT_EQ(read.notUnderstood, extra == 0 ? 0 : 2);
            if (extra == 0) {
                EXPECT_TRUE(std::wstring(read.folder) == value && std::wstring(read.logPath) == value);
            }
            // The log line names the word, cut and marked as cut.
            wchar_t word[kShownWordSize];
            EXPECT_EQ(unreadWordText(line.c_str(), read, 0, word, kShownWordSize), extra != 0);
            if (extra != 0) {
                std::wstring shown = word;
                // The cut text fills the buffer up to its terminator, and the three dots are part
                // of that length.
                EXPECT_EQ(shown.size(), (size_t)kShownWordSize - 1);
                EXPECT_TRUE(shown.compare(0, 5, L"/LOG=") == 0);
                EXPECT_TRUE(shown.compare(shown.size() - 3, 3, L"...") == 0);
            }
        }
    }
}

TEST(SwitchReader, ALineLongerThanTheSystemPassesIsNotReadButSStillCounts) {
    for (bool silent : {false, true}) {
        // The folder's letters alone reach the limit, so /S lies beyond it and must be found even
        // in a line that is otherwise not read.
        std::wstring line = L"ovinstall.exe /D=C:\\" + std::wstring(kCommandLineLimit, L'a') + (silent ? L" /S" : L"");
        static SwitchesRead read;
        EXPECT_FALSE(readSwitches(line.c_str(), kInstaller, &read));
        EXPECT_EQ(read.silent, silent);
        EXPECT_FALSE(read.hasFolder);
        // The whole line counts as one word not understood, with or without /S.
        EXPECT_EQ(read.notUnderstood, 1);
    }
    // The longest line it takes is read whole.
    std::wstring value = L"C:\\" + std::wstring(kPathSize - 4, L'a');
    std::wstring arguments = L"/S /LOG=" + value;
    // Pads the arguments to exactly the limit. The program's name and its blank add 14 characters
    // more, so the limit applies to the arguments and not to the whole line. It must be at least
    // kPathSize + 7, the length before padding, or the subtraction would wrap.
    arguments += std::wstring(kCommandLineLimit - arguments.size(), L' ');
    std::wstring line = L"ovinstall.exe " + arguments;
    static SwitchesRead read;
    EXPECT_TRUE(readSwitches(line.c_str(), kInstaller, &read));
    // The padding must not end up in the value: blanks after an unquoted log path are dropped.
    EXPECT_TRUE(std::wstring(read.logPath) == value);
}

TEST(SwitchReader, NotesTheFirstWordsAndCountsTheRest) {
    std::wstring line = L"ovremove.exe";
    for (int i = 0; i < kMostNotedWords + 3; i++) {
        line += L" w" + std::to_wstring(i);
    }
    static SwitchesRead read;
    EXPECT_FALSE(readSwitches(line.c_str(), kUninstaller, &read));
    // The count goes on past the noted words, so it can be larger than the number of words
    // unreadWordText can give back.
    EXPECT_EQ(read.notUnderstood, kMostNotedWords + 3);
    wchar_t word[kShownWordSize];
    EXPECT_TRUE(unreadWordText(line.c_str(), read, kMostNotedWords - 1, word, kShownWordSize));
    EXPECT_TRUE(std::wstring(word) == L"w" + std::to_wstring(kMostNotedWords - 1));
    EXPECT_FALSE(unreadWordText(line.c_str(), read, kMostNotedWords, word, kShownWordSize));
    // The buffer still held the last noted word, so this shows that a refused index empties it.
    EXPECT_TRUE(std::wstring(word).empty());
}
