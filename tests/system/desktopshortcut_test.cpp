/*
 * Checks how desktop shortcuts are made, removed and replaced, working on the real desktop folders
 * and reading the written .lnk files back. The fixture clears both desktops before and after a
 * test; a test then places links or documents, calls desktopShortcut or replaceDesktopShortcut,
 * and compares the return code with what is on disk. Stubs put into the os table force failures,
 * and LinkWatch shows which link calls were made. Code 0 goes with a link made or nothing to
 * remove, 4 with an item that blocks a new link or, in remove mode, a link deleted, and 9 and 10
 * with failures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "installtool.h"
#include "linkfiles.h"
#include "oscalls.h"
#include "override.h"
#include "scratch.h"
#include "shortcut.h"

namespace {

const char* kName = "Orvel View Demo";
const char* kViewer = "C:\\app\\ovdemo\\oview.exe";
const char* kViewerFolder = "C:\\app\\ovdemo";
// Leads somewhere other than kViewer: a stranger's target in most tests, and the earlier viewer in
// the replacing ones.
const char* kOldViewer = "C:\\old\\oview.exe";

// Fails for the user's desktop alone. The rest goes to osDefaults and not to os, whose entry is
// this very function while the override lasts, so the call would never end.
HRESULT WINAPI noUserDesktop(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR out) {
    if (csidl == CSIDL_DESKTOP) {
        return E_FAIL;
    }
    return osDefaults.shGetFolderPathW(owner, csidl, token, flags, out);
}

HRESULT WINAPI noLinkObject(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* out) {
    *out = nullptr;
    return REGDB_E_CLASSNOTREG;
}

struct DesktopShortcutTest : testing::Test {
    std::string userDesktop = specialFolder(CSIDL_DESKTOPDIRECTORY);
    std::string commonDesktop = specialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    CurrentDirOnScratch currentDir;
    // The link names that clean removes from both desktops. A test that places a link under
    // another name adds it here, so that TearDown finds it.
    std::vector<std::string> names = {kName, "ORVEL VIEW DEMO", "Orvel View Demo Old"};

    std::string onUser(const std::string& name) { return userDesktop + "\\" + name + ".lnk"; }
    std::string onCommon(const std::string& name) { return commonDesktop + "\\" + name + ".lnk"; }

    void clean() {
        for (const std::string& name : names) {
            removeTree(onUser(name));
            removeTree(onCommon(name));
        }
    }
    void SetUp() override {
        // With an empty folder, onUser would give a path at the root of the current drive; with
        // equal folders, a check that the other desktop stayed empty would mean nothing.
        ASSERT_FALSE(userDesktop.empty());
        ASSERT_FALSE(commonDesktop.empty());
        ASSERT_NE(userDesktop, commonDesktop);
        // installTool outlives the test, so the admin setting is reset here and again in TearDown.
        installTool.asAdmin = 0;
        clean();
        ASSERT_TRUE(currentDir.moved);
    }
    void TearDown() override {
        clean();
        removeTree("S:\\Orvel View Demo.lnk");
        installTool.asAdmin = 0;
    }

    // The last argument picks the mode: false makes the link, true removes it.
    int makeViewerShortcut() { return desktopShortcut(GetDesktopWindow(), kViewer, kName, kViewerFolder, "", false); }
    void expectViewerLink(const std::string& path) {
        LinkInfo link;
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(readLink(path, &link)) << path;
        EXPECT_EQ(link.target, kViewer);
        EXPECT_EQ(link.workDir, kViewerFolder);
        EXPECT_EQ(link.arguments, "");
        EXPECT_EQ(link.description, "");
    }
    void expectTarget(const std::string& path, const std::string& target) {
        LinkInfo link;
        ASSERT_TRUE(readLink(path, &link)) << path;
        EXPECT_EQ(link.target, target) << path;
    }
};

} // namespace

TEST_F(DesktopShortcutTest, MakesTheShortcutOnTheUserDesktop) {
    LinkWatch links;
    EXPECT_EQ(makeViewerShortcut(), 0);
    expectViewerLink(onUser(kName));
    EXPECT_FALSE(fileExists(onCommon(kName)));

    // The order counts, and so do the empty texts: an empty description and empty arguments are
    // still set, whereas a null argument text is skipped, as the next test but one shows.
    std::vector<std::string> expected = {std::string("SetPath ") + kViewer, "SetDescription ", "SetArguments ",
                                         std::string("SetWorkingDirectory ") + kViewerFolder};
    EXPECT_EQ(links.calls, expected);
    EXPECT_EQ(links.liveRefs, 0) << "link object not released";
}

TEST_F(DesktopShortcutTest, AsAdminMakesItOnTheAllUsersDesktop) {
    installTool.setAsAdmin();
    EXPECT_EQ(makeViewerShortcut(), 0);
    expectViewerLink(onCommon(kName));
    EXPECT_FALSE(fileExists(onUser(kName)));
}

TEST_F(DesktopShortcutTest, NullTextsLeaveTheirPropertiesUnset) {
    struct Case {
        const char* what;
        const char* target;
        const char* workDir;
        const char* arguments;
        std::vector<std::string> calls;
    };
    // A null target, folder or argument text drops its setter from the list, while SetDescription
    // with an empty text stays in every case.
    const Case cases[] = {
        {"no arguments", kViewer, kViewerFolder, nullptr,
         {std::string("SetPath ") + kViewer, "SetDescription ", std::string("SetWorkingDirectory ") + kViewerFolder}},
        {"arguments only", nullptr, nullptr, "-x", {"SetDescription ", "SetArguments -x"}},
        {"no texts", nullptr, nullptr, nullptr, {"SetDescription "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The link left by the case before would otherwise block this one with code 4.
        clean();
        LinkWatch links;
        EXPECT_EQ(desktopShortcut(nullptr, c.target, kName, c.workDir, c.arguments, false), 0);
        EXPECT_EQ(links.calls, c.calls);
        LinkInfo link;
        // Even with no text at all, a link file is saved and can be loaded.
        EXPECT_TRUE(readLink(onUser(kName), &link));
        EXPECT_EQ(link.arguments, c.arguments ? c.arguments : "");
    }
}

// Whichever desktop holds the item, and whichever one the shortcut would go
// to, a second one is not made.
TEST_F(DesktopShortcutTest, AnItemOfThatNameOnEitherDesktopKeepsASecondFromBeingMade) {
    // Four combinations. With the item on all users' desktop and no admin setting, the new link
    // would go to the user's desktop, so only a search of both can find the clash.
    for (bool onAllUsers : {false, true}) {
        for (bool asAdmin : {false, true}) {
            SCOPED_TRACE(std::string(onAllUsers ? "item on all users' desktop" : "item on user desktop") +
                         (asAdmin ? ", as admin" : ""));
            clean();
            installTool.asAdmin = asAdmin;
            std::string existing = onAllUsers ? onCommon(kName) : onUser(kName);
            std::string other = onAllUsers ? onUser(kName) : onCommon(kName);
            ASSERT_TRUE(writeLink(existing, kOldViewer));
            LinkWatch links;
            EXPECT_EQ(makeViewerShortcut(), 4);
            // The clash is found before a link object is created.
            EXPECT_EQ(links.created, 0);
            // The old target proves that the existing file was not written over.
            expectTarget(existing, kOldViewer);
            EXPECT_FALSE(fileExists(other));
        }
    }
}

TEST_F(DesktopShortcutTest, ANameDifferingInLetterCaseIsAnotherItem) {
    // Placed on the other desktop because file names ignore letter case: on the user's desktop
    // both spellings would be one file, and the new link would overwrite this one.
    ASSERT_TRUE(writeLink(onCommon("ORVEL VIEW DEMO"), kOldViewer));
    EXPECT_EQ(makeViewerShortcut(), 0);
    expectViewerLink(onUser(kName));
    expectTarget(onCommon("ORVEL VIEW DEMO"), kOldViewer);
}

// With extensions hidden, a document shows the same name as the link; other
// items of that name, and links that lead elsewhere, are the user's.
TEST_F(DesktopShortcutTest, RemoveDeletesOnlyALinkToTheTarget) {
    // Must be set before the shell is asked for names, or "Orvel View Demo.txt" would not show the
    // same name as the link.
    HiddenExtensions hidden;
    std::vector<std::string> usersItems = {userDesktop + "\\Orvel View Demo.txt",
                                           userDesktop + "\\Orvel View Demo",
                                           userDesktop + "\\Orvel View Demo.url",
                                           commonDesktop + "\\Orvel View Demo.pdf"};
    for (const std::string& item : usersItems) {
        writeFile(item, "the user's own\r\n");
    }
    // This link has the right name but another target, and the next has the right target but
    // another name. Neither may be deleted, since both properties have to match.
    ASSERT_TRUE(writeLink(onCommon(kName), kOldViewer));
    ASSERT_TRUE(writeLink(onUser("ORVEL VIEW DEMO Old"), kViewer));
    names.push_back("ORVEL VIEW DEMO Old");
    LinkWatch links;

    EXPECT_EQ(desktopShortcut(nullptr, kViewer, kName, kViewerFolder, "", true), 0) << "nothing of ours there";

    ASSERT_TRUE(writeLink(onUser(kName), kViewer));
    // The link made just above would match by name, so this shows that a null target matches
    // nothing.
    EXPECT_EQ(desktopShortcut(nullptr, nullptr, kName, kViewerFolder, "", true), 0) << "no target, nothing is ours";
    EXPECT_TRUE(fileExists(onUser(kName)));

    // In remove mode 4 reports a deletion, and the same call repeated gives 0.
    EXPECT_EQ(desktopShortcut(nullptr, kViewer, kName, kViewerFolder, "", true), 4);
    EXPECT_FALSE(fileExists(onUser(kName)));
    EXPECT_EQ(desktopShortcut(nullptr, kViewer, kName, kViewerFolder, "", true), 0) << "nothing left to remove";

    for (const std::string& item : usersItems) {
        EXPECT_EQ(readFile(item), "the user's own\r\n") << item;
        removeTree(item);
    }
    expectTarget(onCommon(kName), kOldViewer);
    expectTarget(onUser("ORVEL VIEW DEMO Old"), kViewer);
    EXPECT_EQ(links.created, 0) << "remove mode never makes a link";
}

int desktopWalks = 0;
// Counts and passes on to osDefaults; going through os would call this function again.
HRESULT WINAPI countDesktopWalks(IShellFolder** out) {
    ++desktopWalks;
    return osDefaults.shGetDesktopFolder(out);
}

// An update into another folder: our link to the earlier viewer gives way to
// one to the new viewer, found in the same look through the desktops that
// finds any other item of that name; the user's items and links elsewhere
// stay, and keep a new one from being made.
TEST_F(DesktopShortcutTest, ReplacingTakesOurEarlierLinkOnlyInOneLook) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, const char*>> links; // where, leading to
        std::string document;                                   // a user's item of that name, or ""
        int expected;
        std::vector<std::string> gone; // of the links placed, those deleted
    };
    // The second case deletes the old link on all users' desktop and makes the new one on the
    // user's, giving 0. In the third the old link goes as well, but the document of the same name
    // blocks a new one, so the code is 4 although something was deleted.
    const std::vector<Case> cases = {
        {"ours on the user's desktop", {{onUser(kName), kOldViewer}}, "", 0, {onUser(kName)}},
        {"ours on all users' desktop", {{onCommon(kName), kOldViewer}}, "", 0, {onCommon(kName)}},
        {"ours, and a document of the user", {{onCommon(kName), kOldViewer}}, userDesktop + "\\Orvel View Demo.txt",
         4, {onCommon(kName)}},
        {"a link of that name to another program", {{onUser(kName), "C:\\other\\tool.exe"}}, "", 4, {}},
    };
    // Needed for the third case, where the .txt document has to show the link's name.
    HiddenExtensions hidden;
    for (const Case& c : cases) {
        for (const auto& link : c.links) {
            ASSERT_TRUE(writeLink(link.first, link.second)) << c.what;
        }
        if (!c.document.empty()) {
            writeFile(c.document, "the user's own\r\n");
        }
        desktopWalks = 0;
        {
            // The inner block ends the override before the checks, so the walks counted are those
            // of this one call.
            Override<decltype(os.shGetDesktopFolder)> count{os.shGetDesktopFolder, countDesktopWalks};
            EXPECT_EQ(replaceDesktopShortcut(nullptr, kViewer, kOldViewer, kName, kViewerFolder, ""), c.expected)
                << c.what;
        }
        // A separate look for the old link and for other items of the name would count 2.
        EXPECT_EQ(desktopWalks, 1) << c.what;
        for (const auto& link : c.links) {
            bool deleted = std::find(c.gone.begin(), c.gone.end(), link.first) != c.gone.end();
            if (!deleted) {
                expectTarget(link.first, link.second);
            } else if (c.expected == 0 && link.first == onUser(kName)) {
                expectViewerLink(onUser(kName)); // the new one in its place
            } else {
                EXPECT_FALSE(fileExists(link.first)) << c.what;
            }
        }
        if (c.expected == 0) {
            expectViewerLink(onUser(kName));
        } else if (c.document.size() > 0) {
            EXPECT_FALSE(fileExists(onUser(kName))) << c.what << ": nothing new beside the user's item";
        }
        if (!c.document.empty()) {
            EXPECT_EQ(readFile(c.document), "the user's own\r\n") << c.what;
            removeTree(c.document);
        }
        // Done at the end of each round, because the next case starts from desktops without these
        // links.
        clean();
    }
}

// Two links of ours: one is replaced a call, and the other, still there,
// keeps a second from being made.
TEST_F(DesktopShortcutTest, ReplacingDeletesOneOfTwoEarlierLinks) {
    ASSERT_TRUE(writeLink(onUser(kName), kOldViewer));
    ASSERT_TRUE(writeLink(onCommon(kName), kOldViewer));
    EXPECT_EQ(replaceDesktopShortcut(nullptr, kViewer, kOldViewer, kName, kViewerFolder, ""), 4);
    // The two answers differ exactly when one link is left. Which of them goes is left open, so
    // the next line looks for the survivor.
    EXPECT_NE(fileExists(onUser(kName)), fileExists(onCommon(kName)));
    std::string left = fileExists(onUser(kName)) ? onUser(kName) : onCommon(kName);
    expectTarget(left, kOldViewer);
}

TEST_F(DesktopShortcutTest, FailuresGiveTheirCodesAndWriteNothing) {
    {
        Override<decltype(os.coCreateInstance)> fail{os.coCreateInstance, noLinkObject};
        // No link object gives 9, while one that refuses its persist interface gives 10 below.
        EXPECT_EQ(makeViewerShortcut(), 9);
    }
    {
        LinkWatch links;
        links.refusePersist = true;
        EXPECT_EQ(makeViewerShortcut(), 10);
        // The failure path has to release the object too.
        EXPECT_EQ(links.liveRefs, 0) << "link object not released";
    }
    {
        // An unresolved desktop must not become the root of the current drive.
        Override<decltype(os.shGetFolderPathW)> fail{os.shGetFolderPathW, noUserDesktop};
        LinkWatch links;
        EXPECT_EQ(makeViewerShortcut(), 9);
        EXPECT_EQ(links.created, 0);
        // The fixture has moved the current directory to S:, so an empty desktop path followed by
        // "\Orvel View Demo.lnk" would land here.
        EXPECT_FALSE(fileExists("S:\\Orvel View Demo.lnk"));
    }
    EXPECT_FALSE(fileExists(onUser(kName)));
    EXPECT_FALSE(fileExists(onCommon(kName)));

    // A folder that the desktop search does not count stands where the file
    // would go: the save fails, and that is not reported as made.
    ASSERT_TRUE(CreateDirectoryA(onUser(kName).c_str(), nullptr));
    // A 4 would mean that the search had taken the folder for an existing item; 9 shows that the
    // attempt got as far as the save.
    EXPECT_EQ(makeViewerShortcut(), 9);
    EXPECT_TRUE(folderExists(onUser(kName)));
}

// A link keeps fewer than MAX_PATH characters of its target; a longer one
// would come back garbled, so no link is made for it.
TEST_F(DesktopShortcutTest, ATargetTooLongForALinkIsNotWritten) {
    // Three characters of "S:\" and 256 of 't' make 259, the longest that fits MAX_PATH (260) with
    // its terminator. One more 't' is too long.
    std::string longest = "S:\\" + std::string(MAX_PATH - 1 - 3, 't');
    // The failing call comes first: after a successful one, the existing link would give 4 and
    // hide the length check.
    EXPECT_EQ(desktopShortcut(nullptr, (longest + "t").c_str(), kName, kViewerFolder, "", false), 9);
    EXPECT_FALSE(fileExists(onUser(kName)));
    EXPECT_EQ(desktopShortcut(nullptr, longest.c_str(), kName, kViewerFolder, "", false), 0);
    expectTarget(onUser(kName), longest);
}

// Display names are kept in 200 wide characters: a longer one is passed over
// whole, not cut down to something that could match.
TEST_F(DesktopShortcutTest, DisplayNamesTooLongForTheirBufferNeverMatch) {
    struct Case {
        size_t itemLength;
        int expected;
    };
    // 199 characters and a terminator just fill the buffer, so that item is found and blocks the
    // link. Names of 200 and 230 do not fit and count as no match.
    const Case cases[] = {{199, 4}, {200, 0}, {230, 0}};
    std::string wanted = "Orvel " + std::string(193, 'w');
    ASSERT_EQ(wanted.size(), 199u);
    names.push_back(wanted);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemLength);
        // At 199 nothing is added and the names are equal. At 200 one 'x' follows, so a copy cut
        // to 199 characters would wrongly equal wanted.
        std::string itemName = wanted + std::string(c.itemLength - wanted.size(), 'x');
        // Added before clean runs, so this name is removed now, in later rounds and in TearDown.
        names.push_back(itemName);
        clean();
        ASSERT_TRUE(writeLink(onCommon(itemName), kOldViewer));
        EXPECT_EQ(desktopShortcut(nullptr, kViewer, wanted.c_str(), kViewerFolder, "", false), c.expected);
        // The blocking item is on the other desktop, so a file here can only be the new link.
        EXPECT_EQ(fileExists(onUser(wanted)), c.expected == 0);
        expectTarget(onCommon(itemName), kOldViewer);
    }
}
