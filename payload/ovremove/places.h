// Where an installation of Orvel View Demo puts its files, shortcuts and
// registry records, as the installer makes them.
#pragma once

const int kPathSize = 1024;

extern const char kProductName[];        // also the Start-menu folder and the links' name
extern const char kUninstallLinkName[];
extern const char kInstallDirKey[];      // under HKEY_CURRENT_USER
extern const char kInstallDirParentKey[];
extern const char kInstallDirValue[];
extern const char kUninstallKey[];       // under HKEY_LOCAL_MACHINE
extern const char kViewerFile[];
extern const char kUninstallerFile[];

// folder\name into out; false (out empty) when it does not fit.
bool joinPath(char* out, int size, const char* folder, const char* name);

// Removes trailing backslashes. A drive root stays as "X:".
void trimFolder(char* folder);

// True for "X:" (a drive root, once trimmed): never removed as a folder.
bool isDriveRoot(const char* folder);

// The "Orvel View Demo" folder inside the programs folder csidl.
bool startMenuFolder(int csidl, char* out, int size);

// "Orvel View Demo.lnk" on the desktop csidl.
bool desktopLinkPath(int csidl, char* out, int size);

bool pathExists(const char* path);

// False only when the system says that path is not there; true also when it
// could not tell.
bool pathMayExist(const char* path);
