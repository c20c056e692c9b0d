// The installer's log, where another user may have put something first: the
// log named by /LOG= is written only into a new file or a plain file of the
// running user's or administrators' own with one name; the default log is
// always a new file under a name nobody can guess. Otherwise no log is
// written, what was there keeps its bytes, and the run goes on.
#include <windows.h>
#include <ole2.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend.h"
#include "msgboxes.h"
#include "oscalls.h"
#include "override.h"
#include "scratch.h"
#include "unixtools.h"
#include "usermessages.h"

namespace {

// A run that ends at once with 87: "/QUIET" is no switch of ours.
const char kQuickRun[] = " /S /QUIET";
const char kNotUnderstood[] = "not understood: /QUIET";

HRESULT WINAPI oleStarts(LPVOID) {
    return S_OK;
}
void WINAPI oleStays() {}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Handles opened as Windows opens a link without following it: the link
// itself, a reparse point.
BOOL WINAPI linkItself(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info) {
    BOOL ok = osDefaults.getFileInformationByHandle(file, info);
    if (ok) {
        info->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    return ok;
}

// Every file's owner as Windows reports one another user made.
PSECURITY_DESCRIPTOR othersDescriptor;
DWORD WINAPI ownedByOther(HANDLE, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID* owner, PSID*, PACL*, PACL*,
                          PSECURITY_DESCRIPTOR* descriptor) {
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA("O:S-1-5-21-1-2-3-1001D:(A;;FA;;;WD)", SDDL_REVISION_1,
                                                              descriptor, nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    BOOL defaulted = FALSE;
    GetSecurityDescriptorOwner(*descriptor, owner, &defaulted);
    return ERROR_SUCCESS;
}

std::wstring scratchTemp; // what the admins' temporary folder call gives, when set
DWORD WINAPI givenTempPath(DWORD size, LPWSTR path) {
    if (scratchTemp.size() + 1 > size) {
        return (DWORD)scratchTemp.size() + 1;
    }
    wcscpy(path, scratchTemp.c_str());
    return (DWORD)scratchTemp.size();
}

struct RunLogTest : testing::Test {
    Override<decltype(os.oleInitialize)> oleInit{os.oleInitialize, oleStarts};
    Override<decltype(os.oleUninitialize)> oleUninit{os.oleUninitialize, oleStays};
    MessageBoxRecorder boxes;
    std::string root = freshScratchPath("runlog");
    std::string log = root + "\\install.log";
    std::string other = root + "\\other.txt";

    void SetUp() override { ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr)); }
    void TearDown() override {
        EXPECT_TRUE(boxes.boxes.empty()) << "a box in an unattended run";
        setUnattended(false);
        removeTree(root);
    }
    // The installer's run for arguments, as the system hands it the line.
    int run(const std::string& arguments) {
        std::wstring line = L"ovinstall.exe " + std::wstring(arguments.begin(), arguments.end());
        return runInstaller(GetModuleHandleA(nullptr), line.c_str());
    }
};

} // namespace

TEST_F(RunLogTest, ANamedLogIsWrittenOnlyOverAPlainFileOfOurOwn) {
    struct Case {
        const char* why;
        void (*prepare)(RunLogTest& t); // what is at the log's name before the run
        bool logged;
    } cases[] = {
        {"nothing: a new file", [](RunLogTest&) {}, true},
        {"a file of the running user's, emptied first",
         [](RunLogTest& t) { writeFile(t.log, std::string(5000, 'x')); }, true},
        {"a hard link to another file",
         [](RunLogTest& t) { ASSERT_TRUE(CreateHardLinkA(t.log.c_str(), t.other.c_str(), nullptr)); }, false},
        {"a folder", [](RunLogTest& t) { ASSERT_TRUE(CreateDirectoryA(t.log.c_str(), nullptr)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        removeTree(log);
        removeTree(other);
        writeFile(other, "another file, which keeps its bytes");
        c.prepare(*this);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(run("/LOG=\"" + log + "\"" + kQuickRun), 87) << "the run goes on, with a log or without";
        EXPECT_EQ(readFile(other), "another file, which keeps its bytes");
        if (c.logged) {
            std::string text = readFile(log);
            EXPECT_EQ(text.compare(0, 3, "\xEF\xBB\xBF"), 0) << "begins with its byte order mark";
            EXPECT_TRUE(contains(text, "log file: " + log)) << text;
            EXPECT_TRUE(contains(text, kNotUnderstood)) << text;
            EXPECT_FALSE(contains(text, "xxx")) << "what the file held before stays in it";
        } else {
            EXPECT_FALSE(contains(readFile(log), kNotUnderstood)) << "a log was written";
        }
    }
}

// Wine follows a symbolic link even when asked not to, so what it shows is
// the file the link leads to: one of another Unix user's is never written.
TEST_F(RunLogTest, ASymbolicLinkToAFileOfAnotherUserIsNeverWritten) {
    writeFile(other, "another user's file");
    std::string before = ownerOf(other);
    ASSERT_EQ(runUnix("/bin/ln", "-s", unixPathOf(other), unixPathOf(log)), "");
    ASSERT_EQ(runUnix("/bin/chown", "nobody", unixPathOf(other)), "");
    // Wine does not wait for a Unix program's end.
    for (int i = 0; i < 100 && (!fileExists(log) || ownerOf(other) == before); i++) {
        Sleep(100);
    }
    ASSERT_TRUE(fileExists(log)) << "the link was not made";
    bool givenAway = ownerOf(other) != before;
    if (givenAway) {
        EXPECT_EQ(run("/LOG=\"" + log + "\"" + kQuickRun), 87);
        EXPECT_EQ(readFile(other), "another user's file");
    }
    EXPECT_EQ(removeLink(log), "");
    if (!givenAway) {
        GTEST_SKIP() << "chown changed nothing: giving a file to another user needs root";
    }
}

// What Wine cannot show: a link that Windows opens as itself, and a file
// whose owner is another user.
TEST_F(RunLogTest, ALinkOrAFileOfAnotherUserIsNeverWrittenAsWindowsReportsThem) {
    struct Case {
        const char* why;
        void (*override)();
    } cases[] = {
        {"a link, opened as itself", [] { os.getFileInformationByHandle = linkItself; }},
        {"a file another user owns", [] { os.getSecurityInfo = ownedByOther; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        writeFile(log, "what another user put there");
        OsCalls saved = os;
        c.override();
        int code = run("/LOG=\"" + log + "\"" + kQuickRun);
        os = saved;
        EXPECT_EQ(code, 87);
        EXPECT_EQ(readFile(log), "what another user put there");
    }
}

TEST_F(RunLogTest, TheDefaultLogIsANewFileUnderANameNobodyCanGuess) {
    std::string admins = root + "\\admins";
    ASSERT_TRUE(CreateDirectoryA(admins.c_str(), nullptr));
    scratchTemp = std::wstring(admins.begin(), admins.end()) + L"\\";
    Override<decltype(os.getTempPath2W)> temp{os.getTempPath2W, givenTempPath};
    // The name the log once had, prepared by someone else.
    std::string fixedName = admins + "\\Orvel View Demo install.log";
    writeFile(fixedName, "a user's file");

    std::vector<std::string> names;
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(run(kQuickRun + 1), 87);
    }
    for (const std::string& name : namesIn(admins)) {
        if (name == "Orvel View Demo install.log") {
            continue;
        }
        names.push_back(name);
        // "Orvel View Demo install " and 16 random digits.
        EXPECT_EQ(name.size(), 24u + 16u + 4u) << name;
        EXPECT_EQ(name.compare(0, 24, "Orvel View Demo install "), 0) << name;
        EXPECT_EQ(name.compare(name.size() - 4, 4, ".log"), 0) << name;
        std::string text = readFile(admins + "\\" + name);
        EXPECT_TRUE(contains(text, "log file: " + admins + "\\" + name)) << text;
        EXPECT_TRUE(contains(text, kNotUnderstood)) << text;
    }
    EXPECT_EQ(names.size(), 2u) << "each run its own new file";
    EXPECT_EQ(readFile(fixedName), "a user's file");
}
