#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "capture.h"
#include "dirtree.h"
#include "libopts.h"
#include "oscalls.h"
#include "override.h"
#include "report.h"
#include "scratch.h"

namespace {

// Watches the real folder creation and the reports, without changing either.
std::vector<std::string> created;    // every CreateDirectoryA attempt, in order
std::vector<std::string> attributed; // every GetFileAttributesA query
std::vector<std::string> reports;

BOOL WINAPI watchCreate(LPCSTR path, LPSECURITY_ATTRIBUTES sa) {
    // Logged before the call, so an attempt that fails is in the list too; the failure tests rely
    // on that.
    created.push_back(path);
    return osDefaults.createDirectory(path, sa);
}

DWORD WINAPI watchAttributes(LPCSTR path) {
    attributed.push_back(path);
    return osDefaults.getFileAttributes(path);
}

int keepReport(int level, const char* text) {
    EXPECT_EQ(level, 1);
    reports.push_back(text);
    return 0;
}

struct DirTreeTest : testing::Test {
    Override<decltype(os.createDirectory)> c{os.createDirectory, watchCreate};
    Override<decltype(os.getFileAttributes)> a{os.getFileAttributes, watchAttributes};
    Override<ErrorSinkFn> s{errorSink, keepReport};
    // Names a folder that does not exist yet: tests either expect createOutDirTree to create root
    // itself or make it first with CreateDirectoryA.
    std::string root = freshScratchPath("dirtree");

    // Runs after the members are built, so anything logged while root was being chosen is gone
    // before the test body.
    void SetUp() override {
        created.clear();
        attributed.clear();
        reports.clear();
    }
    void TearDown() override { removeTree(root); }
};

} // namespace

TEST_F(DirTreeTest, CreatesMissingFoldersFromTheOutermostInwards) {
    std::string file = root + "\\app\\ovdemo\\oview.exe";
    ASSERT_EQ(createOutDirTree(file.c_str()), 0);
    std::vector<std::string> expected = {root, root + "\\app", root + "\\app\\ovdemo"};
    EXPECT_EQ(created, expected);
    EXPECT_TRUE(folderExists(root + "\\app\\ovdemo"));
    EXPECT_FALSE(folderExists(file)) << "the last component is the file";
    EXPECT_TRUE(reports.empty());

    // Folders that are already there must not be attempted again, so success here cannot come from
    // a tolerated creation failure.
    created.clear();
    EXPECT_EQ(createOutDirTree(file.c_str()), 0) << "second call on the same path";
    EXPECT_TRUE(created.empty());
}

TEST_F(DirTreeTest, PathsWithoutAFolderToCreateCreateNothing) {
    const char* paths[] = {
        "oview.exe",                   // no backslash at all
        "S:/dirtree/ovdemo/oview.exe", // forward slashes are ordinary characters
        "C:\\oview.exe",               // the folder part is a bare drive
        "S:\\oview.exe",
    };
    for (const char* path : paths) {
        created.clear();
        EXPECT_EQ(createOutDirTree(path), 0) << path;
        EXPECT_TRUE(created.empty()) << path;
    }
    // Would exist if the slashes in the second path had been taken as separators.
    EXPECT_FALSE(folderExists("S:\\dirtree"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(DirTreeTest, DoubledBackslashBeforeTheFileFindsTheFolder) {
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    // A cut at the last backslash leaves root with the other backslash still on its end; that must
    // count as the existing root, or a creation would be attempted.
    std::string file = root + "\\\\oview.exe";
    EXPECT_EQ(createOutDirTree(file.c_str()), 0);
    EXPECT_TRUE(created.empty());
}

TEST_F(DirTreeTest, EmptyFolderPartFailsAndReportsTheEmptyName) {
    // The only backslash is the first character, so the folder part is empty. It is still tried as
    // a folder, and the failure gives 9 and a report that ends right after the colon and space.
    EXPECT_EQ(createOutDirTree("\\oview.exe"), 9);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "cannot create dir: ");
    EXPECT_EQ(created, std::vector<std::string>{""});
}

TEST_F(DirTreeTest, PrefixThatIsAFileFailsAtThatPrefix) {
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    writeFile(root + "\\app", "a file, not a folder");
    // errorCount runs on across tests, so only the difference is checked.
    int countBefore = errorCount;
    std::string file = root + "\\app\\ovdemo\\oview.exe";
    EXPECT_EQ(createOutDirTree(file.c_str()), 9);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "cannot create dir: " + root + "\\app");
    EXPECT_EQ(errorCount, countBefore + 1);
    EXPECT_EQ(created, std::vector<std::string>{root + "\\app"}) << "the walk ends at the failing prefix";
    EXPECT_EQ(readFile(root + "\\app"), "a file, not a folder");
}

TEST_F(DirTreeTest, FoldersCreatedBeforeAFailureStay) {
    // Windows allows no question mark in a name, so made succeeds and the level below it fails.
    // Nothing is rolled back.
    std::string bad = root + "\\made\\bad?name";
    std::string file = bad + "\\oview.exe";
    EXPECT_EQ(createOutDirTree(file.c_str()), 9);
    EXPECT_TRUE(folderExists(root + "\\made"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "cannot create dir: " + bad);
}

TEST_F(DirTreeTest, WildcardFolderIsNeverAskedForAndFailsToBeCreated) {
    std::string file = root + "\\a*b\\oview.exe";
    EXPECT_EQ(createOutDirTree(file.c_str()), 9);
    for (const std::string& asked : attributed) {
        EXPECT_EQ(asked.find('*'), std::string::npos) << "asked the file system about " << asked;
    }
    // root is missing at the start and is created first, so the failing folder is the last
    // attempt, not the only one.
    EXPECT_EQ(created.back(), root + "\\a*b");
    EXPECT_EQ(isFolder("S:\\*"), 0) << "wildcards name no folder, even where they would match one";
}

TEST_F(DirTreeTest, NetworkRootIsPassedOver) {
    // The leading backslash alone is never a prefix; "\\host" is a network
    // root; the share is the first thing that counts as a folder to create.
    EXPECT_EQ(createOutDirTree("\\\\nohost.invalid\\share\\ovdemo\\oview.exe"), 9);
    // Guards front() below, which needs a non-empty list.
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(created.front(), "\\\\nohost.invalid\\share");
    for (const std::string& c : created) {
        EXPECT_NE(c, "\\\\nohost.invalid");
        EXPECT_NE(c, "\\");
    }
}

TEST_F(DirTreeTest, PathIsCutTo4095CharactersBeforeTheFolderPartIsTaken) {
    // The cut falls inside the long last folder name, so the folder part ends
    // at the backslash before it.
    std::string kept = root + "\\long";
    // The 4200 letters alone exceed the limit, so the cut lands inside them whatever root's
    // length, as long as kept stays below 4095. The call returns 0 although the long folder was
    // not attempted.
    std::string path = kept + "\\" + std::string(4200, 'x') + "\\oview.exe";
    EXPECT_EQ(createOutDirTree(path.c_str()), 0);
    std::vector<std::string> expected = {root, kept};
    EXPECT_EQ(created, expected);
    EXPECT_TRUE(folderExists(kept));
}

TEST_F(DirTreeTest, IsFolderTellsFoldersFromFiles) {
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    writeFile(root + "\\f.txt", "x");
    EXPECT_EQ(isFolder(root.c_str()), 1);
    EXPECT_EQ(isFolder((root + "\\f.txt").c_str()), 0);
    EXPECT_EQ(isFolder((root + "\\missing").c_str()), 0);
}

TEST_F(DirTreeTest, TracesWhenTheLibrarySwitchesAreOn) {
    Override<int> d{libOptions.debug, 1};
    Override<int> v{libOptions.verbose, 1};
    std::string file = root + "\\t\\oview.exe";
    StreamCapture out(stdout);
    EXPECT_EQ(createOutDirTree(file.c_str()), 0);
    // Outer folders are traced as mkdir.3 and the last one as mkdir.4, in the order of creation.
    EXPECT_EQ(out.finish(), "createOutDirTree for: " + file + "\nmkdir.3: " + root + "\nmkdir.4: " + root + "\\t\n");
}
