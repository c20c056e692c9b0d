// The two registry records that tie an installation to the system: the
// install folder for the uninstaller, and the entry in the list of installed
// programs.
#include <stdio.h>
#include <string.h>

#include "installtool.h"
#include "shortcut.h"

static const char kInstallDirKey[] = "Software\\Tamberlin\\OrvelViewDemo";
static const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvel View Demo";
static const char kProductName[] = "Orvel View Demo";
static const char kInfoAddress[] = "https://www.tamberlin.example/orvel-view-demo/";

// The uninstaller's path is cut after kUninstallerPathLimit characters and
// stays terminated; its buffer has ten positions to spare.
static const int kUninstallerPathSize = 522;
static const int kUninstallerPathLimit = 512;

int InstallTool::storeInstallDir(const char* folder) {
    return writeRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", folder);
}

int InstallTool::registerUninstall(HKEY root, const char* folder, const unsigned char* viewerBytes, int viewerSize) {
    const char* version = readVersionStamp(viewerBytes, viewerSize);

    char uninstaller[kUninstallerPathSize];
    memset(uninstaller, 0, sizeof uninstaller);
    size_t len = strlen(folder);
    const char* sep = (len > 0 && folder[len - 1] == '\\') ? "" : "\\";
    snprintf(uninstaller, kUninstallerPathLimit + 1, "%s%sovremove.exe", folder, sep);

    startMenuShortcut(kProductName, "Uninstall Orvel View Demo", uninstaller);

    // The system runs this value as a command line: quoted, a folder with a
    // blank cannot be mistaken for a shorter program path.
    char command[kUninstallerPathSize + 8]; // the path between two quotes, with room to spare
    snprintf(command, sizeof command, "\"%s\"", uninstaller);

    int rc = 0;
    rc |= writeRegString(root, kUninstallKey, "", "Remove Orvel View entries");
    rc |= writeRegString(root, kUninstallKey, "DisplayIcon", uninstaller);
    rc |= writeRegString(root, kUninstallKey, "DisplayName", kProductName);
    rc |= writeRegString(root, kUninstallKey, "DisplayVersion", version);
    rc |= writeRegString(root, kUninstallKey, "Publisher", "Tamberlin Technologies");
    rc |= writeRegString(root, kUninstallKey, "UninstallString", command);
    rc |= writeRegString(root, kUninstallKey, "URLInfoAbout", kInfoAddress);
    return rc ? kUninstallIncomplete : kToolOk;
}
