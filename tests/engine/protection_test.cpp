// The access lists that an installation sets: which folders and programs get
// which list, and that a list the system refuses changes nothing else. The
// lists are read back as text at the platform boundary, since Wine keeps
// none of them.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "install.h"
#include "installcheck.h"
#include "installerstate.h"
#include "installtool.h"
#include "msgboxes.h"
#include "oscalls.h"
#include "override.h"
#include "payload.h"
#include "protection.h"
#include "scratch.h"
#include "targetrules.h"
#include "winstate.h"

namespace {

const char kFolderList[] =
    "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200af;;;BU)(A;OICIIO;0x1200a9;;;BU)(A;OICIIO;FA;;;CO)";
const char kProgramList[] = "D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";

std::vector<std::string> setLists; // "path = list", in the order they were set
bool refuseLists;

std::string listText(PSECURITY_DESCRIPTOR descriptor) {
    char* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &text, nullptr)) {
        return "<unreadable>";
    }
    std::string list = text;
    LocalFree(text);
    return list;
}

BOOL WINAPI recordList(LPCSTR path, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR descriptor) {
    EXPECT_EQ(what, (SECURITY_INFORMATION)DACL_SECURITY_INFORMATION) << path;
    setLists.push_back(std::string(path) + " = " + listText(descriptor));
    if (refuseLists) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return osDefaults.setFileSecurity(path, what, descriptor);
}

// Where the shell puts Program Files, not where the installer thinks it is.
std::string programFilesTarget() {
    return specialFolder(CSIDL_PROGRAM_FILES) + "\\OrvelViewDemo";
}

struct ProtectionTest : testing::Test {
    MessageBoxRecorder boxes;
    Override<decltype(os.setFileSecurity)> lists{os.setFileSecurity, recordList};
    std::string root = freshScratchPath("protect");

    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    void clean() {
        setLists.clear();
        refuseLists = false;
        boxes.boxes.clear();
        installTool.asAdmin = 0;
        installerState.firstNewFolder[0] = '\0';
        removeInstallationTraces();
        removeTree(root);
        removeTree(programFilesTarget());
    }
    // Installs as the page does (probe first) or the sequence alone; 0 on success.
    int install(const std::string& target, bool probeFirst) {
        snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
        installerState.desktopIcon = true;
        if (probeFirst && probeTargetFolder() != 0) {
            return 9;
        }
        return runInstallation();
    }
    // What every installation leaves, lists or not.
    void expectInstalled(const std::string& target) {
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
        std::string viewer = target + "\\oview.exe";
        std::string uninstaller = target + "\\ovremove.exe";
        EXPECT_EQ(readFile(viewer), payloadText(viewerPayload));
        EXPECT_EQ(readFile(uninstaller), payloadText(uninstallerPayload));
        std::string value;
        EXPECT_TRUE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &value));
        EXPECT_EQ(value, target);
        EXPECT_TRUE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", &value));
        EXPECT_EQ(value, "\"" + uninstaller + "\"");
        EXPECT_EQ(linkTarget(commonStartMenuFolder() + "\\Orvel View Demo.lnk"), viewer);
        EXPECT_EQ(linkTarget(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk"), uninstaller);
        EXPECT_EQ(linkTarget(userDesktopLink()), viewer);
    }
};

} // namespace

TEST_F(ProtectionTest, FoldersTheInstallationMadeAndItsProgramsGetProtectedLists) {
    std::string app = root + "\\app";
    std::string target = app + "\\ovdemo";
    std::string programFiles = programFilesTarget();
    struct Case {
        const char* why;
        std::string target;
        std::vector<std::string> existing; // folders there before, outermost first
        bool probeFirst;
        const char* noted;                 // what an earlier probe left noted
        std::vector<std::string> newFolders;
        bool programs;
    } cases[] = {
        {"two new levels, as the page installs", target, {root}, true, "", {app, target}, true},
        {"two new levels, the sequence alone", target, {root}, false, "", {app, target}, true},
        {"a new folder in an existing one", target, {root, app}, true, "", {target}, true},
        {"an existing folder keeps its list", target, {root, app, target}, true, "", {}, true},
        {"a note of another folder counts for nothing", target, {root, app}, false, "S:\\elsewhere", {target}, true},
        {"the Program Files folder", programFiles, {}, true, "", {}, false},
        {"a new folder under Program Files", programFiles + "\\new", {}, true, "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        clean();
        for (const std::string& folder : c.existing) {
            ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        }
        snprintf(installerState.firstNewFolder, sizeof installerState.firstNewFolder, "%s", c.noted);

        ASSERT_EQ(install(c.target, c.probeFirst), 0);
        expectInstalled(c.target);

        std::vector<std::string> expected;
        for (const std::string& folder : c.newFolders) {
            expected.push_back(folder + " = " + kFolderList);
        }
        if (c.programs) {
            expected.push_back(c.target + "\\ovremove.exe = " + kProgramList);
            expected.push_back(c.target + "\\oview.exe = " + kProgramList);
        }
        EXPECT_EQ(setLists, expected);
        EXPECT_STREQ(installerState.firstNewFolder, "") << "a note serves one installation";
    }
}

TEST_F(ProtectionTest, ListsTheSystemRefusesChangeNothingElse) {
    std::string target = root + "\\app\\ovdemo";
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    refuseLists = true;
    ASSERT_EQ(install(target, true), 0);
    expectInstalled(target);
    std::vector<std::string> tried = {
        root + "\\app = " + kFolderList,
        target + " = " + kFolderList,
        target + "\\ovremove.exe = " + kProgramList,
        target + "\\oview.exe = " + kProgramList,
    };
    EXPECT_EQ(setLists, tried) << "each list was asked for, and the installation went on without it";
}

TEST_F(ProtectionTest, TheSystemTakesBothListsAsWritten) {
    // The real call, on a real folder and file: the texts are lists the
    // system reads, and setting them reports success.
    Override<decltype(os.setFileSecurity)> real{os.setFileSecurity, osDefaults.setFileSecurity};
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    writeFile(root + "\\oview.exe", "x");
    EXPECT_EQ(setAccessList(root.c_str(), kNewFolderAccess), 0);
    EXPECT_EQ(setAccessList((root + "\\oview.exe").c_str(), kProgramAccess), 0);
    EXPECT_EQ(setAccessList((root + "\\missing.exe").c_str(), kProgramAccess), 9);
    EXPECT_EQ(setAccessList(root.c_str(), "D:P(A;;FA;;;no such account)"), 9) << "a list the system cannot read";
}
