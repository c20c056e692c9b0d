// The entry point and the page loop, with the pages replaced by a recorder
// so that no window is needed.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "capture.h"
#include "dllguard.h"
#include "scratch.h"
#include "cases.h"
#include "frontend.h"
#include "installerstate.h"
#include "installtool.h"
#include "msgboxes.h"
#include "oscalls.h"
#include "override.h"
#include "report.h"
#include "usermessages.h"

namespace {

// One entry per attempt to show a page, refused attempts included, so the length of the list
// counts tries and not pages that opened.
struct PageCall {
    HINSTANCE instance;
    int templateId;
    HWND owner;
    DLGPROC proc;
    LPARAM param;
    // Read at the moment of the call, so a test can tell a switch applied before the page opened
    // from one applied afterwards.
    int asAdmin;
};

// Its length also picks the outcome for the next page, so a test that runs the installer twice
// must clear it in between to start again at the first outcome.
std::vector<PageCall> pageCalls;
// What each page leaves behind when it closes: pageId and nextStep. A page
// past the end of the list cannot be shown.
std::vector<std::pair<int, int>> pageOutcomes;
bool failOnMainPage; // the main page ends with a failed installation

// Takes the place of the dialog call and plays one page per call by writing what a closing page
// would leave in installerState. With outcomes {{1005, 3}}, the first call has index 0, leaves
// 1005 and 3 and returns 1; the second has index 1, past the end, and returns -1 with the state
// untouched.
INT_PTR WINAPI recordPage(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    // The template name is an integer resource id carried in a pointer, so the cast gets the
    // number back. The entry is added before any early return, which is why refused pages are
    // counted too.
    pageCalls.push_back({instance, static_cast<int>(reinterpret_cast<ULONG_PTR>(name)), owner, proc, param,
                         installTool.isAsAdmin()});
    size_t index = pageCalls.size() - 1;
    // Ten pages are allowed; the eleventh call fails the test. It sets nextStep to 9 besides
    // returning -1, so that a loop which looks only at nextStep gets a value to stop on instead of
    // hanging the test program.
    if (index >= 10) {
        ADD_FAILURE() << "the page loop does not end";
        installerState.nextStep = 9;
        return -1;
    }
    if (index >= pageOutcomes.size()) {
        return -1;
    }
    installerState.pageId = pageOutcomes[index].first;
    installerState.nextStep = pageOutcomes[index].second;
    // As the install button leaves it: installed, or failed on the main page.
    if (installerState.pageId == 1005 && installerState.nextStep == 3) {
        // This branch comes first and depends on the step as well as the page: 1005 with 3 sets
        // the code to 0, while 1005 with 9 leaves whatever an earlier page set.
        installerState.exitCode = 0;
    } else if (failOnMainPage && installerState.pageId == 1010) {
        installerState.exitCode = 1603;
    }
    return 1;
}

// Full path of the DLL the build places beside the test program.
std::string plantedDllPath() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string planted(path);
    // The + 1 keeps the backslash: "C:\t\a.exe" gives "C:\t\" and then the DLL's name.
    return planted.substr(0, planted.rfind('\\') + 1) + "ovplanted.dll";
}

HRESULT oleResult;
int oleUninitializeCalls;

HRESULT WINAPI fakeOleInitialize(LPVOID) {
    return oleResult;
}
void WINAPI countOleUninitialize() {
    oleUninitializeCalls++;
}

// The replacements are members, so they are in place before SetUp runs. The recorder's lists and
// the installer's state are globals shared by the tests in this process, so SetUp must put them
// back to a known start.
struct WinMainTest : testing::Test {
    Override<decltype(os.dialogBoxParamW)> pages{os.dialogBoxParamW, recordPage};
    Override<decltype(os.oleInitialize)> oleInit{os.oleInitialize, fakeOleInitialize};
    Override<decltype(os.oleUninitialize)> oleUninit{os.oleUninitialize, countOleUninitialize};
    // Starts as null and serves as a progress mark: still null after a run means the run ended
    // before it set its sink, and discardReport means it got that far.
    Override<ErrorSinkFn> sink{errorSink, nullptr};
    MessageBoxRecorder boxes;
    // A member rather than a constant, because run() passes it on and a test may put another
    // module in its place.
    HINSTANCE instance = GetModuleHandleA(nullptr);

    void SetUp() override {
        pageCalls.clear();
        // The default is a main page closed without installing, which makes a plain run end with
        // 1602.
        pageOutcomes = {{1010, 9}};
        failOnMainPage = false;
        oleResult = S_OK;
        oleUninitializeCalls = 0;
        installerState.pageId = 0;
        installerState.nextStep = 0;
        installerState.instance = nullptr;
        installTool.asAdmin = 0;
    }
    void TearDown() override {
        installerState.nextStep = 0;
        installTool.asAdmin = 0;
    }
    // The installer's run for arguments, as the system hands it the line.
    int run(const std::string& arguments) {
        // The line starts with the quoted program path, because runInstaller is given the whole
        // command line. Widening copies char by char, which is right only for ASCII arguments.
        std::wstring line = L"\"C:\\Users\\Jo\\Downloads\\ovinstall.exe\" " +
                            std::wstring(arguments.begin(), arguments.end());
        return runInstaller(instance, line.c_str());
    }
};

} // namespace

TEST_F(WinMainTest, OleThatCannotStartEndsWithBoxAndCode9) {
    // S_FALSE is a success code by the usual COM test, yet it is expected to end the run like the
    // two errors: only S_OK lets the installer continue.
    for (HRESULT result : {E_FAIL, E_OUTOFMEMORY, S_FALSE}) {
        SCOPED_TRACE(result);
        boxes.boxes.clear();
        oleResult = result;
        EXPECT_EQ(run(""), 9);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].owner, nullptr);
        EXPECT_EQ(boxes.boxes[0].text, "OleInit failed");
        EXPECT_EQ(boxes.boxes[0].caption, "Error");
        EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_OK));
        EXPECT_TRUE(pageCalls.empty()) << "no page shown";
        EXPECT_EQ(oleUninitializeCalls, 0);
        EXPECT_EQ(errorSink, nullptr) << "nothing after the failure runs";
    }
}

namespace {

struct AsAdminCase {
    const char* name;
    const char* commandLine;
    int asAdmin;
    // Found by googletest through argument lookup; failures then print the case's name instead of
    // the raw bytes of the struct.
    friend void PrintTo(const AsAdminCase& c, std::ostream* out) { *out << c.name; }
};

// The switch has nine characters and only the start of the arguments counts: "-asadminX" begins
// with all nine and matches, "-asadmi" has eight and does not, and "other -asadmin" has them in
// the wrong place.
const AsAdminCase kAsAdminCases[] = {
    {"Alone", "-asadmin", 1},
    {"FollowedByLetters", "-asadminX", 1},
    {"FollowedBySwitch", "-asadmin /NODESKTOPICON", 1},
    {"FollowedByWord", "-asadmin more", 1},
    {"EmptyCommandLine", "", 0},
    // With the page, words that are not ours are ignored: it still opens.
    {"InCapitals", "-ASADMIN", 0},
    {"WithSlash", "/asadmin", 0},
    {"CutShort", "-asadmi", 0},
    {"NotFirst", "other -asadmin", 0},
    {"EmptyLog", "/LOG=", 0},
};

// Unattended, anything not understood ends the run with 87 before anything
// else happens, and no box is shown.
const AsAdminCase kNotUnderstoodCases[] = {
    {"InCapitals", "/S -ASADMIN", 0},
    {"UnknownSwitchBeforeS", "/NOSUCHSWITCH /S /D=C:\\x", 0},
    {"EmptyLog", "/S /LOG=", 0},
    {"QuoteLeftOpen", "/LOG=\"C:\\a b.log /S /D=C:\\x", 0},
    {"WordAfterAsAdmin", "-asadmin more /S", 0},
};

// Both suites take the same parameter type but are separate classes, so each can be given its own
// table and its own test body.
struct WinMainAsAdminTest : WinMainTest, testing::WithParamInterface<AsAdminCase> {};
struct WinMainNotUnderstoodTest : WinMainTest, testing::WithParamInterface<AsAdminCase> {};

} // namespace

TEST_P(WinMainAsAdminTest, SwitchIsACaseSensitivePrefixOfTheCommandLine) {
    const AsAdminCase& c = GetParam();
    EXPECT_EQ(run(c.commandLine), 1602) << "the page was closed without installing";
    ASSERT_EQ(pageCalls.size(), 1u);
    EXPECT_EQ(pageCalls[0].asAdmin, c.asAdmin) << "set before the first page";
    EXPECT_EQ(installTool.isAsAdmin(), c.asAdmin);
    EXPECT_EQ(pageCalls[0].templateId, 1010) << "the first page is always the main page";
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_P(WinMainNotUnderstoodTest, EndsWith87WithoutABoxOrAPage) {
    const AsAdminCase& c = GetParam();
    EXPECT_EQ(run(c.commandLine), 87);
    EXPECT_TRUE(pageCalls.empty());
    // Matters for "-asadmin more /S": the line is rejected as a whole, so a valid switch at its
    // start must leave no effect behind.
    EXPECT_EQ(installTool.isAsAdmin(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(errorSink, nullptr) << "nothing after the reading runs";
}

TEST_F(WinMainTest, HelpShowsTheSwitchesAndExitCodesAndEndsWith0) {
    // The third line mixes help with valid switches: help wins, and the -asadmin before it must
    // not be applied.
    for (const char* line : {"/?", "/HELP", "-asadmin /? /D=C:\\x"}) {
        SCOPED_TRACE(line);
        boxes.boxes.clear();
        EXPECT_EQ(run(line), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "Orvel View Demo installer");
        const std::string& text = boxes.boxes[0].text;
        // Each part begins with a line break, so it matches only at the start of a line and not
        // where a switch is mentioned inside a sentence.
        for (const char* part : {"\n/S: ", "\n/D=folder: ", "\n/NODESKTOPICON: ", "\n/LOG=file: ", "\n-asadmin: ",
                                 "\n0\tinstalled", "\n87\tthe command line is not understood",
                                 "\n1618\tanother installation"}) {
            EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
        }
        EXPECT_EQ(boxes.boxes[0].owner, nullptr);
        EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_OK));
        EXPECT_TRUE(pageCalls.empty());
        EXPECT_EQ(installTool.isAsAdmin(), 0);
        EXPECT_EQ(oleUninitializeCalls, 0) << "nothing else happens";
    }
    // Unattended, not even that box.
    boxes.boxes.clear();
    EXPECT_EQ(run("/S /?"), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(pageCalls.empty());
}

INSTANTIATE_TEST_SUITE_P(CommandLines, WinMainNotUnderstoodTest, testing::ValuesIn(kNotUnderstoodCases),
                         ByCaseName());

INSTANTIATE_TEST_SUITE_P(CommandLines, WinMainAsAdminTest, testing::ValuesIn(kAsAdminCases), ByCaseName());

TEST_F(WinMainTest, PagesAreModalWithoutOwnerFromTheProgramsOwnTemplates) {
    // The main page leaves 1005 and 3, which sets the exit code to 0 and leads to the second page;
    // that one leaves 9, which ends the loop without touching the code.
    pageOutcomes = {{1005, 3}, {1005, 9}};
    EXPECT_EQ(run(""), 0);
    ASSERT_EQ(pageCalls.size(), 2u);
    EXPECT_EQ(pageCalls[0].templateId, 1010);
    EXPECT_EQ(pageCalls[1].templateId, 1005) << "the completion page after an installation";
    for (const PageCall& call : pageCalls) {
        EXPECT_EQ(call.instance, instance);
        EXPECT_EQ(call.owner, nullptr);
        EXPECT_EQ(call.proc, pageProc);
        EXPECT_EQ(call.param, 0);
    }
    EXPECT_EQ(installerState.instance, instance);
    EXPECT_EQ(oleUninitializeCalls, 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(WinMainTest, ExitCodeSaysHowTheRunEnded) {
    pageOutcomes = {{1010, 9}};
    EXPECT_EQ(run(""), 1602) << "closed without installing";
    pageCalls.clear();
    installerState.nextStep = 0; // a new process
    failOnMainPage = true;
    EXPECT_EQ(run(""), 1603) << "a failed installation";
    EXPECT_EQ(pageCalls.size(), 1u);
    // The counter is not reset between the two runs, so 2 means one call for each.
    EXPECT_EQ(oleUninitializeCalls, 2);
    EXPECT_TRUE(boxes.boxes.empty());
}

namespace {

struct UnshownPageCase {
    const char* name;
    std::vector<std::pair<int, int>> outcomes; // of the pages shown before it
    // Counts the refused page as well, so it is one more than the number of outcomes: 0 + 1 for
    // the main page, 1 + 1 for the completion page.
    size_t pagesTried;
    int exitCode; // installed before, or not
    friend void PrintTo(const UnshownPageCase& c, std::ostream* out) { *out << c.name; }
};

struct WinMainUnshownPageTest : WinMainTest, testing::WithParamInterface<UnshownPageCase> {};

} // namespace

// The exit code depends on what happened before the refusal: 1603 when not even the main page
// opened, but still 0 when the installation was already done and only the completion page failed.
TEST_P(WinMainUnshownPageTest, EndsTheLoopWithAnErrorBox) {
    pageOutcomes = GetParam().outcomes;
    EXPECT_EQ(run(""), GetParam().exitCode);
    EXPECT_EQ(pageCalls.size(), GetParam().pagesTried) << "not tried again";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].owner, nullptr);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_NE(boxes.boxes[0].text.find("Cannot show the installer window"), std::string::npos);
    EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(oleUninitializeCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, WinMainUnshownPageTest,
                         testing::Values(UnshownPageCase{"MainPage", {}, 1, 1603},
                                         UnshownPageCase{"CompletionPage", {{1005, 3}}, 2, 0}),
                         ByCaseName());

TEST_F(WinMainTest, MissingTemplateIsAPageThatCannotBeShown) {
    // The real dialog call, with a module that has no resources at all.
    Override<decltype(os.dialogBoxParamW)> real{os.dialogBoxParamW, osDefaults.dialogBoxParamW};
    // Loaded by its full path, so the DLL search rule in force does not matter. It has to stay
    // loaded until the run is over, since the dialog call looks for its template in this module.
    HMODULE bare = LoadLibraryA(plantedDllPath().c_str());
    ASSERT_NE(bare, nullptr);
    instance = bare;
    EXPECT_EQ(run(""), 1603);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_EQ(oleUninitializeCalls, 1);
    FreeLibrary(bare);
}

TEST_F(WinMainTest, BaseLibraryReportsAreDropped) {
    EXPECT_EQ(discardReport(1, "cannot create dir: C:\\app"), 0);
    EXPECT_EQ(run(""), 1602);
    // The fixture set the sink to null, so finding discardReport here shows that the run installed
    // it; the report below goes through it.
    EXPECT_EQ(errorSink, discardReport);
    // Both streams are captured, because a dropped message must show up in neither.
    StreamCapture err(stderr);
    StreamCapture out(stdout);
    reportError("cannot create dir: %s\n", "C:\\app");
    EXPECT_EQ(err.finish(), "");
    EXPECT_EQ(out.finish(), "");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(WinMainTest, DllBesideTheProgramIsNeverLoaded) {
    std::string planted = plantedDllPath();
    ASSERT_NE(GetFileAttributesA(planted.c_str()), INVALID_FILE_ATTRIBUTES) << planted;

    // With the usual search order the program's own folder is searched.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    // The control for the check below: without a load that works first, a null result later could
    // just mean that the DLL was not built.
    HMODULE found = LoadLibraryA("ovplanted.dll");
    ASSERT_NE(found, nullptr) << "the planted DLL loads from beside the program";
    // Must happen before the entry point runs: a module still loaded is found by its name whatever
    // the search rule says, and the second load would then succeed.
    FreeLibrary(found);

    // Because the run stops here, the second load also shows that the search rule was set before
    // OLE was started.
    oleResult = E_FAIL; // the earliest way out of the entry point
    // The entry point itself, on this process's own command line (the test
    // filter's words are not the installer's: with the page they are ignored).
    EXPECT_EQ(WinMain(instance, nullptr, nullptr, SW_SHOWNORMAL), 9);
    HMODULE again = LoadLibraryA("ovplanted.dll");
    EXPECT_EQ(again, nullptr);
    if (again) {
        FreeLibrary(again);
    }
    EXPECT_NE(LoadLibraryA("version.dll"), nullptr) << "system DLLs still load";
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

// A system without SetDefaultDllDirectories would load a DLL put beside the
// installer in place of the system's: the installer says which update is
// missing, shows no page and ends with 1603; unattended, only the log says so.
TEST_F(WinMainTest, WithoutTheDllSearchRuleTheInstallerRefusesToStart) {
    // Swaps the name of the looked-up function for one that Windows does not export, so the lookup
    // fails here as it would on a system without the update.
    Override<const char*> lacking{dllGuardCall, "SetDefaultDllDirectoriesOfNoSystem"};
    EXPECT_EQ(run(""), 1603);
    EXPECT_TRUE(pageCalls.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Orvel View Demo");
    EXPECT_NE(boxes.boxes[0].text.find("KB2533623"), std::string::npos) << boxes.boxes[0].text;

    boxes.boxes.clear();
    std::string log = freshScratchPath("dllguard.log");
    EXPECT_EQ(run(("/S /LOG=\"" + log + "\"").c_str()), 1603);
    // /S leaves the whole process unattended, so this is switched back before later tests that
    // expect boxes.
    setUnattended(false);
    EXPECT_TRUE(boxes.boxes.empty());
    std::string text = readFile(log);
    EXPECT_NE(text.find("KB2533623"), std::string::npos) << text;
    EXPECT_NE(text.find("exit code 1603"), std::string::npos) << text;
    removeTree(log);
}
