#include "installtool.h"
#include "productnames.h"
#include "shortcut.h"
#include "uninstallentry.h"

int InstallTool::registerUninstall(HKEY root, const char* folder, const unsigned char* viewerBytes, int viewerSize,
                                   const char* createdFolders) {
    const char* version = readVersionStamp(viewerBytes, viewerSize);
    char uninstaller[kUninstallerPathSize];
    uninstallerPathIn(folder, uninstaller);
    startMenuShortcut(OV_START_MENU_FOLDER, OV_UNINSTALL_LINK, uninstaller);
    return writeUninstallEntry(root, folder, version, createdFolders);
}
