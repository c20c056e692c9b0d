/*
 * Runs the installer's registry and Start menu records against the real system and reads them back
 * through the regString, regDword and readLink helpers. RecordsTest clears the traces before and
 * after each test, so a test starts without an entry and most of them write it under the user's
 * root. A test that needs a Windows call to fail puts failOneValue or noLinkObject into the os
 * table through Override. The last test writes the records and reads them with the uninstaller's
 * own functions, so both sides must agree on the form of a folder.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "installcheck.h"
#include "installedfolder.h"
#include "installtool.h"
#include "oscalls.h"
#include "override.h"
#include "pathsize.h"
#include "payload.h"
#include "scratch.h"
#include "uninstallentry.h"
#include "winstate.h"

namespace {

// Name of the one value that failOneValue refuses. It is a global because the hook must keep the
// signature of RegSetValueEx and has no parameter to carry it.
std::string failValueNamed;

// Refuses the value named in failValueNamed and really writes the others, so a test can see which
// values were still attempted. The comparison reads name as text, so a null name must not reach
// it; the default value has to come as "".
LSTATUS WINAPI failOneValue(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    if (failValueNamed == name) {
        return ERROR_ACCESS_DENIED;
    }
    // Goes through osDefaults, because os.regSetValueEx is this very function while the override
    // is in place and would call itself without end.
    return osDefaults.regSetValueEx(key, name, reserved, type, data, size);
}

// Answers like CoCreateInstance on a system where the class is not registered. The out pointer is
// nulled first, as COM callers expect on failure.
HRESULT WINAPI noLinkObject(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* obj) {
    *obj = nullptr;
    return REGDB_E_CLASSNOTREG;
}

struct RecordsTest : testing::Test {
    void SetUp() override {
        removeInstallationTraces();
        // The tests register under the user's root, so that key is deleted here by name as well.
        deleteRegTree(HKEY_CURRENT_USER, kUninstallKey);
        failValueNamed.clear();
    }
    // Runs even after an ASSERT has ended a test early, so a failed test leaves no entry for the
    // next one.
    void TearDown() override {
        removeInstallationTraces();
        deleteRegTree(HKEY_CURRENT_USER, kUninstallKey);
    }
    // The size is filled in through the pointer by the same call that returns the bytes, so the
    // two belong together.
    static Payload viewer() {
        Payload p;
        p.bytes = viewerPayload(&p.size);
        return p;
    }
};

} // namespace

// The folder is stored under the user's root letter for letter, with no separator added and no
// change of case.
TEST_F(RecordsTest, InstallDirIsTheFolderAsGiven) {
    EXPECT_EQ(writeInstallDirRecord("c:\\app\\ovdemo"), 0);
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir"), "c:\\app\\ovdemo");
}

// A backslash is added only where the folder does not end in one: "c:\app\ovdemo" gains one, "D:\"
// is used as it is, and an empty folder leaves just "\ovremove.exe".
TEST_F(RecordsTest, UninstallerPathGetsOneSeparator) {
    struct Case {
        const char* folder;
        const char* uninstaller;
    } cases[] = {
        {"c:\\app\\ovdemo", "c:\\app\\ovdemo\\ovremove.exe"},
        {"D:\\", "D:\\ovremove.exe"},
        {"", "\\ovremove.exe"},
    };
    Payload v = viewer();
    for (const Case& c : cases) {
        // the user's root keeps the test off the machine-wide entry
        EXPECT_EQ(installTool.registerUninstall(HKEY_CURRENT_USER, c.folder, v.bytes, v.size, ""), 0);
        EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "DisplayIcon"), c.uninstaller);
        // The command is the icon's path in quotes, which keep a path with spaces together as one
        // program name.
        EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "UninstallString"), std::string("\"") + c.uninstaller + "\"");
        LinkInfo link;
        ASSERT_TRUE(readLink(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk", &link));
        if (c.folder[0] != '\0') { // the shell puts the current drive before a rooted path
            EXPECT_EQ(link.target, c.uninstaller);
        }
    }
}

// Both registrations go to the same key, so "1.00" also proves that the fallback replaces the
// 1.5.8 left there by the first, rather than leaving an old version standing.
TEST_F(RecordsTest, VersionComesFromTheViewerOr100) {
    Payload v = viewer();
    ASSERT_EQ(installTool.registerUninstall(HKEY_CURRENT_USER, "c:\\x", v.bytes, v.size, ""), 0);
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "DisplayVersion"), "1.5.8");
    const unsigned char unstamped[] = "no stamp in here";
    ASSERT_EQ(installTool.registerUninstall(HKEY_CURRENT_USER, "c:\\x", unstamped, sizeof unstamped, ""), 0);
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "DisplayVersion"), "1.00");
}

// A second registration must write over its own values in place. Deleting the key and building it
// anew would lose the value planted here by hand.
TEST_F(RecordsTest, RewriteKeepsOtherValuesOfTheKey) {
    Payload v = viewer();
    ASSERT_EQ(installTool.registerUninstall(HKEY_CURRENT_USER, "c:\\first", v.bytes, v.size, ""), 0);
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    // The size of 2 counts the digit and its terminator.
    RegSetValueExA(key, "NoModify", 0, REG_SZ, (const BYTE*)"1", 2);
    RegCloseKey(key);
    ASSERT_EQ(installTool.registerUninstall(HKEY_CURRENT_USER, "c:\\second", v.bytes, v.size, ""), 0);
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "DisplayIcon"), "c:\\second\\ovremove.exe");
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "NoModify"), "1");
}

// A refused value must not stop the others: a writer that gave up at the first failure would leave
// later values "<missing>". The empty name in the list is the key's default value.
TEST_F(RecordsTest, OneFailingValueGives5AndTheOthersAreWritten) {
    Override<decltype(os.regSetValueEx)> s{os.regSetValueEx, failOneValue};
    failValueNamed = "URLInfoAbout";
    Payload v = viewer();
    EXPECT_EQ(installTool.registerUninstall(HKEY_CURRENT_USER, "c:\\x", v.bytes, v.size, ""), 5);
    for (const char* name : {"", "DisplayIcon", "DisplayName", "DisplayVersion", "Publisher", "UninstallString"}) {
        EXPECT_NE(regString(HKEY_CURRENT_USER, kUninstallKey, name), "<missing>") << name;
    }
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "URLInfoAbout"), "<missing>");
}

// With no link object to be had, neither the common nor the user's Start menu gets a shortcut, yet
// the result stays 0, because only the registry values decide it here.
TEST_F(RecordsTest, ShortcutThatNoFolderTakesDoesNotCount) {
    Override<decltype(os.coCreateInstance)> c{os.coCreateInstance, noLinkObject};
    Payload v = viewer();
    EXPECT_EQ(installTool.registerUninstall(HKEY_CURRENT_USER, "c:\\x", v.bytes, v.size, ""), 0);
    EXPECT_FALSE(fileExists(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk"));
    EXPECT_FALSE(fileExists(userStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk"));
}

// The path is formatted with a limit: cut after 1024 bytes, terminated. The
// longest folder the rules accept (246 letters, three bytes each in UTF-8)
// stays whole.
TEST_F(RecordsTest, AnOverlongUninstallerPathIsCutAfter1024Bytes) {
    Override<decltype(os.coCreateInstance)> c{os.coCreateInstance, noLinkObject};
    // 3 + 1100 = 1103 bytes, so the cut at 1024 falls inside the folder and nothing of
    // "\ovremove.exe" is left.
    std::string folder = "c:\\" + std::string(1100, 'f');
    Payload v = viewer();
    installTool.registerUninstall(HKEY_CURRENT_USER, folder.c_str(), v.bytes, v.size, "");
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "DisplayIcon"), folder.substr(0, 1024));
    // The quotes go around the path after it is cut, so the closing one survives and the command
    // is 1026 bytes long.
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "UninstallString"), "\"" + folder.substr(0, 1024) + "\"");
    // 246 letters of three bytes are 738 bytes, drive prefix included here; with the 13 of
    // "\ovremove.exe" that makes 751, well below the limit.
    std::string longest = "c:\\" + std::string(738 - 3, 'g');
    installTool.registerUninstall(HKEY_CURRENT_USER, longest.c_str(), v.bytes, v.size, "");
    EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "DisplayIcon"), longest + "\\ovremove.exe");
}

namespace {

// Local date as eight digits, the form InstallDate is compared with: 5 March gives a text ending
// in "0305", month and day padded with zeros.
std::string today() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char date[16];
    snprintf(date, sizeof date, "%04u%02u%02u", (unsigned)t.wYear, (unsigned)t.wMonth, (unsigned)t.wDay);
    return date;
}

} // namespace

// The size is given in bytes and stored in KiB, rounded up: 2049 gives 3, 1024 and 1 both give 1,
// and 0 stays 0. A bare "D:" is stored as "D:\", since without the backslash it would mean the
// current folder on that drive.
TEST_F(RecordsTest, TheEntrysDetailsForDeploymentTools) {
    struct Case {
        const char* folder;
        long long bytes;
        const char* quiet;
        const char* location;
        long long kib;
    } cases[] = {
        {"c:\\app\\ovdemo", 2049, "\"c:\\app\\ovdemo\\ovremove.exe\" /S", "c:\\app\\ovdemo", 3},
        {"c:\\Program Files\\OrvelViewDemo", 1024, "\"c:\\Program Files\\OrvelViewDemo\\ovremove.exe\" /S",
         "c:\\Program Files\\OrvelViewDemo", 1},
        {"D:", 1, "\"D:\\ovremove.exe\" /S", "D:\\", 1},
        {"c:\\x", 0, "\"c:\\x\\ovremove.exe\" /S", "c:\\x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string before = today();
        EXPECT_EQ(describeUninstallEntry(HKEY_CURRENT_USER, c.folder, c.bytes), 0);
        std::string after = today();
        EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "QuietUninstallString"), c.quiet);
        EXPECT_EQ(regString(HKEY_CURRENT_USER, kUninstallKey, "InstallLocation"), c.location);
        EXPECT_EQ(regDword(HKEY_CURRENT_USER, kUninstallKey, "EstimatedSize"), c.kib);
        std::string date = regString(HKEY_CURRENT_USER, kUninstallKey, "InstallDate");
        EXPECT_TRUE(date == before || date == after) << date; // the day may change in between
        EXPECT_EQ(regDword(HKEY_CURRENT_USER, kUninstallKey, "NoModify"), 1);
        EXPECT_EQ(regDword(HKEY_CURRENT_USER, kUninstallKey, "NoRepair"), 1);
    }
}

// The same rule as for the main values: one refusal gives 5 and the rest are written. 5000 bytes
// would have been stored as 5, and the -1 is what regDword gives for a value that is not there.
TEST_F(RecordsTest, OneFailingDetailGives5AndTheOthersAreWritten) {
    Override<decltype(os.regSetValueEx)> s{os.regSetValueEx, failOneValue};
    failValueNamed = "EstimatedSize";
    EXPECT_EQ(describeUninstallEntry(HKEY_CURRENT_USER, "c:\\x", 5000), 5);
    EXPECT_EQ(regDword(HKEY_CURRENT_USER, kUninstallKey, "EstimatedSize"), -1);
    for (const char* name : {"QuietUninstallString", "InstallLocation", "InstallDate"}) {
        EXPECT_NE(regString(HKEY_CURRENT_USER, kUninstallKey, name), "<missing>") << name;
    }
    EXPECT_EQ(regDword(HKEY_CURRENT_USER, kUninstallKey, "NoRepair"), 1);
}

// What the installer writes, the uninstaller reads back as the same folder,
// wide: the entry's uninstaller (from between the command's quotes, else the
// icon), its install location, and the install-path record. A letter of the
// code page beyond ASCII (é in 1252) comes back whole.
TEST_F(RecordsTest, TheUninstallerReadsBackTheFolderTheInstallerWrote) {
    struct Case {
        const char* folder;
        const wchar_t* read; // each record's folder, read back
    } cases[] = {
        {"c:\\app\\ovdemo", L"c:\\app\\ovdemo"},
        {"C:\\Program Files\\Orvel View", L"C:\\Program Files\\Orvel View"},
        {"c:\\caf\xe9\\ov", L"c:\\caf\u00e9\\ov"},
        {"D:", L"D:"}, // a drive root, which the location names with its backslash
    };
    Payload v = viewer();
    Override<decltype(os.coCreateInstance)> noLinks{os.coCreateInstance, noLinkObject};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The round before took the command out of the entry, so each folder starts from a fresh
        // one.
        deleteRegTree(HKEY_LOCAL_MACHINE, kUninstallKey);
        // Written under the machine's root, unlike in the other tests, because the uninstaller's
        // readers take no root and look for the entry there.
        ASSERT_EQ(installTool.registerUninstall(HKEY_LOCAL_MACHINE, c.folder, v.bytes, v.size, ""), 0);
        ASSERT_EQ(describeUninstallEntry(HKEY_LOCAL_MACHINE, c.folder, 1), 0);
        ASSERT_EQ(writeInstallDirRecord(c.folder), 0);
        ASSERT_TRUE(hasUninstallEntry());
        ASSERT_TRUE(hasInstallDirRecord());
        wchar_t read[kPathSize];
        readEntryUninstallerFolder(read);
        EXPECT_STREQ(read, c.read) << "by the command";
        readEntryLocation(read);
        EXPECT_STREQ(read, c.read) << "by the location";
        readInstallDirFolder(read);
        EXPECT_STREQ(read, c.read) << "by the install-path record";
        // Without the command, the uninstaller goes by the icon.
        HKEY key;
        // The right to set values is enough to delete one; the key itself stays, with the icon
        // still in it.
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
        RegDeleteValueA(key, "UninstallString");
        RegCloseKey(key);
        readEntryUninstallerFolder(read);
        EXPECT_STREQ(read, c.read) << "by the icon";
    }
    // SetUp and TearDown name only the user's key, so the machine's is deleted here. The check
    // then shows that hasUninstallEntry follows the key.
    deleteRegTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    EXPECT_FALSE(hasUninstallEntry());
}
