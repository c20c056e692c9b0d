// Which folder is which, as the uninstaller tells them apart: by the final
// paths of open handles, against the drive roots and every known folder the
// system lists.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "folderid.h"
#include "oscalls.h"
#include "override.h"
#include "pathsize.h"
#include "scratch.h"
#include "winstate.h"

namespace {

// The length of -1 converts the terminator too, so the buffer can be returned as a string.
std::wstring wide(const std::string& text) {
    wchar_t out[kPathSize];
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out, kPathSize);
    return out;
}

// Asks about the folder a path finally leads to, since isSystemFolder is given a final path. A
// folder that cannot be opened fails the test here, so the returned kCannotTellAnswer cannot pass
// for an expected one.
Answer systemFolder(const std::string& path) {
    wchar_t finalPath[kPathSize];
    Answer there = finalPathOf(wide(path).c_str(), finalPath, kPathSize);
    if (there != kYes) {
        ADD_FAILURE() << "no final path for " << path;
        return kCannotTellAnswer;
    }
    forgetKnownFolders();
    return isSystemFolder(finalPath);
}

// Takes the place of SHGetKnownFolderPath and refuses every folder, with the path set to null as
// the real call does on failure.
HRESULT WINAPI knownFolderRefused(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR* path) {
    *path = nullptr;
    return E_ACCESSDENIED;
}

} // namespace

TEST(FolderIdentity, KnownFoldersAndRootsAreTheSystems) {
    std::string profile = specialFolder(CSIDL_PROFILE);
    std::string scratch = freshScratchPath("folderid");
    ASSERT_TRUE(CreateDirectoryA(scratch.c_str(), nullptr));
    struct Case {
        std::string folder;
        Answer system;
    } cases[] = {
        {profile + "\\Downloads", kYes},
        {profile + "\\Saved Games", kYes},
        {profile + "\\Links", kYes},
        {profile + "\\Contacts", kYes},
        {specialFolder(CSIDL_COMMON_MUSIC), kYes},
        {specialFolder(CSIDL_COMMON_ADMINTOOLS), kYes},
        {profile, kYes},
        {"C:\\users", kYes},
        {"C:\\Documents and Settings", kYes}, // leads to C:\users
        {"C:\\Documents and Settings\\" + profile.substr(9) + "\\Desktop", kYes},
        {"C:\\", kYes},
        {"S:\\", kYes},
        {scratch, kNo},
        {profile + "\\Temp", kNo}, // there, but no known folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(systemFolder(c.folder), c.system);
    }
    removeTree(scratch);
}

// The second name differs in two ways, by the link it goes through and by its letter case. A path
// that does not exist counts as a different folder, not as an open question.
TEST(FolderIdentity, TheSameFolderUnderTwoNames) {
    std::string profile = specialFolder(CSIDL_PROFILE);
    std::wstring real = wide(profile + "\\Saved Games");
    std::wstring linked = wide("C:\\Documents and Settings\\" + profile.substr(9) + "\\saved games");
    EXPECT_EQ(sameFolder(real.c_str(), linked.c_str()), kYes);
    EXPECT_EQ(sameFolder(real.c_str(), wide(profile + "\\Links").c_str()), kNo);
    EXPECT_EQ(sameFolder(real.c_str(), L"S:\\no such folder"), kNo);
}

// When a known folder cannot be looked up, nobody can say the folder is not
// one; a root is a root all the same.
TEST(FolderIdentity, AKnownFolderThatCannotBeLookedUpLeavesItOpen) {
    Override<decltype(os.shGetKnownFolderPath)> refused{os.shGetKnownFolderPath, knownFolderRefused};
    std::string scratch = freshScratchPath("folderid");
    ASSERT_TRUE(CreateDirectoryA(scratch.c_str(), nullptr));
    // The same kind of folder is a plain kNo in the first test; only the refused lookup makes it
    // undecided.
    EXPECT_EQ(systemFolder(scratch), kCannotTellAnswer);
    EXPECT_EQ(systemFolder("S:\\"), kYes);
    removeTree(scratch);
}

// One file is enough to change the answer for the same folder.
TEST(FolderIdentity, EmptyFolders) {
    std::string scratch = freshScratchPath("folderid");
    ASSERT_TRUE(CreateDirectoryA(scratch.c_str(), nullptr));
    EXPECT_EQ(folderIsEmpty(wide(scratch).c_str()), kYes);
    writeFile(scratch + "\\a.txt", "a");
    EXPECT_EQ(folderIsEmpty(wide(scratch).c_str()), kNo);
    removeTree(scratch);
}
