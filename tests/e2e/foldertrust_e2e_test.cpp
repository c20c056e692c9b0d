// Folders of others, tried on the built installer with what Wine shows of
// them: it makes a folder's owner and list from its Unix owner and mode, and
// turns a list that is set into a new mode. So a folder text that climbs into
// C:\windows or C:\Program Files must leave their owner and list (that is,
// their Unix mode) as they were, and a user's files keep their bytes.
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

const char kUsersFolder[] = "C:\\ovusers";

struct FolderTrustE2E : InstallerSession {
    FolderTrustE2E() {
        ownFolders = {kUsersFolder, "C:\\newdir", "C:\\windows\\ovdemo", "C:\\Program Files\\Tool"};
    }
};

} // namespace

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
