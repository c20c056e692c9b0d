#include "places.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "linkfolder.h"
#include "oscalls.h"

const char kProductName[] = "Orvel View Demo";
const char kUninstallLinkName[] = "Uninstall Orvel View Demo";
const char kInstallDirKey[] = "Software\\Tamberlin\\OrvelViewDemo";
const char kInstallDirParentKey[] = "Software\\Tamberlin";
const char kInstallDirValue[] = "InstallDir";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvel View Demo";
const char kViewerFile[] = "oview.exe";
const char kUninstallerFile[] = "ovremove.exe";

bool joinPath(char* out, int size, const char* folder, const char* name) {
    int len = snprintf(out, (size_t)size, "%s\\%s", folder, name);
    if (len < 0 || len >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

void trimFolder(char* folder) {
    size_t len = strlen(folder);
    while (len > 0 && folder[len - 1] == '\\') {
        folder[--len] = '\0';
    }
}

bool isDriveRoot(const char* folder) {
    return strlen(folder) == 2 && folder[1] == ':';
}

bool startMenuFolder(int csidl, char* out, int size) {
    char programs[MAX_PATH];
    if (!linkFolderPath(csidl, programs, sizeof programs)) {
        out[0] = '\0';
        return false;
    }
    return joinPath(out, size, programs, kProductName);
}

bool desktopLinkPath(int csidl, char* out, int size) {
    char desktop[MAX_PATH];
    if (!linkFolderPath(csidl, desktop, sizeof desktop)) {
        out[0] = '\0';
        return false;
    }
    int len = snprintf(out, (size_t)size, "%s\\%s.lnk", desktop, kProductName);
    if (len < 0 || len >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool pathExists(const char* path) {
    return path[0] != '\0' && os.getFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool pathMayExist(const char* path) {
    if (pathExists(path)) {
        return true;
    }
    // A name the system rejects names nothing either.
    DWORD err = GetLastError();
    return path[0] != '\0' && err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND &&
           err != ERROR_INVALID_NAME && err != ERROR_BAD_PATHNAME && err != ERROR_INVALID_DRIVE;
}
