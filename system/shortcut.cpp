#include "shortcut.h"

#include <shlobj.h>
#include <stdio.h>

#include "installtool.h"
#include "linkbuilder.h"
#include "linkfolder.h"
#include "installlog.h"
#include "oscalls.h"

// A link path: the special folder's path (MAX_PATH) and a hundred more for
// the subfolder and the link's name.
static const int kLinkPathSize = 360;
static const int kWideLinkPathSize = 512;

int InstallTool::createShortcut(int csidl, const char* subFolder, const char* linkName, const char* target) {
    char folder[MAX_PATH];
    if (!linkFolderPath(csidl, folder, sizeof folder)) {
        return kShortcutNotSaved;
    }

    bool hasSubFolder = subFolder[0] != '\0';
    char linkPath[kLinkPathSize];
    int len = snprintf(linkPath, sizeof linkPath, "%s\\%s%s%s.lnk", folder, subFolder,
                       hasSubFolder ? "\\" : "", linkName);
    if (len < 0 || len >= (int)sizeof linkPath) {
        return kShortcutNotSaved; // a cut path would name some other file
    }
    if (!linkCanHoldTarget(target)) {
        return kShortcutNotSaved; // refused before its folder is made, which would stay empty
    }
    if (hasSubFolder) {
        // One level only. It usually fails because the folder is there from an
        // earlier run; if it is truly missing, the save below fails instead.
        char subPath[kLinkPathSize];
        snprintf(subPath, sizeof subPath, "%s\\%s", folder, subFolder);
        os.createDirectory(subPath, nullptr);
    }

    WCHAR widePath[kWideLinkPathSize];
    if (os.multiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, kWideLinkPathSize) <= 0) {
        return kShortcutNotSaved;
    }
    // A Start-menu shortcut has its target and nothing else.
    LinkProperties properties = {target, nullptr, nullptr, nullptr};
    bool saved = saveShellLink(widePath, properties, TRUE) == kLinkSaved;
    logLine("shortcut %s -> %s: %s", linkPath, target, saved ? "saved" : "not saved");
    return saved ? (int)kToolOk : (int)kShortcutNotSaved;
}

void startMenuShortcut(const char* subFolder, const char* linkName, const char* target) {
    if (installTool.createShortcut(CSIDL_COMMON_PROGRAMS, subFolder, linkName, target) != kToolOk) {
        installTool.createShortcut(CSIDL_PROGRAMS, subFolder, linkName, target);
    }
}
