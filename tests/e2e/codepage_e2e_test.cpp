// The installer where Windows is hardest on text. Code page 932 (Japanese):
// many two-byte letters end in 0x5C, the byte of the backslash, so a byte-wise
// search would split them. Each case runs in the code page it is for and
// skips in the others; CTest runs this suite in the test prefix (code page
// 1252) and in a prefix started under a Japanese locale (code page 932).
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "driver.h"
#include "installcheck.h"
#include "installersession.h"
#include "scratch.h"
#include "winstate.h"

namespace {

const char kUninstallCaption[] = "Orvel View Demo Uninstall";

bool isUninstallBox(HWND w) {
    return isMessageBox(w) && windowText(w) == kUninstallCaption;
}

// A wide text in the system's code page; "" when it cannot hold it.
std::string ansi(const std::wstring& text) {
    char out[1024];
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, out, sizeof out, nullptr,
                                &usedDefault);
    return n > 0 && !usedDefault ? std::string(out) : std::string();
}

// C:\ソフト\表 and C:\能力\十: each last letter ends in 0x5C in code page 932.
const std::wstring kSoftware = L"C:\\\u30BD\u30D5\u30C8";
const std::wstring kAbility = L"C:\\\u80FD\u529B";
const std::wstring kFolders932[] = {kSoftware + L"\\\u8868", kAbility + L"\\\u5341"};

// C:\Łódź: held by code page 1250, which Wine takes for a Polish UTF-8 locale.
const std::wstring kLodz = L"C:\\\u0141\u00f3d\u017a";

struct CodePageE2E : InstallerSession {
    CodePageE2E() {
        ownFolders = {"S:\\ovshell", "C:\\dot1", "C:\\dot2", "C:\\dot3", "C:\\ovdemo"};
        if (GetACP() == 1250) {
            ownFolders.push_back(ansi(kLodz));
        }
        if (GetACP() == 932) {
            ownFolders.push_back(ansi(kSoftware));
            ownFolders.push_back(ansi(kAbility));
        }
    }

    // Removes the installation with the command the list of installed
    // programs runs, answering Yes; gives the report's text.
    std::string removeWithUninstaller() {
        std::string command = regString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
        DrivenProgram uninstaller;
        EXPECT_TRUE(uninstaller.start(command)) << uninstaller.failure;
        HWND box = uninstaller.waitForWindow(isUninstallBox, "question", kWaitWindow);
        if (!box) {
            ADD_FAILURE() << uninstaller.failure;
            return "";
        }
        pressButton(box, IDYES);
        DWORD exitCode = 99;
        EXPECT_TRUE(uninstaller.waitForExit(kWaitExit, &exitCode)) << uninstaller.failure;
        HWND report = waitForAnyWindow(isUninstallBox, kWaitWindow);
        if (!report) {
            ADD_FAILURE() << "no report";
            return "";
        }
        DrivenProgram copy;
        EXPECT_TRUE(copy.adopt(report)) << copy.failure;
        std::string text = readMessageBox(report).text;
        pressOk(report);
        EXPECT_TRUE(copy.waitForExit(kWaitExit, &exitCode)) << copy.failure;
        EXPECT_EQ(exitCode, 0u) << text;
        return text;
    }
};

// Where a shell link leads, read with the wide interfaces; "" when it is no link.
std::wstring wideLinkTarget(const std::wstring& path) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&link))) {
        return L"";
    }
    std::wstring target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
        wchar_t buf[1024] = L"";
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(buf, 1024, nullptr, SLGP_RAWPATH))) {
            target = buf;
        }
        file->Release();
    }
    link->Release();
    return target;
}

bool wideExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// One value of a shell-folders key, set for the life of the object and put
// back as it was.
struct ShellFolderRedirect {
    HKEY root;
    const wchar_t* key;
    const wchar_t* name;
    bool had = false;
    DWORD type = 0;
    std::vector<BYTE> old;

    ShellFolderRedirect(HKEY r, const wchar_t* k, const wchar_t* n, const std::wstring& folder)
        : root(r), key(k), name(n) {
        HKEY h;
        if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot open the shell folders' key";
            return;
        }
        DWORD size = 0;
        if (RegQueryValueExW(h, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            old.resize(size);
            had = RegQueryValueExW(h, name, nullptr, &type, old.data(), &size) == ERROR_SUCCESS;
        }
        EXPECT_EQ(RegSetValueExW(h, name, 0, REG_EXPAND_SZ, (const BYTE*)folder.c_str(),
                                 (DWORD)((folder.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(h);
    }
    ~ShellFolderRedirect() {
        HKEY h;
        if (RegOpenKeyExW(root, key, 0, KEY_WRITE, &h) != ERROR_SUCCESS) {
            return;
        }
        if (had) {
            RegSetValueExW(h, name, 0, type, old.data(), (DWORD)old.size());
        } else {
            RegDeleteValueW(h, name);
        }
        RegCloseKey(h);
    }
};

const wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

} // namespace

// On Windows an 8-bit dialog's edit keeps its text in the code page; the
// main page is a Unicode dialog, so its field holds any letter.
TEST_F(CodePageE2E, TheFolderFieldIsAUnicodeWindow) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(IsWindowUnicode(item(kFolderField)));
    EXPECT_TRUE(IsWindowUnicode(page));
    pressEscape(page);
    expectExitCode(1602);
}

TEST_F(CodePageE2E, FoldersWhoseLettersEndInTheBackslashByteInstallAndGo) {
    if (GetACP() != 932) {
        GTEST_SKIP() << "for code page 932; this system's is " << GetACP();
    }
    for (const std::wstring& wide : kFolders932) {
        SCOPED_TRACE(testing::Message() << "folder " << (&wide - kFolders932));
        const std::string folder = ansi(wide);
        ASSERT_FALSE(folder.empty());
        ASSERT_EQ(folder.back(), '\x5C') << "the last letter's second byte is the backslash's";
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(typeWideText(item(kFolderField), wide));
        click(item(kInstallSelected));
        ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());

        // The programs are in the folder, not beside it under joined names;
        // the records and the links name the folder whole.
        expectInstalled(folder, kUserDesktop);
        const std::string parent = folder.substr(0, folder.size() - 3);
        EXPECT_FALSE(fileExists(folder + "oview.exe")) << "written beside the folder";
        EXPECT_FALSE(fileExists(folder + "ovremove.exe")) << "written beside the folder";
        EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"),
                  "\"" + folder + "\\ovremove.exe\"");
        EXPECT_TRUE(folderExists(parent));
        // Both were made by the installation: recorded whole, letter by letter.
        EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "CreatedFolders"), folder + "|" + parent);

        std::string report = removeWithUninstaller();
        EXPECT_EQ(report.rfind("Orvel View Demo has been removed.", 0), 0u) << report;
        EXPECT_TRUE(waitUntil([&] { return !fileExists(folder + "\\ovremove.exe"); }, kWaitExit));
        expectNothingInstalled();
        EXPECT_TRUE(waitUntil([&] { return !folderExists(parent); }, kWaitExit)) << "the empty folders made go";
    }
}

// A user whose Desktop and Programs folders are redirected to folders with
// Cyrillic names, on a Western (1252) system: the desktop link and the
// per-user Start-menu link are made there, and the uninstaller finds and
// removes them. The all-users programs folder is a read-only one, so that
// the Start-menu links go to the user's own.
TEST_F(CodePageE2E, ShellFoldersWithLettersTheCodePageLacks) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "for code page 1252; this system's is " << GetACP();
    }
    if (GetFileAttributesA("R:\\existing") == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "the read-only drive R: is not mapped (the media fixture did not run)";
    }
    const std::wstring root = L"S:\\ovshell";
    const std::wstring desktop = root + L"\\\u0420\u0430\u0431\u043e\u0447\u0438\u0439 \u0441\u0442\u043e\u043b"; // Рабочий стол
    const std::wstring programs = root + L"\\\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b";       // Программы
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectoryW(desktop.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectoryW(programs.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::string target = "S:\\ovshell\\ovdemo";
    const std::wstring wideTarget = L"S:\\ovshell\\ovdemo";
    {
        ShellFolderRedirect d1(HKEY_CURRENT_USER, kUserShellFolders, L"Desktop", desktop);
        ShellFolderRedirect d2(HKEY_CURRENT_USER, kShellFolders, L"Desktop", desktop);
        ShellFolderRedirect p1(HKEY_CURRENT_USER, kUserShellFolders, L"Programs", programs);
        ShellFolderRedirect p2(HKEY_CURRENT_USER, kShellFolders, L"Programs", programs);
        ShellFolderRedirect c1(HKEY_LOCAL_MACHINE, kUserShellFolders, L"Common Programs", L"R:\\existing");
        ShellFolderRedirect c2(HKEY_LOCAL_MACHINE, kShellFolders, L"Common Programs", L"R:\\existing");

        ASSERT_NO_FATAL_FAILURE(open());
        installTo(target);
        ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());
        const std::wstring desktopLink = desktop + L"\\Orvel View Demo.lnk";
        const std::wstring viewerLink = programs + L"\\Orvel View Demo\\Orvel View Demo.lnk";
        const std::wstring uninstallLink = programs + L"\\Orvel View Demo\\Uninstall Orvel View Demo.lnk";
        EXPECT_EQ(wideLinkTarget(desktopLink), wideTarget + L"\\oview.exe");
        EXPECT_EQ(wideLinkTarget(viewerLink), wideTarget + L"\\oview.exe");
        EXPECT_EQ(wideLinkTarget(uninstallLink), wideTarget + L"\\ovremove.exe");

        std::string report = removeWithUninstaller();
        EXPECT_EQ(report.rfind("Orvel View Demo has been removed.", 0), 0u) << report;
        EXPECT_EQ(report.find("Could not be removed"), std::string::npos) << report;
        EXPECT_FALSE(wideExists(desktopLink));
        EXPECT_FALSE(wideExists(viewerLink));
        EXPECT_FALSE(wideExists(uninstallLink));
        EXPECT_FALSE(wideExists(programs + L"\\Orvel View Demo")) << "the empty Start-menu folder goes";
    }
    RemoveDirectoryW(desktop.c_str());
    RemoveDirectoryW(programs.c_str());
}

// Typed as Windows would resolve it differently from the text: the files,
// the records and the links all name the one folder Windows makes, and the
// uninstaller removes all of it. A doubled backslash after the drive is the
// drive root, completed to C:\ovdemo.
TEST_F(CodePageE2E, FoldersAreRecordedAsWindowsResolvesThem) {
    struct Case {
        std::string typed;
        std::string folder;
        std::string parent; // made by the installation, so it goes with it
    } cases[] = {
        {"C:\\dot1\\ovdemo.", "C:\\dot1\\ovdemo", "C:\\dot1"},
        {"C:\\dot2\\\\ovdemo", "C:\\dot2\\ovdemo", "C:\\dot2"},
        {"C:\\dot3\\x\\..\\ovdemo", "C:\\dot3\\ovdemo", "C:\\dot3"},
        {"C:\\\\", "C:\\ovdemo", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_NO_FATAL_FAILURE(open());
        installTo(c.typed);
        ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());
        expectInstalled(c.folder, kUserDesktop);
        EXPECT_EQ(regString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"),
                  "\"" + c.folder + "\\ovremove.exe\"");
        EXPECT_FALSE(fileExists("C:\\oview.exe")) << "installed into the drive root";
        EXPECT_FALSE(folderExists("C:\\dot3\\x")) << "a folder of the typed text was made";

        std::string report = removeWithUninstaller();
        EXPECT_EQ(report.rfind("Orvel View Demo has been removed.", 0), 0u) << report;
        EXPECT_EQ(report.find("Could not be removed"), std::string::npos) << report;
        EXPECT_TRUE(waitUntil([&] { return !fileExists(c.folder + "\\ovremove.exe"); }, kWaitExit));
        expectNothingInstalled();
        EXPECT_FALSE(folderExists(c.folder)) << "the install folder goes with the installation";
        if (!c.parent.empty()) {
            EXPECT_TRUE(waitUntil([&] { return !folderExists(c.parent); }, kWaitExit)) << c.parent << " stays";
            RemoveDirectoryA(c.parent.c_str());
        }
    }
}

// A user whose Unix locale is UTF-8 (pl_PL.UTF-8: Wine's code page is 1250):
// the folder typed as wide text installs through the page and goes again.
TEST_F(CodePageE2E, APolishFolderInstallsUnderAPolishUtf8Locale) {
    if (GetACP() != 1250) {
        GTEST_SKIP() << "for code page 1250; this system's is " << GetACP();
    }
    const std::wstring wide = kLodz + L"\\OV";
    const std::string folder = ansi(wide);
    ASSERT_FALSE(folder.empty());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(typeWideText(item(kFolderField), wide));
    click(item(kInstallSelected));
    ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());
    expectInstalled(folder, kUserDesktop);
    std::string report = removeWithUninstaller();
    EXPECT_EQ(report.rfind("Orvel View Demo has been removed.", 0), 0u) << report;
    EXPECT_TRUE(waitUntil([&] { return !fileExists(folder + "\\ovremove.exe"); }, kWaitExit));
    expectNothingInstalled();
}

// The bytes of the file at a wide path; "" when it cannot be read.
static std::string readWideFile(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return "";
    }
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    ReadFile(h, &bytes[0], (DWORD)bytes.size(), &got, nullptr);
    CloseHandle(h);
    bytes.resize(got);
    return bytes;
}

// The installer reads the wide command line: a folder or a log name with a
// letter the code page cannot hold is refused with 87, never bent into
// another name. Under code page 932 the yen sign would become the byte of
// the backslash (C:\yen¥dir would be C:\yen\dir).
TEST_F(CodePageE2E, AFolderOrLogNameTheCodePageCannotHoldEndsWith87) {
    const wchar_t* letter = GetACP() == 932 ? L"\u00a5" : GetACP() == 1250 ? L"\u0416" : L"\u0141";
    const std::wstring folder = L"S:\\ovshell\\yen" + std::wstring(letter) + L"dir";
    std::string log = logFile("cannot-hold.log");
    std::wstring wideLog(log.begin(), log.end());
    EXPECT_EQ(runUnattended(L"/S /LOG=" + wideLog + L" /D=" + folder), 87u);
    std::string text = logText(log);
    EXPECT_NE(text.find("The name of this folder has letters that this installer cannot use."), std::string::npos)
        << text;
    EXPECT_FALSE(folderExists("S:\\ovshell\\yen\\dir")) << "bent into another folder";
    EXPECT_FALSE(folderExists("S:\\ovshell\\yen?dir"));
    expectNothingInstalled();

    const std::wstring badLog = L"S:\\ovshell\\yen" + std::wstring(letter) + L".log";
    ASSERT_TRUE(CreateDirectoryA("S:\\ovshell", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    EXPECT_EQ(runUnattended(L"/S /LOG=" + badLog + L" /D=S:\\ovshell\\ov"), 87u);
    // The log is written under the very name it was asked for, and says why.
    std::string said = readWideFile(badLog);
    EXPECT_NE(said.find("not understood: /LOG= names a file with letters the code page cannot hold"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("exit code 87"), std::string::npos) << said;
    EXPECT_FALSE(folderExists("S:\\ovshell\\yen")) << "bent into another name";
    EXPECT_FALSE(folderExists("S:\\ovshell\\ov"));
    expectNothingInstalled();
}
