// The benchmark's limit: a program that does only what an installation must,
// with no page, no check and no log. It carries the same two programs in its
// image (the installer's payload store) and, for all users:
//
//   ovminimal /S /D=FOLDER     makes FOLDER, writes both programs from its
//                              image, the install-path value, the uninstall
//                              entry and the three shortcuts
//   ovminimal /U /D=FOLDER     removes all of that again
//
// Exit code 0 when every step succeeded, 1 when any failed.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <wchar.h>

#include "payload.h"
#include "productnames.h"
#include "product.h"
#include "recordnames.h"

// Installs or removes the two programs in one straight pass, driven by the command line. wWinMain
// works out every path first, then takes either the removal or the installation branch. The small
// helpers each do one kind of write and fold its result into the shared flag ok, which becomes the
// exit code. A failed step therefore doesn't stop the later ones. COM must be initialised before
// link runs and stay so until its interfaces are released.
static const wchar_t kUninstallKey[] = OV_WIDE(OV_UNINSTALL_KEY);
// Only ever cleared, through &=, which still evaluates its right side when ok is already false; a
// plain && with ok in front would skip the remaining steps after one failure.
static bool ok = true;

// out must hold MAX_PATH * 2 characters.
static void path(wchar_t* out, const wchar_t* a, const wchar_t* b) {
    _snwprintf(out, MAX_PATH * 2, L"%ls\\%ls", a, b);
    // _snwprintf writes no null when the text fills the buffer, so the last place is set by hand;
    // longer text is cut.
    out[MAX_PATH * 2 - 1] = L'\0';
}

static void writeFile(const wchar_t* name, const unsigned char* bytes, int size) {
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // A short write counts as a failure too. The && keeps WriteFile and CloseHandle away from an
    // invalid handle.
    ok &= file != INVALID_HANDLE_VALUE && WriteFile(file, bytes, (DWORD)size, &written, nullptr) &&
          written == (DWORD)size;
    ok &= file != INVALID_HANDLE_VALUE && CloseHandle(file);
}

static void value(HKEY root, const wchar_t* key, const wchar_t* name, const wchar_t* text) {
    // The size is in bytes and includes the null: "1.5.8" gives (5 + 1) * 2 = 12. RegSetKeyValueW
    // creates the key when it is missing, so no separate step does.
    ok &= RegSetKeyValueW(root, key, name, REG_SZ, text, (DWORD)((wcslen(text) + 1) * sizeof(wchar_t))) == 0;
}

static void number(const wchar_t* name, DWORD n) {
    ok &= RegSetKeyValueW(HKEY_LOCAL_MACHINE, kUninstallKey, name, REG_DWORD, &n, sizeof n) == 0;
}

static void link(const wchar_t* at, const wchar_t* target, const wchar_t* workDir) {
    IShellLinkW* shellLink = nullptr;
    IPersistFile* file = nullptr;
    // The chain stops at the first failing call, so either pointer may still be null at the
    // releases below.
    ok &= SUCCEEDED(CoCreateInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkW),
                                     (void**)&shellLink)) &&
          SUCCEEDED(shellLink->SetPath(target)) && SUCCEEDED(shellLink->SetWorkingDirectory(workDir)) &&
          SUCCEEDED(shellLink->QueryInterface(__uuidof(IPersistFile), (void**)&file)) &&
          SUCCEEDED(file->Save(at, TRUE));
    if (file) file->Release();
    if (shellLink) shellLink->Release();
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    const wchar_t* folder = wcsstr(commandLine, L"/D=");
    if (!folder || CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) != S_OK) return 1;
    // The folder is the whole rest of the command line, spaces included, so /D= has to come last:
    // "/S /D=C:\Apps\View" gives "C:\Apps\View".
    folder += 3;
    // The space after /U is part of the match, so the switch has to stand before /D=.
    bool remove = wcsstr(commandLine, L"/U ") != nullptr;
    wchar_t viewer[MAX_PATH * 2], uninstaller[MAX_PATH * 2], menu[MAX_PATH], desktop[MAX_PATH];
    wchar_t menuFolder[MAX_PATH * 2], viewerLink[MAX_PATH * 2], uninstallLink[MAX_PATH * 2], desktopLink[MAX_PATH * 2];
    path(viewer, folder, OV_WIDE(OV_VIEWER_FILE_NAME));
    path(uninstaller, folder, OV_WIDE(OV_UNINSTALLER_FILE_NAME));
    ok &= SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, 0, menu) == S_OK &&
          SHGetFolderPathW(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, 0, desktop) == S_OK;
    path(menuFolder, menu, OV_WIDE(OV_START_MENU_FOLDER));
    path(viewerLink, menuFolder, OV_WIDE(OV_VIEWER_LINK) L".lnk");
    path(uninstallLink, menuFolder, OV_WIDE(OV_UNINSTALL_LINK) L".lnk");
    path(desktopLink, desktop, OV_WIDE(OV_DESKTOP_LINK) L".lnk");
    if (remove) {
        // Files go before their folders, because RemoveDirectoryW takes only an empty one.
        const wchar_t* files[] = {desktopLink, viewerLink, uninstallLink, viewer, uninstaller};
        for (const wchar_t* file : files) ok &= DeleteFileW(file) != FALSE;
        // If the menu folder can't be removed, the program folder isn't tried.
        ok &= RemoveDirectoryW(menuFolder) && RemoveDirectoryW(folder);
        ok &= RegDeleteKeyW(HKEY_LOCAL_MACHINE, kUninstallKey) == 0;
        ok &= RegDeleteKeyW(HKEY_CURRENT_USER, OV_WIDE(OV_INSTALL_DIR_KEY)) == 0;
    } else {
        int viewerSize = 0;
        int uninstallerSize = 0;
        // Makes only the last level, and a folder that already exists counts as a failure, though
        // the writing goes on.
        ok &= CreateDirectoryW(folder, nullptr) != FALSE;
        const unsigned char* bytes = uninstallerPayload(&uninstallerSize);
        writeFile(uninstaller, bytes, uninstallerSize);
        bytes = viewerPayload(&viewerSize);
        writeFile(viewer, bytes, viewerSize);
        value(HKEY_CURRENT_USER, OV_WIDE(OV_INSTALL_DIR_KEY), OV_WIDE(OV_INSTALL_DIR_VALUE), folder);
        // The 8 extra places cover what is added: a path of at most 519 characters, two quotes, "
        // /S" and the null make 525 of 528.
        wchar_t command[MAX_PATH * 2 + 8];
        wchar_t quietCommand[MAX_PATH * 2 + 8];
        _snwprintf(command, MAX_PATH * 2 + 8, L"\"%ls\"", uninstaller);
        command[MAX_PATH * 2 + 7] = L'\0';
        _snwprintf(quietCommand, MAX_PATH * 2 + 8, L"%ls /S", command);
        quietCommand[MAX_PATH * 2 + 7] = L'\0';
        // A null name sets the key's default value.
        value(HKEY_LOCAL_MACHINE, kUninstallKey, nullptr, L"Remove Orvel View entries");
        value(HKEY_LOCAL_MACHINE, kUninstallKey, OV_WIDE(OV_UNINSTALL_ICON_VALUE), uninstaller);
        value(HKEY_LOCAL_MACHINE, kUninstallKey, OV_WIDE(OV_UNINSTALL_NAME_VALUE), OV_WIDE(OV_PRODUCT_NAME));
        value(HKEY_LOCAL_MACHINE, kUninstallKey, OV_WIDE(OV_UNINSTALL_VERSION_VALUE), L"1.5.8");
        value(HKEY_LOCAL_MACHINE, kUninstallKey, OV_WIDE(OV_UNINSTALL_PUBLISHER_VALUE), OV_WIDE(OV_COMPANY_NAME));
        value(HKEY_LOCAL_MACHINE, kUninstallKey, OV_WIDE(OV_UNINSTALL_COMMAND_VALUE), command);
        value(HKEY_LOCAL_MACHINE, kUninstallKey, OV_WIDE(OV_UNINSTALL_QUIET_COMMAND_VALUE), quietCommand);
        value(HKEY_LOCAL_MACHINE, kUninstallKey, OV_WIDE(OV_UNINSTALL_ADDRESS_VALUE),
              L"https://www.tamberlin.example/orvel-view-demo/");
        value(HKEY_LOCAL_MACHINE, kUninstallKey, OV_WIDE(OV_UNINSTALL_LOCATION_VALUE), folder);
        // Whole KiB, rounded up: 2048 bytes give 2, 2049 give 3. The sizes are set by the payload
        // calls above, and long long keeps their sum from overflowing int.
        number(OV_WIDE(OV_UNINSTALL_SIZE_VALUE), (DWORD)(((long long)viewerSize + uninstallerSize + 1023) / 1024));
        number(OV_WIDE(OV_UNINSTALL_NO_MODIFY_VALUE), 1);
        number(OV_WIDE(OV_UNINSTALL_NO_REPAIR_VALUE), 1);
        // Must come before the two links saved inside it.
        ok &= CreateDirectoryW(menuFolder, nullptr) != FALSE;
        link(uninstallLink, uninstaller, folder);
        link(viewerLink, viewer, folder);
        link(desktopLink, viewer, folder);
    }
    CoUninitialize();
    return ok ? 0 : 1;
}
