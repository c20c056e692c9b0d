// The installation sequence. It stops at the first failure it checks, after
// telling the user what failed and what to try; nothing done before is undone.
#include "install.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "dirtree.h"
#include "installerstate.h"
#include "installtool.h"
#include "messagebox.h"
#include "oscalls.h"
#include "pathsize.h"
#include "pathutil.h"
#include "payload.h"
#include "productnames.h"
#include "protection.h"
#include "shortcut.h"
#include "wholefile.h"


int showInstallError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    showMessageV("Error - Installation Failed", fmt, args);
    va_end(args);
    return 0;
}

static int showCannotFullyWrite(const char* path) {
    return showInstallError(
        "Cannot fully write to:\n%s\nMaybe the disk is full?\nPlease cleanup the target volume\n"
        "or try a different folder.",
        path);
}

// Writes one carried program in a single write; a file not written whole is
// not left behind.
static int writeCarriedFile(const char* path, const unsigned char* bytes, int size) {
    int written = writeWholeFile(path, bytes, (size_t)size);
    if (written == kFileNotOpened) {
        return showInstallError("Cannot write file:\n%s\nPlease try a different folder.", path) + 9;
    }
    if (written != kFileWritten) {
        return showCannotFullyWrite(path) + 9;
    }
    return 0;
}

int runInstallation() {
    char* target = installerState.targetFolder;
    stripTrailingBackslashes(target);

    int rc = installTool.storeInstallDir(target);
    if (rc != 0) {
        return showInstallError(
                   "Cannot store install path (missing access rights%s).\n\nOn Windows XP, make sure to run "
                   "this installer\nusing \"Run As\" with an Administrator account.\n",
                   rc == kRegKeyFailed ? "" : ", RC=11") +
               9;
    }

    char viewerPath[kPathSize];
    char uninstallerPath[kPathSize];
    snprintf(viewerPath, sizeof viewerPath, "%s\\%s", target, OV_VIEWER_FILE_NAME);
    snprintf(uninstallerPath, sizeof uninstallerPath, "%s\\%s", target, OV_UNINSTALLER_FILE_NAME);

    // Only folders made by this installation get a list of their own; the
    // probe made some of them already.
    char foundNow[kPathSize];
    firstFolderToCreate(viewerPath, foundNow, kPathSize);
    const char* firstNew = outermostNewFolder(installerState.firstNewFolder, foundNow, target);
    if (createOutDirTree(viewerPath) != 0) {
        return showInstallError("Cannot install to:\n%s\nPlease try a different folder.", target) + 9;
    }
    bool protect = !inProgramFiles(target);
    if (protect) {
        protectNewFolders(firstNew, target);
    }
    installerState.firstNewFolder[0] = '\0';

    Payload viewer;
    Payload uninstaller;
    viewer.bytes = viewerPayload(&viewer.size);
    uninstaller.bytes = uninstallerPayload(&uninstaller.size);

    if (writeCarriedFile(uninstallerPath, uninstaller.bytes, uninstaller.size) != 0) {
        return 9;
    }
    if (protect) {
        setAccessList(uninstallerPath, kProgramAccess);
    }
    installTool.registerUninstall(HKEY_LOCAL_MACHINE, target, viewer.bytes, viewer.size);
    // Details of the entry; one that is missing leaves the program usable.
    installTool.describeUninstall(HKEY_LOCAL_MACHINE, target, (long long)viewer.size + uninstaller.size);

    if (writeCarriedFile(viewerPath, viewer.bytes, viewer.size) != 0) {
        return 9;
    }
    if (protect) {
        setAccessList(viewerPath, kProgramAccess);
    }
    startMenuShortcut(OV_START_MENU_FOLDER, OV_VIEWER_LINK, viewerPath);

    if (installerState.desktopIcon) {
        char workDir[kPathSize];
        copyBounded(workDir, viewerPath, kMessageChars);
        char* lastSep = strrchr(workDir, '\\');
        if (lastSep) {
            *lastSep = '\0';
        }
        desktopShortcut(GetDesktopWindow(), viewerPath, OV_DESKTOP_LINK, workDir, "", false);
    }
    return 0;
}
