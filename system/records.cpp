// The two registry records that tie an installation to the system: the
// install folder for the uninstaller, and the entry in the list of installed
// programs.
#include <stdio.h>
#include <string.h>

#include "installtool.h"
#include "productnames.h"
#include "shortcut.h"

static const char kInfoAddress[] = "https://www.tamberlin.example/orvel-view-demo/";

// The uninstaller's path is cut after kUninstallerPathLimit characters and
// stays terminated; its buffer has ten positions to spare.
static const int kUninstallerPathSize = 522;
static const int kUninstallerPathLimit = 512;

int InstallTool::storeInstallDir(const char* folder) {
    return writeRegString(HKEY_CURRENT_USER, OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE, folder);
}

int InstallTool::registerUninstall(HKEY root, const char* folder, const unsigned char* viewerBytes, int viewerSize,
                                   const char* createdFolders) {
    const char* version = readVersionStamp(viewerBytes, viewerSize);

    char uninstaller[kUninstallerPathSize];
    memset(uninstaller, 0, sizeof uninstaller);
    size_t len = strlen(folder);
    const char* sep = (len > 0 && folder[len - 1] == '\\') ? "" : "\\";
    snprintf(uninstaller, kUninstallerPathLimit + 1, "%s%s%s", folder, sep, OV_UNINSTALLER_FILE_NAME);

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
