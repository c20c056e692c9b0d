#include "installcheck.h"

#include <windows.h>
#include <shlobj.h>

#include "exitcodes.h"
#include "install.h"
#include "results.h"
#include "scratch.h"
#include "winstate.h"

// Spelled out here, not taken from the product's names: a wrong name there
// makes the tests that read these records fail.
const char kInstallDirKey[] = "Software\\Tamberlin\\OrvelViewDemo";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvel View Demo";

std::string commonStartMenuFolder() {
    return specialFolder(CSIDL_COMMON_PROGRAMS) + "\\Orvel View Demo";
}

std::string userStartMenuFolder() {
    return specialFolder(CSIDL_PROGRAMS) + "\\Orvel View Demo";
}

std::string userDesktopLink() {
    return specialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Orvel View Demo.lnk";
}

std::string commonDesktopLink() {
    return specialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\Orvel View Demo.lnk";
}

void removeInstallationTraces() {
    // The install folder is recorded per user, the uninstall entry per machine, hence the two
    // roots.
    deleteRegTree(HKEY_CURRENT_USER, kInstallDirKey);
    deleteRegTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    removeTree(commonStartMenuFolder());
    removeTree(userStartMenuFolder());
    // A shortcut is a single file, which removeTree deletes just as it does a folder.
    removeTree(userDesktopLink());
    removeTree(commonDesktopLink());
}

std::string payloadText(const unsigned char* (*get)(int*)) {
    int size = 0;
    const unsigned char* bytes = get(&size);
    // The explicit length keeps zero bytes inside the program, where a C string would end early.
    return std::string((const char*)bytes, (size_t)size);
}

std::string linkTarget(const std::string& path) {
    LinkInfo link;
    return readLink(path, &link) ? link.target : "<no link>";
}

int installOnly() {
    return installTargetFolder() == kInstallExitInstalled ? kResultOk : kResultFailed;
}
