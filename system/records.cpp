// The two registry records that tie an installation to the system: the
// install folder for the uninstaller, and the entry in the list of installed
// programs.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "installtool.h"
#include "pathutil.h"
#include "productnames.h"
#include "shortcut.h"

static const char kInfoAddress[] = "https://www.tamberlin.example/orvel-view-demo/";

// The uninstaller's path is cut after kUninstallerPathLimit bytes and stays
// terminated; its buffer has ten positions to spare. The longest folder the
// rules accept, 246 letters of up to three bytes (UTF-8), fits whole.
static const int kUninstallerPathSize = 1034;
static const int kUninstallerPathLimit = 1024;

// folder\ovremove.exe, with one separator, into out (kUninstallerPathSize).
static void uninstallerPath(const char* folder, char* out) {
    memset(out, 0, kUninstallerPathSize);
    const char* sep = endsWithBackslash(folder) ? "" : "\\";
    snprintf(out, kUninstallerPathLimit + 1, "%s%s%s", folder, sep, OV_UNINSTALLER_FILE_NAME);
}

int InstallTool::storeInstallDir(const char* folder) {
    return writeRegString(HKEY_CURRENT_USER, OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE, folder);
}

int InstallTool::registerUninstall(HKEY root, const char* folder, const unsigned char* viewerBytes, int viewerSize,
                                   const char* createdFolders) {
    const char* version = readVersionStamp(viewerBytes, viewerSize);

    char uninstaller[kUninstallerPathSize];
    uninstallerPath(folder, uninstaller);

    startMenuShortcut(OV_START_MENU_FOLDER, OV_UNINSTALL_LINK, uninstaller);

    // The system runs this value as a command line: quoted, a folder with a
    // blank cannot be mistaken for a shorter program path.
    char command[kUninstallerPathSize + 8]; // the path between two quotes, with room to spare
    snprintf(command, sizeof command, "\"%s\"", uninstaller);

    int rc = 0;
    rc |= writeRegString(root, OV_UNINSTALL_KEY, "", "Remove Orvel View entries");
    rc |= writeRegString(root, OV_UNINSTALL_KEY, OV_UNINSTALL_ICON_VALUE, uninstaller);
    rc |= writeRegString(root, OV_UNINSTALL_KEY, "DisplayName", OV_PRODUCT_NAME);
    rc |= writeRegString(root, OV_UNINSTALL_KEY, "DisplayVersion", version);
    rc |= writeRegString(root, OV_UNINSTALL_KEY, "Publisher", OV_COMPANY_NAME);
    rc |= writeRegString(root, OV_UNINSTALL_KEY, OV_UNINSTALL_COMMAND_VALUE, command);
    rc |= writeRegString(root, OV_UNINSTALL_KEY, "URLInfoAbout", kInfoAddress);
    rc |= writeRegString(root, OV_UNINSTALL_KEY, OV_CREATED_FOLDERS_VALUE, createdFolders);
    return rc ? kUninstallIncomplete : kToolOk;
}

// KiB, rounded up, as the list of installed programs reads EstimatedSize.
static DWORD kibibytes(long long bytes) {
    if (bytes <= 0) {
        return 0;
    }
    long long kib = (bytes + 1023) / 1024;
    return kib > 0xFFFFFFFFLL ? 0xFFFFFFFFu : (DWORD)kib;
}

int InstallTool::describeUninstall(HKEY root, const char* folder, long long programBytes) {
    char uninstaller[kUninstallerPathSize];
    uninstallerPath(folder, uninstaller);
    char quietCommand[kUninstallerPathSize + 16]; // the quoted path, a blank and the switch
    snprintf(quietCommand, sizeof quietCommand, "\"%s\" %s", uninstaller, OV_REMOVE_QUIET_SWITCH);

    // A drive root is named with its backslash: "C:" alone means the
    // drive's current folder.
    char location[kUninstallerPathSize];
    snprintf(location, sizeof location, "%s%s", folder, isDriveRoot(folder) ? "\\" : "");

    SYSTEMTIME today;
    GetLocalTime(&today);
    char date[16]; // "YYYYMMDD"
    snprintf(date, sizeof date, "%04u%02u%02u", (unsigned)today.wYear, (unsigned)today.wMonth, (unsigned)today.wDay);

    int rc = 0;
    rc |= writeRegString(root, OV_UNINSTALL_KEY, OV_UNINSTALL_QUIET_COMMAND_VALUE, quietCommand);
    rc |= writeRegString(root, OV_UNINSTALL_KEY, OV_UNINSTALL_LOCATION_VALUE, location);
    rc |= writeRegDword(root, OV_UNINSTALL_KEY, OV_UNINSTALL_SIZE_VALUE, kibibytes(programBytes));
    rc |= writeRegString(root, OV_UNINSTALL_KEY, OV_UNINSTALL_DATE_VALUE, date);
    rc |= writeRegDword(root, OV_UNINSTALL_KEY, OV_UNINSTALL_NO_MODIFY_VALUE, 1);
    rc |= writeRegDword(root, OV_UNINSTALL_KEY, OV_UNINSTALL_NO_REPAIR_VALUE, 1);
    return rc ? kUninstallIncomplete : kToolOk;
}
