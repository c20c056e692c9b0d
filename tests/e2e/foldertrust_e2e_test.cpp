// Folders of others, tried on the built installer with what Wine shows of
// them: it makes a folder's owner and list from its Unix owner and mode, and
// turns a list that is set into a new mode. So a folder whose list lets every
// user change it, or one of another Unix user, must be refused; a folder
// text that climbs into C:\windows or C:\Program Files must leave their owner
// and list (that is, their Unix mode) as they were; and a user's files keep
// their bytes.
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
#include "unixtools.h"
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
const char kApp[] = "C:\\app";
const char kTarget[] = "C:\\app\\ovdemo";

// Gives folder a list that lets everyone change it, as a user could give a
// folder of theirs; Wine turns it into the Unix mode 777.
bool openToEveryone(const std::string& folder) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;OICI;FA;;;WD)(A;OICI;FA;;;SY)", SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return false;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL list = nullptr;
    bool set = GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted) &&
               SetNamedSecurityInfoA(const_cast<char*>(folder.c_str()), SE_FILE_OBJECT,
                                     DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                     nullptr, list, nullptr) == ERROR_SUCCESS;
    LocalFree(descriptor);
    return set;
}

// Hands folder to the Unix user nobody (Wine starts Unix programs as it
// starts Windows ones; this needs root). "" when started, else why not. Wine
// reports no exit code of a Unix program: the caller sees the change.
std::string giveToNobody(const std::string& folder) {
    typedef char*(CDECL * UnixName)(LPCWSTR);
    UnixName unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH];
    if (!unixName || !MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide, MAX_PATH)) {
        return "no Unix name for " + folder;
    }
    char* name = unixName(wide);
    if (!name) {
        return "no Unix name for " + folder;
    }
    std::string line = "Z:\\bin\\chown nobody \"" + std::string(name) + "\"";
    HeapFree(GetProcessHeap(), 0, name);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    // For a Unix program Wine gives no process handle, and its thread handle
    // is none of ours to close: nothing is waited for or closed then.
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
        return "chown did not start (error " + std::to_string(GetLastError()) + ")";
    }
    if (process.hProcess) {
        WaitForSingleObject(process.hProcess, 30000);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    return "";
}

// folder's owner and list once they differ from before (a Unix program may
// still be at work), or as they are after ten seconds.
std::string changedFrom(const std::string& folder, const std::string& before) {
    std::string now = ownerAndList(folder);
    for (int i = 0; i < 100 && now == before; i++) {
        Sleep(100);
        now = ownerAndList(folder);
    }
    return now;
}

std::string openToOthers(const std::string& folder) {
    return "The folder\n\n" + folder +
           "\n\ncan be changed by other users of this computer, who could then replace programs that run with "
           "administrator rights.\n\nPlease choose another folder, or install to the Program Files folder.";
}

struct FolderTrustE2E : InstallerSession {
    FolderTrustE2E() {
        ownFolders = {kApp, kUsersFolder, "C:\\newdir", "C:\\windows\\ovdemo", "C:\\Program Files\\Tool"};
    }
};

} // namespace

// A user made C:\app, or C:\app\ovdemo, before an administrator installs.
TEST_F(FolderTrustE2E, FoldersOthersCouldChangeAreRefusedWithNothingWritten) {
    struct Case {
        const char* why;
        const char* changed; // made, then changed
        std::string (*change)(const std::string& folder);
    } cases[] = {
        {"a C:\\app whose list lets everyone change it", kApp,
         [](const std::string& f) { return openToEveryone(f) ? std::string() : "its list was not set"; }},
        {"a C:\\app\\ovdemo of another user", kTarget, giveToNobody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cleanUp();
        ASSERT_TRUE(CreateDirectoryA(kApp, nullptr));
        ASSERT_TRUE(std::string(c.changed) == kApp || CreateDirectoryA(kTarget, nullptr));
        std::string before = ownerAndList(c.changed);
        std::string failed = c.change(c.changed);
        ASSERT_EQ(failed, "");
        if (changedFrom(c.changed, before) == before) {
            // Only root may give a folder away, as for the media of the fault tests.
            ASSERT_EQ(c.change, giveToNobody) << "the change shows nowhere";
            GTEST_SKIP() << "chown changed nothing: this needs root";
        }

        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(installTo(kTarget));
        ASSERT_NO_FATAL_FAILURE(expectBox("Cannot write into Installation Path", openToOthers(c.changed)));
        ASSERT_TRUE(IsWindowVisible(page)) << "the main page closed";
        pressEscape(page);
        ASSERT_NO_FATAL_FAILURE(expectExitCode(1602));
        std::string data;
        EXPECT_FALSE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &data));
        EXPECT_FALSE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", &data));
        for (const char* file : {"\\oviewtmp.exe", "\\ovremove.exe", "\\oview.exe"}) {
            EXPECT_FALSE(fileExists(kTarget + std::string(file))) << file;
        }
        EXPECT_EQ(folderExists(kTarget), std::string(c.changed) == kTarget) << "a folder was made";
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

// A standard user's C:\app that is a link (as `mklink /J C:\app <folder>`
// makes one, with no privilege): Windows judges the link by its own owner,
// Wine only by what it leads to, so the link here is another Unix user's and
// leads to a folder of theirs. Either way it is refused, naming the link, and
// nothing is written where it leads.
TEST_F(FolderTrustE2E, ALinkAnotherUserMadeOnTheWayIsRefused) {
    ASSERT_TRUE(CreateDirectoryA(kUsersFolder, nullptr));
    std::string before = ownerOf(kUsersFolder);
    ASSERT_EQ(runUnix("/bin/ln", "-s", unixPathOf(kUsersFolder), unixPathOf(kApp)), "");
    for (int i = 0; i < 100 && GetFileAttributesA(kApp) == INVALID_FILE_ATTRIBUTES; i++) {
        Sleep(100); // Wine does not wait for a Unix program's end
    }
    ASSERT_EQ(runUnix("/bin/chown", "-h", "nobody", unixPathOf(kApp)), "");
    ASSERT_EQ(giveToNobody(kUsersFolder), "");
    for (int i = 0; i < 100 && ownerOf(kUsersFolder) == before; i++) {
        Sleep(100); // Wine does not wait for a Unix program's end
    }
    bool givenAway = ownerOf(kUsersFolder) != before;
    if (givenAway) {
        ASSERT_TRUE(GetFileAttributesA(kApp) & FILE_ATTRIBUTE_REPARSE_POINT) << "no link at " << kApp;
        std::string log = logFile("link.log");
        EXPECT_EQ(runUnattended("/S /LOG=" + log + " /D=" + kTarget), 5u);
        std::string text = logText(log);
        EXPECT_NE(text.find(openToOthers(kApp)), std::string::npos) << text;
        EXPECT_FALSE(folderExists(std::string(kUsersFolder) + "\\ovdemo")) << "a folder was made where it leads";
        std::string data;
        EXPECT_FALSE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", &data));
    }
    EXPECT_EQ(removeLink(kApp), "");
    if (!givenAway) {
        GTEST_SKIP() << "chown changed nothing: giving a folder to another user needs root";
    }
}
