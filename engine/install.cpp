// The installation sequence. It stops at the first failure it checks, after
// telling the user what failed and what to try; nothing done before is undone.
// The records and the uninstall entry are written only once both programs
// are written whole: a failure leaves them naming the installation they
// named before, which still works.
#include "install.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "createdfolders.h"
#include "dirtree.h"
#include "exitcodes.h"
#include "installedfolder.h"
#include "installlog.h"
#include "installerstate.h"
#include "installtool.h"
#include "messagebox.h"
#include "moveinstall.h"
#include "oscalls.h"
#include "pathsize.h"
#include "pathutil.h"
#include "payload.h"
#include "productnames.h"
#include "protection.h"
#include "regread.h"
#include "results.h"
#include "shortcut.h"
#include "wholefile.h"


int showInstallError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    showMessageV("Error - Installation Failed", fmt, args);
    va_end(args);
    return 0;
}

static void showCannotFullyWrite(const char* path) {
    showInstallError(
        "Cannot fully write to:\n%s\nMaybe the disk is full?\nPlease cleanup the target volume\n"
        "or try a different folder.",
        path);
}

// Writes one carried program as a new file in a single write; a file not
// written whole is not left behind. Gives the exit code of how it ended.
static int writeCarriedFile(const char* path, const unsigned char* bytes, int size) {
    int written = writeProgramFile(path, bytes, (size_t)size);
    if (written == kFileNotOpened || written == kFileExisted) {
        showInstallError("Cannot write file:\n%s\nPlease try a different folder.", path);
        return kInstallExitFailed;
    }
    if (written != kFileWritten) {
        showCannotFullyWrite(path);
        return kInstallExitDiskFull;
    }
    logLine("file written: %s, %d bytes", path, size);
    return kInstallExitInstalled;
}

// Our desktop link to the viewer of an earlier installation in another
// folder would die with that folder: it is replaced by one to the new viewer.
// Any other item of that name stays, and keeps a new one from being made.
static void desktopLinkTo(const char* viewerPath, const char* earlierFolder) {
    char workDir[kPathSize];
    copyBounded(workDir, viewerPath, kMessageChars);
    char* lastSep = lastBackslash(workDir);
    if (lastSep) {
        *lastSep = '\0';
    }
    char earlierViewer[kPathSize];
    const char* replaced = nullptr;
    if (earlierFolder[0] != '\0' && lstrcmpiA(earlierFolder, workDir) != 0) {
        snprintf(earlierViewer, sizeof earlierViewer, "%s\\%s", earlierFolder, OV_VIEWER_FILE_NAME);
        replaced = earlierViewer;
    }
    // A missing desktop link fails nothing: the Start menu has one.
    replaceDesktopShortcut(GetDesktopWindow(), viewerPath, replaced, OV_DESKTOP_LINK, workDir, "");
}

int installTargetFolder() {
    char* target = installerState.targetFolder;
    stripTrailingBackslashes(target);
    logLine("installing into %s", target);

    // Read before the records are written anew.
    char earlierFolder[kPathSize];
    recordedInstallFolder(earlierFolder, sizeof earlierFolder);

    char viewerPath[kPathSize];
    char uninstallerPath[kPathSize];
    snprintf(viewerPath, sizeof viewerPath, "%s\\%s", target, OV_VIEWER_FILE_NAME);
    snprintf(uninstallerPath, sizeof uninstallerPath, "%s\\%s", target, OV_UNINSTALLER_FILE_NAME);

    // The writability check made the folders already, as a rule; what is
    // made here is made the same way and noted with them.
    keepCreatedFoldersOf(target);
    if (createInstallFolders(viewerPath) != kResultOk) {
        showInstallError("Cannot install to:\n%s\nPlease try a different folder.", target);
        return kInstallExitFailed;
    }
    logLine("folder ready: %s", target);
    // The outermost folder this installation made; the others lie inside it.
    const char* firstNew = "";
    for (int i = 0; i < installerState.createdFolderCount; i++) {
        const char* made = installerState.createdFolders[i];
        logLine("folder created with its access list: %s", made);
        if (firstNew[0] == '\0' || strlen(made) < strlen(firstNew)) {
            firstNew = made;
        }
    }
    // The uninstall entry names the folders made here, and those an earlier
    // installation into the same place made, for the uninstaller.
    char earlier[kCreatedFoldersSize];
    readRegText(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, OV_CREATED_FOLDERS_VALUE, earlier, sizeof earlier);
    static char createdFolders[kCreatedFoldersSize];
    composeCreatedFolders(firstNew, target, earlier, createdFolders, sizeof createdFolders);

    Payload viewer;
    Payload uninstaller;
    viewer.bytes = viewerPayload(&viewer.size);
    uninstaller.bytes = uninstallerPayload(&uninstaller.size);

    int rc = writeCarriedFile(uninstallerPath, uninstaller.bytes, uninstaller.size);
    if (rc != kInstallExitInstalled) {
        return rc;
    }
    rc = writeCarriedFile(viewerPath, viewer.bytes, viewer.size);
    if (rc != kInstallExitInstalled) {
        return rc;
    }
    // Read while the entry still names the earlier installation.
    noteEarlierInstallation(target, uninstallerPath);

    rc = installTool.storeInstallDir(target);
    if (rc != 0) {
        showInstallError(
            "Cannot store install path (missing access rights%s).\n\nOn Windows XP, make sure to run "
            "this installer\nusing \"Run As\" with an Administrator account.\n",
            rc == kRegKeyFailed ? "" : ", RC=11");
        return kInstallExitFailed;
    }
    logLine("record HKEY_CURRENT_USER\\%s %s = %s", OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE, target);
    rc = installTool.registerUninstall(HKEY_LOCAL_MACHINE, target, viewer.bytes, viewer.size, createdFolders);
    logLine("uninstall entry HKEY_LOCAL_MACHINE\\%s: %s", OV_UNINSTALL_KEY, rc == 0 ? "written" : "incomplete");
    // Details of the entry; one that is missing leaves the program usable.
    rc = installTool.describeUninstall(HKEY_LOCAL_MACHINE, target, (long long)viewer.size + uninstaller.size);
    logLine("uninstall entry details: %s", rc == 0 ? "written" : "incomplete");

    startMenuShortcut(OV_START_MENU_FOLDER, OV_VIEWER_LINK, viewerPath);
    if (installerState.desktopIcon) {
        desktopLinkTo(viewerPath, earlierFolder);
    }
    logLine("installed into %s", target);
    // Installed: an earlier installation in another folder goes now.
    removeEarlierInstallation();
    return kInstallExitInstalled;
}

int runInstallation() {
    return installTargetFolder() == kInstallExitInstalled ? kResultOk : kResultFailed;
}
