/*
 * Tests shortcut creation against the real Start-menu folders, both through
 * installTool.createShortcut, which returns a code, and through startMenuShortcut, whose outcome
 * is judged by what is on disk. Entries in the os table are overridden to record folder creation
 * or to make a system call fail, while LinkWatch observes the link objects. The fixture resolves
 * the all-users and per-user program folders, and removes the test's folders and links before and
 * after each test. Links are read back from disk to check their target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installtool.h"
#include "linkfiles.h"
#include "oscalls.h"
#include "override.h"
#include "scratch.h"
#include "shortcut.h"

namespace {

const char* kFolder = "Orvel View Demo";
const char* kViewer = "C:\\app\\ovdemo\\oview.exe";

std::vector<std::string> createdFolders;

std::string narrow(const wchar_t* text) {
    char out[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

// The Start-menu folder is made by its wide name: the special folder may
// have letters the code page lacks.
BOOL WINAPI watchCreateDirectory(LPCWSTR path, LPSECURITY_ATTRIBUTES sa) {
    // Recorded before the call is forwarded, so attempts that fail or find the folder already
    // there are counted too.
    createdFolders.push_back(narrow(path));
    // Forwards through osDefaults; os.createDirectoryW points to this function while the watch is
    // in place, and calling it would recurse.
    return osDefaults.createDirectoryW(path, sa);
}

// Special folder 23 (all users' programs) does not resolve.
HRESULT WINAPI noCommonPrograms(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR out) {
    if (csidl == CSIDL_COMMON_PROGRAMS) {
        return E_FAIL;
    }
    return osDefaults.shGetFolderPathW(owner, csidl, token, flags, out);
}

// Folder 23 is reported found, but with no path.
HRESULT WINAPI emptyPathForCommonPrograms(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR out) {
    HRESULT hr = osDefaults.shGetFolderPathW(owner, csidl, token, flags, out);
    // The result stays S_OK, so a caller that checks only the return code would go on with an
    // empty path.
    if (hr == S_OK && csidl == CSIDL_COMMON_PROGRAMS) {
        out[0] = L'\0';
    }
    return hr;
}

struct ShortcutTest : testing::Test {
    // Members are initialised in this order, so both paths are resolved before a test body
    // replaces shGetFolderPathW.
    std::string commonPrograms = specialFolder(CSIDL_COMMON_PROGRAMS);
    std::string userPrograms = specialFolder(CSIDL_PROGRAMS);
    CurrentDirOnScratch currentDir;
    Override<decltype(os.createDirectoryW)> watch{os.createDirectoryW, watchCreateDirectory};

    // Covers both program folders, since a fallback can put the link in either. Names used by a
    // single test outside this list must be removed by that test.
    void clean() {
        for (const std::string& programs : {commonPrograms, userPrograms}) {
            removeTree(programs + "\\" + kFolder);
            removeTree(programs + "\\Orvel Test Folder");
            removeTree(programs + "\\Orvel Test Link.lnk");
        }
    }
    void SetUp() override {
        ASSERT_FALSE(commonPrograms.empty());
        ASSERT_FALSE(userPrograms.empty());
        // Several tests tell the two folders apart by where the link lands; with equal paths those
        // checks would contradict each other.
        ASSERT_NE(commonPrograms, userPrograms);
        installTool.asAdmin = 0;
        // The list is a global and would otherwise carry entries over from the previous test.
        createdFolders.clear();
        clean();
        ASSERT_TRUE(currentDir.moved);
    }
    void TearDown() override {
        clean();
        removeTree("S:\\Orvel View Demo");
        installTool.asAdmin = 0;
    }

    // The ASSERT leaves only this helper when the link can't be read; the calling test carries on.
    void expectLinkTo(const std::string& path, const std::string& target) {
        LinkInfo link;
        ASSERT_TRUE(readLink(path, &link)) << path;
        EXPECT_EQ(link.target, target) << path;
        EXPECT_EQ(link.arguments, "") << path;
        EXPECT_EQ(link.description, "") << path;
        EXPECT_EQ(link.workDir, "") << path;
    }
    // An empty special folder followed by "\\" and a name is a path from the root of the current
    // drive, which is where a stray link would show up.
    void expectNothingInDriveRoot() {
        EXPECT_FALSE(fileExists("S:\\Orvel View Demo\\Orvel View Demo.lnk"));
        EXPECT_FALSE(folderExists("S:\\Orvel View Demo"));
        EXPECT_FALSE(fileExists("S:\\Orvel View Demo.lnk"));
    }
};

} // namespace

TEST_F(ShortcutTest, CreatesTheSubfolderOnceAndReusesIt) {
    std::string folder = userPrograms + "\\" + kFolder;
    LinkWatch links;

    EXPECT_EQ(installTool.createShortcut(CSIDL_PROGRAMS, kFolder, "Orvel View Demo", kViewer), 0);
    EXPECT_TRUE(folderExists(folder));
    expectLinkTo(folder + "\\Orvel View Demo.lnk", kViewer);

    // The folder is there now; a second link goes into it, and the first one
    // is saved over with the same names.
    EXPECT_EQ(installTool.createShortcut(CSIDL_PROGRAMS, kFolder, "Uninstall Orvel View Demo",
                                         "C:\\app\\ovdemo\\ovremove.exe"),
              0);
    EXPECT_EQ(installTool.createShortcut(CSIDL_PROGRAMS, kFolder, "Orvel View Demo", "C:\\other\\oview.exe"), 0);
    expectLinkTo(folder + "\\Uninstall Orvel View Demo.lnk", "C:\\app\\ovdemo\\ovremove.exe");
    expectLinkTo(folder + "\\Orvel View Demo.lnk", "C:\\other\\oview.exe");

    // One entry for each of the three createShortcut calls: creation is attempted every time, and
    // an existing folder is not treated as a failure.
    std::vector<std::string> expected(3, folder);
    EXPECT_EQ(createdFolders, expected);
    EXPECT_EQ(links.created, 3);
    EXPECT_EQ(links.liveRefs, 0) << "link object not released";
    EXPECT_FALSE(fileExists(commonPrograms + "\\" + kFolder + "\\Orvel View Demo.lnk"));
}

TEST_F(ShortcutTest, WithoutSubfolderTheLinkGoesIntoTheSpecialFolder) {
    EXPECT_EQ(installTool.createShortcut(CSIDL_PROGRAMS, "", "Orvel Test Link", kViewer), 0);
    expectLinkTo(userPrograms + "\\Orvel Test Link.lnk", kViewer);
    // With an empty subfolder name no directory call is made at all.
    EXPECT_TRUE(createdFolders.empty());
}

TEST_F(ShortcutTest, SubfolderIsCreatedOneLevelOnly) {
    // CreateDirectoryW makes only the last part of a path, so the missing parent makes it fail.
    // The result is 9 here, as in the other failing cases, against 0 for success.
    EXPECT_EQ(installTool.createShortcut(CSIDL_PROGRAMS, "Orvel Test Folder\\Deeper", "Orvel Test Link", kViewer),
              9);
    EXPECT_FALSE(folderExists(userPrograms + "\\Orvel Test Folder"));
}

// Cut short, the path would name a different file without ".lnk".
TEST_F(ShortcutTest, ALinkPathThatDoesNotFitIsNotWritten) {
    // 18 + 22 gives a 40-character subfolder. With the 250-character link name and the 7 added
    // below that is 297, so the precondition holds once userPrograms has at least 63 characters.
    std::string subFolder = "Orvel Test Folder " + std::string(22, 's');
    std::string linkName(250, 'n');
    ASSERT_GT(userPrograms.size() + subFolder.size() + linkName.size() + 7, 359u);
    EXPECT_EQ(installTool.createShortcut(CSIDL_PROGRAMS, subFolder.c_str(), linkName.c_str(), kViewer), 9);
    // The length has to be refused before the folder is made, or an empty folder would be left
    // behind.
    EXPECT_FALSE(folderExists(userPrograms + "\\" + subFolder));
    // clean() doesn't know this folder name, so the test removes it itself in case the check above
    // failed.
    removeTree(userPrograms + "\\" + subFolder);
}

// A link keeps fewer than MAX_PATH characters of its target; a longer one
// would come back garbled, so no link is made for it.
TEST_F(ShortcutTest, ATargetTooLongForALinkIsNotWritten) {
    // "S:\\" is 3 characters, so with MAX_PATH at 260 this adds 256 for a total of 259; tooLong
    // has 260 and is the first length refused.
    std::string longest = "S:\\" + std::string(MAX_PATH - 1 - 3, 't');
    std::string tooLong = longest + "t";
    EXPECT_EQ(installTool.createShortcut(CSIDL_PROGRAMS, kFolder, "Orvel View Demo", longest.c_str()), 0);
    expectLinkTo(userPrograms + "\\" + kFolder + "\\Orvel View Demo.lnk", longest);
    EXPECT_EQ(installTool.createShortcut(CSIDL_PROGRAMS, kFolder, "Orvel Test Link", tooLong.c_str()), 9);
    EXPECT_FALSE(fileExists(userPrograms + "\\" + kFolder + "\\Orvel Test Link.lnk"));
}

TEST_F(ShortcutTest, OnlyTheTargetIsSet) {
    LinkWatch links;
    ASSERT_EQ(installTool.createShortcut(CSIDL_PROGRAMS, kFolder, "Orvel View Demo", kViewer), 0);
    // Compares the recorded calls, not just the stored link: setting a description or working
    // directory even to an empty string would add an entry here.
    std::vector<std::string> expected = {std::string("SetPath ") + kViewer};
    EXPECT_EQ(links.calls, expected);
}

TEST_F(ShortcutTest, FailuresOfTheLinkObjectSaveNothing) {
    {
        // First failure: no link object can be created, and the out pointer is null as COM leaves
        // it on failure.
        Override<decltype(os.coCreateInstance)> none{
            os.coCreateInstance, [](REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* out) -> HRESULT {
                *out = nullptr;
                return REGDB_E_CLASSNOTREG;
            }};
        EXPECT_EQ(installTool.createShortcut(CSIDL_PROGRAMS, kFolder, "Orvel View Demo", kViewer), 9);
    }
    {
        LinkWatch links;
        // Second failure: the object exists but its persist interface is refused, so the reference
        // already held must still be released.
        links.refusePersist = true;
        EXPECT_EQ(installTool.createShortcut(CSIDL_PROGRAMS, kFolder, "Orvel View Demo", kViewer), 9);
        EXPECT_EQ(links.created, 1);
        EXPECT_EQ(links.liveRefs, 0) << "link object not released";
    }
    EXPECT_FALSE(fileExists(userPrograms + "\\" + kFolder + "\\Orvel View Demo.lnk"));
}

TEST_F(ShortcutTest, StartMenuPrefersAllUsersPrograms) {
    startMenuShortcut(kFolder, "Orvel View Demo", kViewer);
    expectLinkTo(commonPrograms + "\\" + kFolder + "\\Orvel View Demo.lnk", kViewer);
    EXPECT_FALSE(folderExists(userPrograms + "\\" + kFolder));
}

TEST_F(ShortcutTest, StartMenuFallsBackToUserProgramsWhenAllUsersFails) {
    // A plain file with the folder's name makes creating the folder fail without touching access
    // rights.
    writeFile(commonPrograms + "\\" + kFolder, "a file where the folder should be");
    startMenuShortcut(kFolder, "Orvel View Demo", kViewer);
    expectLinkTo(userPrograms + "\\" + kFolder + "\\Orvel View Demo.lnk", kViewer);
    EXPECT_EQ(readFile(commonPrograms + "\\" + kFolder), "a file where the folder should be");
}

TEST_F(ShortcutTest, StartMenuWritesNothingWhenBothFail) {
    writeFile(commonPrograms + "\\" + kFolder, "x");
    writeFile(userPrograms + "\\" + kFolder, "y");
    startMenuShortcut(kFolder, "Orvel View Demo", kViewer);
    EXPECT_EQ(readFile(commonPrograms + "\\" + kFolder), "x");
    EXPECT_EQ(readFile(userPrograms + "\\" + kFolder), "y");
    // With both places blocked, the link must not end up anywhere else either.
    expectNothingInDriveRoot();
}

// An unresolved special folder must not turn into the root of the current
// drive; the shortcut goes to the user's programs instead.
TEST_F(ShortcutTest, UnresolvedAllUsersProgramsFallsBackToUserPrograms) {
    {
        Override<decltype(os.shGetFolderPathW)> fail{os.shGetFolderPathW, noCommonPrograms};
        EXPECT_EQ(installTool.createShortcut(CSIDL_COMMON_PROGRAMS, kFolder, "Orvel View Demo", kViewer), 9);
        // Checked before startMenuShortcut runs, because its fallback creates the user's folder
        // and adds an entry to the list.
        EXPECT_TRUE(createdFolders.empty());
        startMenuShortcut(kFolder, "Orvel View Demo", kViewer);
        expectLinkTo(userPrograms + "\\" + kFolder + "\\Orvel View Demo.lnk", kViewer);
        expectNothingInDriveRoot();
    }
    // Removes the link made by the first half; otherwise the second half could pass on the old
    // file.
    clean();
    {
        Override<decltype(os.shGetFolderPathW)> fail{os.shGetFolderPathW, emptyPathForCommonPrograms};
        startMenuShortcut(kFolder, "Orvel View Demo", kViewer);
        expectLinkTo(userPrograms + "\\" + kFolder + "\\Orvel View Demo.lnk", kViewer);
        EXPECT_FALSE(folderExists(commonPrograms + "\\" + kFolder));
        expectNothingInDriveRoot();
    }
}
