// The installation without an administrator's rights: the machine's registry
// root refuses its keys, the all-users Start menu refuses its folder. What
// the user may write must still be whole, the Start-menu links must go to the
// user's own Start menu, and nothing of it is worth a message.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <string.h>

#include <string>

#include "install.h"
#include "installcheck.h"
#include "installerstate.h"
#include "installtool.h"
#include "msgboxes.h"
#include "oscalls.h"
#include "override.h"
#include "payload.h"
#include "scratch.h"
#include "winstate.h"

namespace {

// The refusal functions below read this flag and the folder list on each call, so a test case
// changes what is refused without replacing the functions again. Their values outlive a test,
// which is why clean() resets them.
bool refuseMachineKeys;
std::string refuseFoldersIn[2]; // folders below which no folder can be made

// Refuses creation by the root handle alone, whatever the subkey, and passes every other root on
// unchanged, so the user's own keys are really written. The error is the return value, as registry
// calls report it, not the last error.
LSTATUS WINAPI userKeysOnly(HKEY root, LPCSTR subKey, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                            LPSECURITY_ATTRIBUTES sa, PHKEY result, LPDWORD disposition) {
    if (refuseMachineKeys && root == HKEY_LOCAL_MACHINE) {
        return ERROR_ACCESS_DENIED;
    }
    return osDefaults.regCreateKeyEx(root, subKey, reserved, cls, options, access, sa, result, disposition);
}

// Refuses what lies below a listed folder, not the folder itself. With "C:\Menu" refused,
// "C:\Menu\Orvel" fails, while "C:\Menus\Orvel" passes because the character at index 7 is 's' and
// not a backslash. An empty entry refuses nothing.
BOOL WINAPI foldersWhereAllowed(LPCSTR path, LPSECURITY_ATTRIBUTES sa) {
    for (const std::string& refused : refuseFoldersIn) {
        if (!refused.empty() && _strnicmp(path, refused.c_str(), refused.size()) == 0 && path[refused.size()] == '\\') {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    return osDefaults.createDirectory(path, sa);
}

// The Start-menu folders are made by their wide names.
BOOL WINAPI wideFoldersWhereAllowed(LPCWSTR path, LPSECURITY_ATTRIBUTES sa) {
    char narrow[1024] = "";
    // The refused folders are kept as ANSI text, so the wide path is converted before the same
    // comparison.
    WideCharToMultiByte(CP_ACP, 0, path, -1, narrow, sizeof narrow, nullptr, nullptr);
    for (const std::string& refused : refuseFoldersIn) {
        if (!refused.empty() && _strnicmp(narrow, refused.c_str(), refused.size()) == 0 &&
            narrow[refused.size()] == '\\') {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    return osDefaults.createDirectoryW(path, sa);
}

struct NoRightsTest : testing::Test {
    MessageBoxRecorder boxes;
    Override<decltype(os.regCreateKeyEx)> keys{os.regCreateKeyEx, userKeysOnly};
    Override<decltype(os.createDirectory)> folders{os.createDirectory, foldersWhereAllowed};
    Override<decltype(os.createDirectoryW)> wideFolders{os.createDirectoryW, wideFoldersWhereAllowed};
    std::string target = freshScratchPath("ovrights") + "\\Orvel App";
    std::string commonPrograms = specialFolder(CSIDL_COMMON_PROGRAMS);
    std::string userPrograms = specialFolder(CSIDL_PROGRAMS);

    // An empty special folder would count as "refuse nothing" in the list above, and the cases
    // that refuse it would then test an ordinary installation.
    void SetUp() override {
        ASSERT_FALSE(commonPrograms.empty());
        ASSERT_FALSE(userPrograms.empty());
        clean();
    }
    void TearDown() override { clean(); }
    // Runs before the test, between its cases and after it. The refusals are lifted first, so the
    // clean-up works with every call passing through.
    void clean() {
        refuseMachineKeys = false;
        refuseFoldersIn[0] = refuseFoldersIn[1] = "";
        boxes.boxes.clear();
        installTool.asAdmin = 0;
        removeInstallationTraces();
        removeTree("S:\\ovrights");
    }
};

} // namespace

TEST_F(NoRightsTest, InstallationIsWholeWhereTheUserMayWrite) {
    enum Links { kAllUsers, kUser, kNone };
    struct Case {
        const char* who;
        bool machineKeys;
        bool allUsersStartMenu;
        bool userStartMenu;
        Links links;
    } cases[] = {
        {"no rights under the machine's registry root", false, true, true, kAllUsers},
        {"no rights in the all-users Start menu", true, false, true, kUser},
        {"neither (a plain user)", false, false, true, kUser},
        {"no Start menu takes a folder", true, false, false, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        clean();
        // The table says what is allowed and the switches say what is refused, hence the
        // inversions here and in the next two lines.
        refuseMachineKeys = !c.machineKeys;
        refuseFoldersIn[0] = c.allUsersStartMenu ? "" : commonPrograms;
        refuseFoldersIn[1] = c.userStartMenu ? "" : userPrograms;
        snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
        installerState.desktopIcon = true;

        // The result is 0 in each case, even where no Start menu takes a folder: missing links do
        // not make the installation fail.
        EXPECT_EQ(installOnly(), 0);
        // The streamed text is evaluated only when the expectation fails, so the first box is
        // never read from an empty list.
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;

        std::string viewer = target + "\\oview.exe";
        std::string uninstaller = target + "\\ovremove.exe";
        EXPECT_EQ(readFile(viewer), payloadText(viewerPayload));
        EXPECT_EQ(readFile(uninstaller), payloadText(uninstallerPayload));
        std::string data;
        EXPECT_TRUE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &data));
        EXPECT_EQ(data, target);
        // The uninstall entry is there whole, or not at all.
        for (const char* name : {"", "DisplayIcon", "DisplayName", "DisplayVersion", "Publisher", "UninstallString",
                                 "URLInfoAbout"}) {
            // One expectation serves both outcomes: each value must be readable where machine keys
            // are allowed and unreadable where they are refused. The empty name is the key's
            // default value.
            EXPECT_EQ(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, name, &data), c.machineKeys) << name;
        }

        // Where no links are expected, the user's folder becomes linkFolder and the all-users one
        // otherFolder, so the checks below require both to be absent.
        std::string linkFolder = c.links == kAllUsers ? commonStartMenuFolder() : userStartMenuFolder();
        std::string otherFolder = c.links == kAllUsers ? userStartMenuFolder() : commonStartMenuFolder();
        if (c.links == kNone) {
            EXPECT_FALSE(folderExists(linkFolder));
        } else {
            EXPECT_EQ(linkTarget(linkFolder + "\\Orvel View Demo.lnk"), viewer);
            EXPECT_EQ(linkTarget(linkFolder + "\\Uninstall Orvel View Demo.lnk"), uninstaller);
        }
        EXPECT_FALSE(folderExists(otherFolder));
        EXPECT_EQ(linkTarget(userDesktopLink()), viewer);
    }
}
