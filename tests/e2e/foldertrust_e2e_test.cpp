// Folders that other users could change, tried on the built installer with
// what Wine shows of them: it makes a folder's owner and list from its Unix
// owner and mode, and turns a list that is set into a new mode. So a folder
// made world-writable, or one of another Unix user, must be refused, and a
// folder text that climbs into C:\windows or C:\Program Files must leave
// their owner and list (that is, their Unix mode) as they were.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>

#include "driver.h"
#include "installcheck.h"
#include "installersession.h"
#include "payload.h"
#include "scratch.h"
#include "winstate.h"

namespace {

const char kApp[] = "C:\\app";
const char kTarget[] = "C:\\app\\ovdemo";

// Runs a Unix command on the path that Wine gives folder (Wine starts Unix
// programs as it does Windows ones).
bool unixCommand(const std::string& command, const std::string& folder) {
    typedef char*(CDECL * UnixName)(LPCWSTR);
    UnixName unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH];
    if (!unixName || !MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide, MAX_PATH)) {
        return false;
    }
    char* name = unixName(wide);
    if (!name) {
        return false;
    }
    std::string line = command + " '" + name + "'";
    HeapFree(GetProcessHeap(), 0, name);
    STARTUPINFOA start = {sizeof start};
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
        return false;
    }
    bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended;
}

// A folder's owner and list as the system reads them: under Wine, its Unix
// owner and mode.
std::string ownerAndList(const std::string& folder) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return "<unreadable>";
    }
    char* text = nullptr;
    std::string result = "<unreadable>";
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(
            descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr)) {
        result = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return result;
}

std::string openToOthers(const std::string& folder) {
    return "The folder\n\n" + folder +
           "\n\ncan be changed by other users of this computer, who could then replace programs that run with "
           "administrator rights.\n\nPlease choose another folder, or install to the Program Files folder.";
}

const char kUsersFolder[] = "C:\\ovusers";

// Nothing recorded, and no program in target.
void expectNoInstallation(const std::string& target) {
    std::string data;
    EXPECT_FALSE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &data));
    EXPECT_FALSE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", &data));
    EXPECT_FALSE(fileExists(target + "\\ovremove.exe"));
    EXPECT_FALSE(fileExists(target + "\\oviewtmp.exe"));
}

struct FolderTrustE2E : InstallerSession {
    FolderTrustE2E() {
        ownFolders = {kApp, kUsersFolder, "C:\\newdir", "C:\\windows\\ovdemo", "C:\\Program Files\\Tool"};
    }
};

} // namespace

TEST_F(FolderTrustE2E, FoldersOthersCouldChangeAreRefusedWithNothingWritten) {
    struct Case {
        const char* why;
        const char* folder;  // made, then changed by command
        const char* command;
    } cases[] = {
        {"a C:\\app that every user may write to", kApp, "Z:\\bin\\chmod 777"},
        {"a C:\\app\\ovdemo of another user", kTarget, "Z:\\bin\\chown nobody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cleanUp();
        ASSERT_TRUE(CreateDirectoryA(kApp, nullptr));
        if (std::string(c.folder) == kTarget) {
            ASSERT_TRUE(CreateDirectoryA(kTarget, nullptr));
        }
        std::string before = ownerAndList(c.folder);
        ASSERT_TRUE(unixCommand(c.command, c.folder));
        ASSERT_NE(ownerAndList(c.folder), before) << "the command changed nothing Wine shows";

        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(installTo(kTarget));
        ASSERT_NO_FATAL_FAILURE(expectBox("Cannot write into Installation Path", openToOthers(c.folder)));
        ASSERT_TRUE(IsWindowVisible(page)) << "the main page closed";
        pressEscape(page);
        ASSERT_NO_FATAL_FAILURE(expectExitCode0());
        expectNoInstallation(kTarget);
        EXPECT_EQ(folderExists(kTarget), std::string(c.folder) == kTarget) << "no folder made";
    }
}

TEST_F(FolderTrustE2E, AFolderTextThatClimbsBackLeavesTheSystemsFoldersAsTheyWere) {
    const char* system[] = {"C:\\", "C:\\windows", "C:\\Program Files"};
    std::string before[3];
    for (int i = 0; i < 3; i++) {
        before[i] = ownerAndList(system[i]);
    }
    struct Case {
        const char* typed;
        const char* lands; // where the programs are
    } cases[] = {
        {"C:\\newdir\\..\\windows\\ovdemo", "C:\\windows\\ovdemo"},
        {"C:\\newdir\\..\\Program Files\\Tool", "C:\\Program Files\\Tool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(installTo(c.typed));
        ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());
        EXPECT_TRUE(readFile(std::string(c.lands) + "\\oview.exe") == payloadText(viewerPayload));
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(ownerAndList(system[i]), before[i]) << system[i] << " changed";
        }
        cleanUp();
    }
}

TEST_F(FolderTrustE2E, AUsersFilesInTheTargetKeepTheirBytes) {
    ASSERT_TRUE(CreateDirectoryA(kUsersFolder, nullptr));
    std::string probeName = std::string(kUsersFolder) + "\\oviewtmp.exe";
    std::string viewer = std::string(kUsersFolder) + "\\oview.exe";
    writeFile(probeName, "a user's program of that name");
    writeFile(viewer, "MZ a user's own viewer");

    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(installTo(kUsersFolder));
    ASSERT_NO_FATAL_FAILURE(expectBox("Cannot write into Installation Path",
                                      "The file\n\n" + viewer +
                                          "\n\nbelongs to another program, which the installation would "
                                          "replace.\n\nPlease choose another folder."));
    EXPECT_EQ(readFile(viewer), "MZ a user's own viewer");
    EXPECT_EQ(readFile(probeName), "a user's program of that name");
    std::string data;
    EXPECT_FALSE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &data));

    // Without it, the installation goes ahead beside the user's other file.
    DeleteFileA(viewer.c_str());
    ASSERT_NO_FATAL_FAILURE(installTo(kUsersFolder));
    ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());
    EXPECT_TRUE(readFile(viewer) == payloadText(viewerPayload));
    EXPECT_TRUE(readFile(std::string(kUsersFolder) + "\\ovremove.exe") == payloadText(uninstallerPayload));
    EXPECT_EQ(readFile(probeName), "a user's program of that name");
    EXPECT_FALSE(fileExists(std::string(kUsersFolder) + "\\oviewtmp1.exe"));
}
