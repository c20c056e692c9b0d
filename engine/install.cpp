// The installation sequence. It stops at the first failure it checks, after
// telling the user what failed and what to try; nothing done before is undone.
#include "install.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "dirtree.h"
#include "installerstate.h"
#include "installtool.h"
#include "oscalls.h"
#include "pathutil.h"
#include "payload.h"
#include "productnames.h"
#include "protection.h"
#include "shortcut.h"

static const int kPathSize = 1024;
static const int kMessageChars = 1014;

int showInstallError(const char* fmt, ...) {
    char message[kPathSize];
    va_list args;
    va_start(args, fmt);
    vsnprintf(message, kMessageChars + 1, fmt, args);
    va_end(args);
    message[kMessageChars] = '\0';
    os.messageBox(nullptr, message, "Error - Installation Failed", MB_OK);
    return 0;
}

static int showCannotFullyWrite(const char* path) {
    return showInstallError(
        "Cannot fully write to:\n%s\nMaybe the disk is full?\nPlease cleanup the target volume\n"
        "or try a different folder.",
        path);
}

// Writes one carried program in a single write. A short write, or a flush or
// close that fails, leaves no partial file. On a full disk the C library may
// accept the whole write, keep its tail in the stream's buffer and fail only
// when that is flushed; a C library that loses this failure at close (Wine's
// does) would report a cut file as written, so the flush is checked itself.
static int writeCarriedFile(const char* path, const unsigned char* bytes, int size) {
    FILE* f = os.fileOpen(path, "wb");
    if (!f) {
        return showInstallError("Cannot write file:\n%s\nPlease try a different folder.", path) + 9;
    }
    bool complete = os.fileWrite(bytes, 1, (size_t)size, f) == (size_t)size && os.fileFlush(f) == 0;
    if (os.fileClose(f) != 0 || !complete) {
        os.fileRemove(path);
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
