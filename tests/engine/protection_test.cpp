// Who may change the folders of an installation, and with what rights the
// installation creates its own. Wine keeps no access lists: the owners and
// lists of existing folders are handed out at the platform boundary, and the
// descriptors of each creation call are read back there.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "foldertrust.h"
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
#include "unixtools.h"
#include "winstate.h"

namespace {

// The list is protected from inheritance by P. Users may add files and folders to the folder
// itself (0x1200af), but the inherit-only entry hands on just 0x1200a9 to what is made inside, and
// CREATOR OWNER gives each maker full control of their own item. The tests compare this as text,
// so the order of the entries counts too.
const char kFolderList[] =
    "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200af;;;BU)(A;OICIIO;0x1200a9;;;BU)(A;OICIIO;FA;;;CO)";
// A file passes nothing on, so these entries carry no inheritance flags. Users get the same
// 0x1200a9 that the folder list hands on.
const char kProgramList[] = "O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";
const char kTrustedInstaller[] = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

std::string upper(std::string s) {
    for (char& c : s) {
        // The cast matters: toupper is undefined for a negative char, which a letter outside ASCII
        // can be.
        c = (char)toupper((unsigned char)c);
    }
    return s;
}

// Turns a descriptor into comparable text. Only owner and access list are requested, so a
// descriptor that holds just an owner reads "O:BA". A missing descriptor and an unreadable one
// give different words, so a test's output tells them apart.
std::string descriptorText(PSECURITY_DESCRIPTOR descriptor) {
    if (!descriptor) {
        return "none";
    }
    char* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorA(
            descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr)) {
        return "<unreadable>";
    }
    std::string result = text;
    LocalFree(text);
    return result;
}

// Missing attributes and attributes without a descriptor both read "none": in either case the new
// object gets the system's default rights.
std::string attributesText(LPSECURITY_ATTRIBUTES attributes) {
    return attributes ? descriptorText(attributes->lpSecurityDescriptor) : "none";
}

// What the system's security call hands out, by resolved folder (upper case);
// folders not named here give what Wine makes of them.
std::map<std::string, std::string> givenRights;

// Answers as the real call does: owner and list point into the descriptor, which the caller
// releases. The lookup uses the upper-case path, so a test must store its key through upper().
DWORD WINAPI givenSecurityInfo(LPCSTR path, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner, PSID* group,
                               PACL* list, PACL* audit, PSECURITY_DESCRIPTOR* descriptor) {
    auto given = givenRights.find(upper(path));
    if (given == givenRights.end()) {
        return osDefaults.getNamedSecurityInfo(path, type, what, owner, group, list, audit, descriptor);
    }
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(given->second.c_str(), SDDL_REVISION_1, descriptor,
                                                              nullptr)) {
        // A mistyped descriptor in a test would otherwise look like a failed query, and a case
        // that expects refusal could pass for the wrong reason.
        ADD_FAILURE() << "not a descriptor: " << given->second;
        return ERROR_INVALID_PARAMETER;
    }
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorOwner(*descriptor, owner, &defaulted);
    GetSecurityDescriptorDacl(*descriptor, &present, list, &defaulted);
    // Without a list in the descriptor the call above leaves the output untouched. Null is the
    // system's own answer for "O:BA", and it means that everyone is granted everything.
    if (!present) {
        *list = nullptr;
    }
    return ERROR_SUCCESS;
}

// Entries are added before the real call is made, so an attempt that fails is listed as well. An
// empty list therefore proves that no creation was even tried.
std::vector<std::string> created; // "path = descriptor", folders and files, in order
std::vector<std::string> removedFolders;

BOOL WINAPI recordFolder(LPCSTR path, LPSECURITY_ATTRIBUTES attributes) {
    if (strstr(path, "\\Start Menu\\")) {
        return osDefaults.createDirectory(path, attributes); // the shortcuts' folder is not the installation's
    }
    created.push_back(std::string(path) + " = " + attributesText(attributes));
    return osDefaults.createDirectory(path, attributes);
}

// A new file's name as the test compares it: a probe file is "*.exe",
// a program written under a new name is "*.new" until it is moved.
std::string comparedName(const std::string& path) {
    // Random parts are replaced so that names can be compared: "1a2b3c4d.new" has 12 characters
    // with ".new" at index 8 and becomes "*.new". Other names stay as they are. Without a
    // backslash, slash + 1 wraps to 0 and the whole text is taken as the name.
    size_t slash = path.rfind('\\');
    std::string name = path.substr(slash + 1);
    if (isProbeFileName(name)) {
        name = "*.exe";
    } else if (name.size() == 12 && name.compare(8, 4, ".new") == 0) {
        name = "*.new";
    }
    return path.substr(0, slash + 1) + name;
}

std::vector<std::string> moves; // "from -> to", each program moved into place

HANDLE WINAPI recordFile(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes, DWORD disposition,
                         DWORD flags, HANDLE templ) {
    // Only exclusive creation is noted; opening an existing file is not. A program written with
    // another disposition would be missing from the list and fail the comparison.
    if (disposition == CREATE_NEW) {
        created.push_back(comparedName(ansiText(path)) + " = " + attributesText(attributes));
    }
    return osDefaults.createFileW(path, access, share, attributes, disposition, flags, templ);
}

// The destination is kept in full, as it is the final name. Flags other than exactly these two add
// a suffix, so a move that may not replace, or does not wait for the disk, fails the comparison.
BOOL WINAPI recordMove(LPCWSTR from, LPCWSTR to, DWORD flags) {
    moves.push_back(comparedName(ansiText(from)) + " -> " + ansiText(to) +
                    (flags == (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? "" : " (other flags)"));
    return osDefaults.moveFileExW(from, to, flags);
}

// Noted before the call, so a removal that fails, for instance on a folder that is not empty, is
// recorded too.
BOOL WINAPI recordRemoval(LPCSTR path) {
    removedFolders.push_back(path);
    return osDefaults.removeDirectory(path);
}

// Gives the SID of the process's user as text, for descriptors that can only be put together at
// run time. Any failing step gives an empty string.
std::string installingUser() {
    HANDLE token = nullptr;
    BYTE buffer[256];
    DWORD length = 0;
    char* text = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return "";
    }
    BOOL read = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &length);
    // The token is closed before the result is looked at, so a failed query does not leak it.
    CloseHandle(token);
    if (!read || !ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
        return "";
    }
    std::string sid = text;
    LocalFree(text);
    return sid;
}

// Where the shell puts Program Files, not where the installer thinks it is.
std::string programFilesTarget() {
    return specialFolder(CSIDL_PROGRAM_FILES) + "\\OrvelViewDemo";
}

// Each reason for refusal has its own text, and the tests compare it whole. This one stands for a
// check that could not be completed; the next three for rights open to others, a drive without
// access lists and a file of another program.
const char kProbeMessage[] = "Please make sure that the folder\n\n%s\n\ncan be written to. You may need administrator "
                             "rights.\n\nOn Windows XP: run the installer using \"Run As\" as Administrator.";
const char kOpenToOthersMessage[] =
    "The folder\n\n%s\n\ncan be changed by other users of this computer, who could then replace programs that run "
    "with administrator rights.\n\nPlease choose another folder, or install to the Program Files folder.";
const char kNoListsMessage[] =
    "The folder\n\n%s\n\nis on a drive that keeps no access rights, so it cannot protect the programs from other "
    "users of this computer, who could then replace programs that run with administrator rights.\n\nPlease choose "
    "another folder, or install to the Program Files folder.";
const char kOtherProgramMessage[] =
    "The file\n\n%s\n\nbelongs to another program, which the installation would replace.\n\nPlease choose another "
    "folder.";

// The format must hold exactly one %s, as only the path is passed.
std::string withPath(const char* fmt, const std::string& path) {
    char buf[2048];
    snprintf(buf, sizeof buf, fmt, path.c_str());
    return buf;
}

// The replaced calls record or fake what passes through them and then mostly go on to the real
// ones, so the tests see both the requests and their effect on disk. The order of the path members
// matters: target is built from app, and app from root.
struct ProtectionTest : testing::Test {
    MessageBoxRecorder boxes;
    Override<decltype(os.getNamedSecurityInfo)> rights{os.getNamedSecurityInfo, givenSecurityInfo};
    Override<decltype(os.createDirectory)> folders{os.createDirectory, recordFolder};
    Override<decltype(os.createFileW)> files{os.createFileW, recordFile};
    Override<decltype(os.removeDirectory)> removals{os.removeDirectory, recordRemoval};
    Override<decltype(os.moveFileExW)> moved{os.moveFileExW, recordMove};
    std::string root = freshScratchPath("protect");
    std::string app = root + "\\app";
    std::string target = app + "\\ovdemo";

    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    // Tests with a table call this before each case as well, so nothing recorded or installed by
    // one case reaches the next. The folder count is reset by hand because it is installer state
    // that would otherwise still name the folders of an earlier run. The Program Files target lies
    // outside root and needs its own removal.
    void clean() {
        givenRights.clear();
        created.clear();
        moves.clear();
        removedFolders.clear();
        boxes.boxes.clear();
        installTool.asAdmin = 0;
        installerState.createdFolderCount = 0;
        removeInstallationTraces();
        removeTree(root);
        removeTree(programFilesTarget());
    }
    // Calls the system directly, so these folders do not show up in created. One call makes one
    // level, so the list must run from the outermost folder inwards. A failed assertion leaves
    // only this function, not the test that called it.
    void makeFolders(const std::vector<std::string>& list) {
        for (const std::string& folder : list) {
            ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        }
    }
    // Sets the installer's state as the user's choice would and runs the check. Folders the check
    // makes, and any message it shows, stay for the caller to examine.
    int probe(const std::string& folder) {
        snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", folder.c_str());
        installerState.desktopIcon = true;
        return probeTargetFolder();
    }
    // Installs as the page does (probe first) or the sequence alone; 0 on success.
    int install(const std::string& folder, bool probeFirst) {
        // A refused probe ends here with 9, the value installOnly() itself gives when it refuses a
        // folder, so callers need only compare with 0.
        if (probeFirst && probe(folder) != kFolderAccepted) {
            return 9;
        }
        snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", folder.c_str());
        return installOnly();
    }
    // Checks what all refusals have in common and returns the text for the caller to compare. With
    // no box it returns an empty text, so the caller's comparison fails instead of reading past
    // the end.
    std::string onlyBox() {
        EXPECT_EQ(boxes.boxes.size(), 1u);
        if (boxes.boxes.empty()) {
            return "";
        }
        EXPECT_EQ(boxes.boxes[0].caption, "Cannot write into Installation Path");
        EXPECT_EQ(boxes.boxes[0].type, (UINT)MB_OK);
        EXPECT_EQ(boxes.boxes[0].owner, nullptr);
        return boxes.boxes[0].text;
    }
    // Cuts each entry of created at " = ", for tests where only the order and number of creations
    // matter.
    std::vector<std::string> createdNames() const {
        std::vector<std::string> names;
        for (const std::string& c : created) {
            names.push_back(c.substr(0, c.find(" = ")));
        }
        return names;
    }
};

struct RightsCase {
    const char* why;
    std::string descriptor; // owner and list, as the system would hand them out
    bool accepted;
};

// A function and not a constant table, because some rows hold the SID of whoever runs the tests.
std::vector<RightsCase> rightsCases() {
    std::string user = installingUser();
    std::string ti = kTrustedInstaller;
    // Most rows vary one right of Users against the harmless 0x1200a9. Deleting what the folder
    // holds adds 0x40 and gives 0x1200e9; changing the list adds 0x40000 and gives 0x1600a9.
    // Either is enough to be refused, while adding files and folders, 0x1200af, is not. An entry
    // that is only inherited, such as the one for CREATOR OWNER, does not count against the folder
    // itself.
    return {
        {"owned by another user", "O:S-1-5-21-1-2-3-1001D:P(A;;FA;;;SY)(A;;FA;;;BA)", false},
        {"the installing user as owner", "O:" + user + "D:P(A;;FA;;;SY)(A;;FA;;;" + user + ")(A;;0x1200a9;;;WD)", true},
        {"Users may delete it", "O:BAD:(A;;FA;;;BA)(A;;0x1200a9;;;BU)(A;;SD;;;BU)", false},
        {"Users with full control", "O:BAD:(A;;FA;;;BA)(A;;FA;;;BU)", false},
        {"Users may delete what it holds", "O:BAD:(A;;FA;;;BA)(A;;0x1200e9;;;BU)", false},
        {"Users may change its list", "O:BAD:(A;;FA;;;BA)(A;;0x1600a9;;;BU)", false},
        {"Users with generic all", "O:BAD:(A;;GA;;;BU)", false},
        {"Authenticated Users with inherited modify, as C:\\ gives a new folder",
         "O:BAD:AI(A;ID;FA;;;BA)(A;ID;FA;;;SY)(A;ID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)", false},
        {"Everyone full control", "O:BAD:(A;;FA;;;WD)", false},
        {"no list at all, which grants everything to everyone", "O:BA", false},
        {"CREATOR OWNER only, for what is made inside", "O:BAD:P(A;OICIIO;FA;;;CO)", true},
        {"Users may add files and folders", "O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200af;;;BU)", true},
        {"a denial does not make a grant safe", "O:BAD:P(D;;SD;;;BU)(A;;FA;;;BA)(A;;FA;;;BU)", false},
        {"the protected list the installer sets", kFolderList, true},
        {"the Program Files folder's usual list",
         "O:" + ti + "D:PAI(A;;FA;;;" + ti + ")(A;CIIO;GA;;;" + ti +
             ")(A;;0x1301bf;;;SY)(A;OICIIO;GA;;;SY)(A;;0x1301bf;;;BA)(A;OICIIO;GA;;;BA)(A;;0x1200a9;;;BU)"
             "(A;OICIIO;GXGR;;;BU)(A;OICIIO;GA;;;CO)(A;;0x1200a9;;;AC)(A;OICIIO;GXGR;;;AC)",
         true},
    };
}

} // namespace

TEST_F(ProtectionTest, ExistingFoldersAreJudgedByOwnerAndList) {
    // Every descriptor is tried in two places: on an existing target, and on the parent of a
    // target still to be made. Whoever can change the parent could also exchange what is inside
    // it.
    for (bool above : {false, true}) {
        for (const RightsCase& c : rightsCases()) {
            SCOPED_TRACE(std::string(above ? "the folder above: " : "the target: ") + c.why);
            clean();
            // The folder judged exists; below it, nothing does yet.
            std::string judged = above ? app : target;
            makeFolders(above ? std::vector<std::string>{root, app} : std::vector<std::string>{root, app, target});
            // Only the judged folder gets the case's rights; the others on the path are answered
            // by Wine. The verdict can thus be put down to this one folder.
            givenRights[upper(judged)] = c.descriptor;

            int rc = probe(target);
            if (c.accepted) {
                EXPECT_EQ(rc, kFolderAccepted);
                EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
                // An accepted probe leaves the target in place, also where it had to make it
                // first.
                EXPECT_TRUE(folderExists(target));
            } else {
                EXPECT_EQ(rc, kFolderNotWritable);
                // The message names the folder at fault, which is the parent in the second round,
                // not the target the user chose.
                EXPECT_EQ(onlyBox(), withPath(kOpenToOthersMessage, judged));
                EXPECT_TRUE(created.empty()) << "nothing written: " << created[0];
                // A refusal changes nothing on disk: a target that existed is still there, and one
                // that did not has not been made.
                EXPECT_EQ(folderExists(target), !above);
            }
        }
    }
}

// Rights read from a descriptor's text, judged as kind.
bool judgedTrusted(const char* descriptorText, int kind) {
    // Goes straight to the judging function without any folder on disk, so the kind of folder can
    // be chosen freely. Bad text reports a failure of its own, since the returned false alone
    // would satisfy a row that expects refusal.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(descriptorText, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        ADD_FAILURE() << "not a descriptor: " << descriptorText;
        return false;
    }
    PSID owner = nullptr;
    PACL list = nullptr;
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
    GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted);
    // Owner and list point into the descriptor, so it may be released only after the judgement.
    bool trusted = judgeFolderRights(owner, list, kind, nullptr) == kFolderTrusted;
    LocalFree(descriptor);
    return trusted;
}

TEST(FolderRights, ADriveRootCountsChangesOfListAndOwnerAndDeletingWhatItHolds) {
    // Each descriptor is judged both as a drive root and as a plain folder. The two differ in one
    // row: 0x1300a9 is 0x1200a9 plus the right to delete the object itself, 0x10000, which means
    // nothing for a root but lets a folder be taken away. Taking ownership, 0x80000 more, is
    // refused for both.
    struct Case {
        const char* why;
        const char* descriptor;
        bool rootAccepted;
        bool folderAccepted;
    } cases[] = {
        {"a root as Windows sets it",
         "O:SYD:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICIIO;GA;;;CO)(A;OICI;0x1200a9;;;BU)(A;CI;LC;;;AU)"
         "(A;OICIIO;SDGXGWGR;;;AU)",
         true, true},
        {"everyone may add folders, but delete none", "O:BAD:(A;;0x1200af;;;WD)", true, true},
        {"everyone may delete what it holds (a Unix mode of 777)", "O:BAD:(A;;0x1301ff;;;WD)", false, false},
        {"Users may delete what it holds, and nothing else", "O:BAD:(A;;FA;;;BA)(A;;0x1200e9;;;BU)", false, false},
        {"Users may delete it, which no one can do to a root", "O:BAD:(A;;FA;;;BA)(A;;0x1300a9;;;BU)", true, false},
        {"Users may change its list", "O:BAD:(A;;0x1600a9;;;BU)", false, false},
        {"Users may take it over", "O:BAD:(A;;0x1a00a9;;;BU)", false, false},
        {"owned by another user", "O:S-1-5-21-1-2-3-1001D:(A;;FA;;;BA)", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(judgedTrusted(c.descriptor, kDriveRootFolder), c.rootAccepted);
        EXPECT_EQ(judgedTrusted(c.descriptor, kPlainFolder), c.folderAccepted);
    }
}

// Below Program Files the folders and programs the installation makes keep
// no list of their own: what the folders there pass on is their list.
TEST(FolderRights, BelowProgramFilesTheEntriesPassedOnCount) {
    std::string ti = kTrustedInstaller;
    std::string usual = "O:" + ti + "D:PAI(A;;FA;;;" + ti + ")(A;CIIO;GA;;;" + ti +
                        ")(A;;0x1301bf;;;SY)(A;OICIIO;GA;;;SY)(A;;0x1301bf;;;BA)(A;OICIIO;GA;;;BA)(A;;0x1200a9;;;BU)"
                        "(A;OICIIO;GXGR;;;BU)(A;OICIIO;GA;;;CO)(A;;0x1200a9;;;AC)(A;OICIIO;GXGR;;;AC)";
    // The columns differ only for inherit-only entries. With "(A;CIIO;FA;;;BU)" a plain folder is
    // accepted, since the entry gives Users nothing on the folder itself; where entries are passed
    // on it is refused, since each folder made inside would carry it. CREATOR OWNER is replaced by
    // the maker's own SID on inheritance, so it opens nothing to others.
    struct Case {
        const char* why;
        std::string descriptor;
        bool passedOnAccepted; // with kPassesEntriesOn
        bool plainAccepted;
    } cases[] = {
        {"the Program Files folder's usual list", usual, true, true},
        {"Users get full control of every folder made inside", "O:BAD:(A;;FA;;;BA)(A;CIIO;FA;;;BU)", false, true},
        {"Users may write every program made inside", "O:BAD:(A;;FA;;;BA)(A;OIIO;0x120116;;;BU)", false, true},
        {"Users may write what is made inside, generically", "O:BAD:(A;;FA;;;BA)(A;OICIIO;GW;;;BU)", false, true},
        {"Users may read and run what is made inside", "O:BAD:(A;;FA;;;BA)(A;OICIIO;GXGR;;;BU)", true, true},
        {"CREATOR OWNER is the installation itself", "O:BAD:(A;;FA;;;BA)(A;OICIIO;GA;;;CO)", true, true},
        {"the folder's own entries count as ever", "O:BAD:(A;;FA;;;BA)(A;;FA;;;BU)", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(judgedTrusted(c.descriptor.c_str(), kPassesEntriesOn), c.passedOnAccepted);
        EXPECT_EQ(judgedTrusted(c.descriptor.c_str(), kPlainFolder), c.plainAccepted);
    }
}

namespace {

// This call reports its error as the return value. The functions below it follow the convention of
// theirs: they return FALSE or zero and leave the reason in the last error.
DWORD WINAPI noSecurityInfo(LPCSTR, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID*, PSID*, PACL*, PACL*,
                            PSECURITY_DESCRIPTOR*) {
    return ERROR_ACCESS_DENIED;
}
BOOL WINAPI noToken(HANDLE, DWORD, PHANDLE) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
BOOL WINAPI noTokenInformation(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
// Zero is this call's failure value, as it normally returns a length.
DWORD WINAPI noFullPath(LPCWSTR, DWORD, LPWSTR, LPWSTR*) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
}
BOOL WINAPI noVolumePath(LPCWSTR, LPWSTR, DWORD) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
BOOL WINAPI noVolumeInformation(LPCWSTR, LPWSTR, DWORD, LPDWORD, LPDWORD, LPDWORD, LPWSTR, DWORD) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
// A FAT32 stick: the volume answers, but keeps no lists.
BOOL WINAPI volumeWithoutLists(LPCWSTR root, LPWSTR name, DWORD nameSize, LPDWORD serial, LPDWORD length,
                               LPDWORD flags, LPWSTR system, DWORD systemSize) {
    // The real call fills in everything else, so only the flag for access lists differs from an
    // ordinary volume. The flags pointer is optional in this call and is checked before it is
    // changed.
    BOOL ok = osDefaults.getVolumeInformationW(root, name, nameSize, serial, length, flags, system, systemSize);
    if (ok && flags) {
        *flags &= ~(DWORD)FILE_PERSISTENT_ACLS;
    }
    return ok;
}

} // namespace

TEST_F(ProtectionTest, AQueryThatFailsRefusesTheFolder) {
    // Each row breaks one query the check depends on. The lambdas capture nothing, so they convert
    // to plain function pointers, and they write straight into the shared call table.
    struct Case {
        const char* what;
        void (*fail)();
    } cases[] = {
        {"owner and list", [] { os.getNamedSecurityInfo = noSecurityInfo; }},
        {"the installing user's token", [] { os.openProcessToken = noToken; }},
        {"the installing user", [] { os.getTokenInformation = noTokenInformation; }},
        {"the resolved folder", [] { os.getFullPathNameW = noFullPath; }},
        {"the volume", [] { os.getVolumePathNameW = noVolumePath; }},
        {"the volume's abilities", [] { os.getVolumeInformationW = noVolumeInformation; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clean();
        makeFolders({root, app});
        // The whole table is saved with the fixture's own replacements in it, so restoring it
        // brings those back as well. That happens before the expectations, which then run with
        // working calls.
        OsCalls saved = os;
        c.fail();
        int rc = probe(target);
        os = saved;
        EXPECT_EQ(rc, kFolderNotWritable);
        // Without an answer there is no verdict on any one folder, so the general message appears,
        // and it names the chosen target.
        EXPECT_EQ(onlyBox(), withPath(kProbeMessage, target));
        EXPECT_TRUE(created.empty()) << "nothing written: " << created[0];
    }
}

TEST_F(ProtectionTest, ADriveWithoutAccessListsIsRefusedOutsideProgramFiles) {
    // The replacement stays in force for both halves of the test: the same missing flag refuses
    // the scratch folder and is no obstacle below Program Files.
    Override<decltype(os.getVolumeInformationW)> fat{os.getVolumeInformationW, volumeWithoutLists};
    makeFolders({root});
    EXPECT_EQ(probe(target), kFolderNotWritable);
    // Only root exists, yet the message names the target, because the drive is at fault and not
    // one folder on the way.
    EXPECT_EQ(onlyBox(), withPath(kNoListsMessage, target));
    EXPECT_TRUE(created.empty());

    boxes.boxes.clear();
    EXPECT_EQ(install(programFilesTarget(), true), 0) << "the Program Files folder is protected by its own rights";
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
}

TEST_F(ProtectionTest, EachFolderAndProgramIsCreatedWithItsOwnerAndList) {
    std::string programFiles = programFilesTarget();
    // This text resolves to the existing app folder plus "ovdemo", but only by way of "newdir".
    // Hence two creations are expected: "newdir" itself, and then the target under its text as
    // given, not as resolved.
    std::string dotted = root + "\\newdir\\..\\app\\ovdemo";
    // Below Program Files the descriptor holds just the owner, "O:BA", so the parent's entries are
    // inherited. Everywhere else the explicit lists are expected.
    struct Case {
        const char* why;
        std::string target;
        std::vector<std::string> existing; // folders there before, outermost first
        bool probeFirst;
        std::vector<std::string> newFolders;
        const char* folderList;
        const char* programList;
    } cases[] = {
        {"two new levels, as the page installs", target, {root}, true, {app, target}, kFolderList, kProgramList},
        {"two new levels, the sequence alone", target, {root}, false, {app, target}, kFolderList, kProgramList},
        {"a new folder in an existing one", target, {root, app}, true, {target}, kFolderList, kProgramList},
        {"an existing folder", target, {root, app, target}, true, {}, kFolderList, kProgramList},
        {"a folder text that climbs back", dotted, {root, app}, true, {root + "\\newdir", dotted}, kFolderList,
         kProgramList},
        {"below the Program Files folder, which protects by inheritance", programFiles, {}, true, {programFiles},
         "O:BA", "O:BA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        clean();
        makeFolders(c.existing);
        ASSERT_EQ(install(c.target, c.probeFirst), 0);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
        EXPECT_EQ(readFile(c.target + "\\oview.exe"), payloadText(viewerPayload));
        EXPECT_EQ(readFile(c.target + "\\ovremove.exe"), payloadText(uninstallerPayload));

        // The order is part of the expectation: folders from the outside in, then the probe file,
        // then the two programs. The probe file is expected with no descriptor of its own, and
        // only where the page's check runs first.
        std::vector<std::string> expected;
        for (const std::string& folder : c.newFolders) {
            expected.push_back(folder + " = " + c.folderList);
        }
        if (c.probeFirst) {
            expected.push_back(c.target + "\\*.exe = none");
        }
        // Both programs complete under new names first, then each moved
        // over its place in one step.
        expected.push_back(c.target + "\\*.new = " + c.programList);
        expected.push_back(c.target + "\\*.new = " + c.programList);
        EXPECT_EQ(created, expected);
        // The uninstaller is moved into place before the viewer.
        EXPECT_EQ(moves, (std::vector<std::string>{c.target + "\\*.new -> " + c.target + "\\ovremove.exe",
                                                   c.target + "\\*.new -> " + c.target + "\\oview.exe"}));
        // Nothing but the two programs remains: the probe file and the temporary names are gone.
        EXPECT_EQ(namesIn(c.target), (std::vector<std::string>{"oview.exe", "ovremove.exe"}));

        // The fixed array is read only up to its count. These notes are what
        // removeCreatedFolders() works from, so a folder that existed before must not be among
        // them.
        std::vector<std::string> noted(installerState.createdFolders,
                                       installerState.createdFolders + installerState.createdFolderCount);
        EXPECT_EQ(noted, c.newFolders) << "the folders this installation made, as it made them";
    }
}

TEST_F(ProtectionTest, TheTargetFolderIsMadeOnceAndNeverMissingInBetween) {
    makeFolders({root});
    ASSERT_EQ(install(target, true), 0);
    // Check and installation both run here, yet each folder appears once: the installation takes
    // over what the check made. Removing and remaking it would leave a gap in which someone else
    // could put a folder of their own there.
    EXPECT_EQ(createdNames(), (std::vector<std::string>{app, target, target + "\\*.exe",
                                                        target + "\\*.new", target + "\\*.new"}));
    EXPECT_TRUE(removedFolders.empty()) << removedFolders[0];
}

TEST_F(ProtectionTest, FoldersMadeForAnInstallationThatDoesNotRunAreRemovedWhenEmpty) {
    makeFolders({root});
    ASSERT_EQ(probe(target), kFolderAccepted);
    removeCreatedFolders();
    // The target lay inside app, so app can be gone only if the target went first: the removal
    // runs from the inside out.
    EXPECT_FALSE(folderExists(app));
    EXPECT_TRUE(folderExists(root)) << "a folder that was there before stays";
    EXPECT_EQ(installerState.createdFolderCount, 0);

    clean();
    makeFolders({root});
    ASSERT_EQ(probe(target), kFolderAccepted);
    writeFile(target + "\\notes.txt", "a user's, put there meanwhile");
    // The file keeps the target from being removed, and the target in turn keeps app. The count
    // therefore stays at 2.
    removeCreatedFolders();
    EXPECT_EQ(readFile(target + "\\notes.txt"), "a user's, put there meanwhile");
    EXPECT_EQ(installerState.createdFolderCount, 2) << "both stay noted, as both stay";
}

TEST_F(ProtectionTest, AnEarlierViewerIsReplacedByANewFileAndALinkToItKeepsItsBytes) {
    makeFolders({root, app, target});
    // The file starts with the viewer's real bytes and differs only in its tail, so it is taken
    // for an earlier viewer and may be replaced, unlike the plain "MZ" text in the next test.
    std::string older = payloadText(viewerPayload) + "an older build's tail";
    writeFile(target + "\\oview.exe", older);
    writeFile(target + "\\ovremove.exe", payloadText(uninstallerPayload));
    std::string link = root + "\\kept.exe";
    // A hard link is a second name for the same file. Had the installation written into the old
    // file, the link would show the new bytes; moving a new file over the name leaves the link
    // with the old ones.
    ASSERT_TRUE(CreateHardLinkA(link.c_str(), (target + "\\oview.exe").c_str(), nullptr));

    ASSERT_EQ(install(target, true), 0);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    EXPECT_EQ(readFile(target + "\\oview.exe"), payloadText(viewerPayload));
    EXPECT_EQ(readFile(link), older) << "the link still names the old file, not the new one";
}

TEST_F(ProtectionTest, FilesOfOthersInTheTargetStayAsTheyAre) {
    // The first file's name is not one the installation writes, so it is no obstacle. The other
    // two hold the names of the programs themselves with foreign content, so the folder is refused
    // before anything is made.
    struct Case {
        const char* file;
        const char* content;
        bool installs;
    } cases[] = {
        {"oviewtmp.exe", "a user's own program", true},
        {"oview.exe", "MZ a user's own viewer", false},
        {"ovremove.exe", "MZ a program without version information", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        clean();
        makeFolders({root, app, target});
        std::string path = target + "\\" + c.file;
        writeFile(path, c.content);
        if (c.installs) {
            EXPECT_EQ(install(target, true), 0);
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
            EXPECT_EQ(namesIn(target), (std::vector<std::string>{"oview.exe", "oviewtmp.exe", "ovremove.exe"}))
                << "the probe's own file went again";
        } else {
            EXPECT_EQ(probe(target), kFolderNotWritable);
            // The message names the file, not the folder, so the user can see what is in the way.
            EXPECT_EQ(onlyBox(), withPath(kOtherProgramMessage, path));
            EXPECT_TRUE(created.empty()) << "nothing written: " << created[0];
        }
        EXPECT_EQ(readFile(path), c.content);
    }
}

namespace {

// A link's own owner and list, as Windows reads them from a handle opened on
// the link itself; Wine hands out those of what it leads to.
std::string linkRights;
// Works on a handle where givenSecurityInfo works on a path, so a link and the folder behind it
// can be given different rights. An empty linkRights leaves the answer to Wine.
DWORD WINAPI givenLinkRights(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner, PSID* group,
                             PACL* list, PACL* audit, PSECURITY_DESCRIPTOR* descriptor) {
    if (linkRights.empty()) {
        return osDefaults.getSecurityInfo(handle, type, what, owner, group, list, audit, descriptor);
    }
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(linkRights.c_str(), SDDL_REVISION_1, descriptor,
                                                              nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorOwner(*descriptor, owner, &defaulted);
    GetSecurityDescriptorDacl(*descriptor, &present, list, &defaulted);
    return ERROR_SUCCESS;
}

std::vector<std::string> linksOpenedAsThemselves;
HANDLE WINAPI recordLinkOpen(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes,
                             DWORD disposition, DWORD flags, HANDLE templ) {
    // With this flag the system opens the link itself and does not follow it. The note shows that
    // the installer really looked at the link and not just at the folder behind it.
    if (flags & FILE_FLAG_OPEN_REPARSE_POINT) {
        linksOpenedAsThemselves.push_back(ansiText(path));
    }
    // Goes on through recordFile, so new files still reach created although this function takes
    // its place in the call table.
    return recordFile(path, access, share, attributes, disposition, flags, templ);
}

// Follows all links and gives the real location, or an empty string when the path cannot be
// opened. The backup flag is needed to open a folder at all, and the full sharing keeps this
// handle from blocking others.
std::string finalPath(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    char final[MAX_PATH] = "";
    if (h != INVALID_HANDLE_VALUE) {
        GetFinalPathNameByHandleA(h, final, sizeof final, 0);
        CloseHandle(h);
    }
    return final;
}

// Points link (made anew) at target, as a user's junction would be, and
// waits until it leads there: Wine does not wait for a Unix program's end.
std::string pointLink(const std::string& link, const std::string& target) {
    // The options replace an existing link. Without -n, ln would follow a link that leads to a
    // folder and put the new link inside that folder.
    std::string failed = runUnix("/bin/ln", "-sfn", unixPathOf(target), unixPathOf(link));
    // Waits at most 100 times 100 ms, about ten seconds, and ends early once both paths lead to
    // the same place or ln has reported a failure.
    for (int i = 0; i < 100 && failed.empty() && finalPath(link) != finalPath(target); i++) {
        Sleep(100);
    }
    return failed.empty() && finalPath(link) != finalPath(target) ? "the link does not lead to " + target : failed;
}

// Re-points the link once the installation creates its folder through it.
std::string swapLink, swapTo;
// The folder is made first, through the old link, and only then is the link turned. Clearing
// swapLink limits this to the first folder and also tells the test that the change took place.
BOOL WINAPI createThenSwap(LPCSTR path, LPSECURITY_ATTRIBUTES attributes) {
    BOOL made = recordFolder(path, attributes);
    if (!swapLink.empty()) {
        EXPECT_EQ(pointLink(swapLink, swapTo), "");
        swapLink.clear();
    }
    return made;
}

// Builds on ProtectionTest with app as a link instead of a folder, so target reaches "real\ovdemo"
// through it. The second replacement of createFileW lies over the base class's own; derived
// members are destroyed before those of the base, so the two come off in reverse order.
struct LinkTest : ProtectionTest {
    Override<decltype(os.getSecurityInfo)> own{os.getSecurityInfo, givenLinkRights};
    Override<decltype(os.createFileW)> linkOpens{os.createFileW, recordLinkOpen};
    std::string real = root + "\\real";       // what the link leads to
    std::string second = root + "\\second";   // what it may lead to later
    void SetUp() override {
        ProtectionTest::SetUp();
        linkRights.clear();
        linksOpenedAsThemselves.clear();
        swapLink.clear();
        // "second" already holds an "ovdemo", so after a re-pointing the target path still finds a
        // folder, just not the one that was made. app is left out, as the link takes its name.
        makeFolders({root, real, second, second + "\\ovdemo"});
        ASSERT_EQ(pointLink(app, real), "");
        // Without this attribute the installer would see an ordinary folder, and the tests below
        // would prove nothing about links.
        ASSERT_TRUE(GetFileAttributesA(app.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) << "no link at " << app;
    }
    void TearDown() override {
        // The link goes first, so the base class's clean-up finds only real folders below root.
        EXPECT_EQ(removeLink(app), "");
        ProtectionTest::TearDown();
    }
};

} // namespace

// app is a link to real: judged by its own owner and list, and by the
// folders it leads through.
TEST_F(LinkTest, ALinkOnTheWayIsJudgedByItselfAndWhereItLeads) {
    struct Case {
        const char* why;
        std::string linkRights;   // the link's own, as Windows reads them; "" what Wine gives
        std::string leadsThrough; // rights of the folder it leads to; "" what Wine gives
        bool accepted;
    } cases[] = {
        {"made by the system, as C:\\Documents and Settings is",
         "O:SYD:(A;;FA;;;SY)(A;;FA;;;BA)(D;;CC;;;WD)(A;;0x1200a9;;;WD)", "", true},
        {"made by another user", "O:S-1-5-21-1-2-3-1001D:(A;;FA;;;S-1-5-21-1-2-3-1001)(A;;0x1200a9;;;WD)", "",
         false},
        {"one whose list lets everyone change it", "O:BAD:(A;;FA;;;WD)", "", false},
        {"leading into a folder others may change", "", "O:BAD:(A;;FA;;;BA)(A;;FA;;;BU)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The state is reset piece by piece because clean() would remove root, and with it the
        // link and the folders SetUp made.
        created.clear();
        boxes.boxes.clear();
        linksOpenedAsThemselves.clear();
        installerState.createdFolderCount = 0;
        removeTree(real + "\\ovdemo");
        linkRights = c.linkRights;
        givenRights.clear();
        if (!c.leadsThrough.empty()) {
            // The rights are stored under the resolved folder and not under app, since that is the
            // path the query is made with.
            givenRights[upper(real)] = c.leadsThrough;
        }
        int rc = probe(target);
        EXPECT_NE(std::find(linksOpenedAsThemselves.begin(), linksOpenedAsThemselves.end(), app),
                  linksOpenedAsThemselves.end())
            << "the link was never opened as itself";
        if (c.accepted) {
            EXPECT_EQ(rc, kFolderAccepted);
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
            // The installation follows through the same link, and its programs must arrive in the
            // folder behind it.
            EXPECT_EQ(install(target, false), 0);
            EXPECT_EQ(readFile(real + "\\ovdemo\\oview.exe"), payloadText(viewerPayload));
        } else {
            EXPECT_EQ(rc, kFolderNotWritable);
            // The message names the link even where the folder behind it is at fault, as in the
            // last case: that is the path the user entered.
            EXPECT_EQ(onlyBox(), withPath(kOpenToOthersMessage, app));
            EXPECT_TRUE(created.empty()) << "nothing written: " << created[0];
            EXPECT_FALSE(folderExists(real + "\\ovdemo"));
        }
    }
}

// The link is re-pointed at the moment the installation makes its folder
// through it: the programs would go elsewhere, so nothing is written.
TEST_F(LinkTest, ALinkThatChangesBetweenTheCheckAndTheWritesStopsTheInstallation) {
    // createThenSwap calls recordFolder itself, so creations are still listed while this lies over
    // the fixture's replacement.
    Override<decltype(os.createDirectory)> swapping{os.createDirectory, createThenSwap};
    for (bool probeFirst : {true, false}) {
        SCOPED_TRACE(probeFirst ? "the writability check" : "the installation");
        created.clear();
        boxes.boxes.clear();
        installerState.createdFolderCount = 0;
        removeTree(real + "\\ovdemo");
        // The previous round left the link leading to "second", so it is turned back before the
        // next swap is prepared.
        ASSERT_EQ(pointLink(app, real), "");
        swapLink = app;
        swapTo = second;
        if (probeFirst) {
            EXPECT_EQ(probe(target), kFolderNotWritable);
            // The check itself notices the change after making the folder, and it names the target
            // rather than the link.
            EXPECT_EQ(onlyBox(), withPath(kOpenToOthersMessage, target));
        } else {
            snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
            // Without the check first, the installation finds the change on its own and ends with
            // 9 and a more general message.
            EXPECT_EQ(installOnly(), 9);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, "Cannot install to:\n" + target + "\nPlease try a different folder.");
        }
        // Had no folder been created, the link would never have moved and the round would have
        // tested an ordinary refusal.
        EXPECT_TRUE(swapLink.empty()) << "the folder was never made";
        EXPECT_EQ(namesIn(real + "\\ovdemo"), std::vector<std::string>{}) << "nothing written where it was made";
        EXPECT_EQ(namesIn(second + "\\ovdemo"), std::vector<std::string>{}) << "nothing written where it leads now";
        EXPECT_TRUE(folderExists(second + "\\ovdemo")) << "a folder the installation did not make was removed";
        std::string data;
        // The refused installation must not leave its folder in the registry either, where it
        // would point to programs that were never written.
        EXPECT_FALSE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &data));
    }
}
