// The installation sequence. It stops at the first failure it checks, after
// telling the user what failed and what to try; nothing done before is undone.
// The records and the uninstall entry are written only once both programs
// are written whole: a failure leaves them naming the installation they
// named before, which still works.
#include "install.h"

#include <stdio.h>
#include <string.h>

#include "createdfolders.h"
#include "dirtree.h"
#include "exitcodes.h"
#include "foldertrust.h"
#include "installedfolder.h"
#include "installlog.h"
#include "installerstate.h"
#include "installtool.h"
#include "moveinstall.h"
#include "oscalls.h"
#include "pathsize.h"
#include "pathutil.h"
#include "payload.h"
#include "productnames.h"
#include "protection.h"
#include "recordnames.h"
#include "regtext.h"
#include "results.h"
#include "shortcut.h"
#include "uninstallentry.h"
#include "usermessages.h"
#include "wholefile.h"

const char kInstallErrorCaption[] = "Error - Installation Failed";

static void showCannotFullyWrite(const char* path) {
    tellUser(kInstallErrorCaption, MB_OK,
             "Cannot fully write to:\n%s\nMaybe the disk is full?\nPlease cleanup the target volume\n"
             "or try a different folder.",
             path);
}

// Writes one carried program complete under a new name beside its place, in
// a single write; a file not written whole is not left behind. Gives the exit
// code of how it ended.
static int stageCarriedFile(const char* path, const unsigned char* bytes, int size, StagedProgram* staged) {
    int written = stageProgramFile(path, bytes, (size_t)size, staged);
    if (written == kFileNotOpened || written == kFileExisted) {
        tellUser(kInstallErrorCaption, MB_OK, "Cannot write file:\n%s\nPlease try a different folder.", path);
        return kInstallExitFailed;
    }
    if (written != kFileWritten) {
        showCannotFullyWrite(path);
        return kInstallExitDiskFull;
    }
    logLine("file written: %s, %d bytes", path, size);
    return kInstallExitInstalled;
}

// Writes both programs in full before either replaces what is there, each
// then moved over its old one in one step. The old ones keep a second name
// until the first record is written (keepPrograms); when the second program
// cannot be moved, the first goes back to the old one. A failure leaves the
// programs of the installation that worked as they were, and no staged file
// behind.
static int writeCarriedFiles(StagedProgram* uninstaller, const Payload& uninstallerBytes, StagedProgram* viewer,
                             const Payload& viewerBytes) {
    uninstaller->backup[0] = viewer->backup[0] = '\0';
    int rc = stageCarriedFile(uninstaller->path, uninstallerBytes.bytes, uninstallerBytes.size, uninstaller);
    if (rc == kInstallExitInstalled) {
        rc = stageCarriedFile(viewer->path, viewerBytes.bytes, viewerBytes.size, viewer);
    }
    if (rc == kInstallExitInstalled && !putStagedInPlace(uninstaller, true)) {
        tellUser(kInstallErrorCaption, MB_OK, "Cannot write file:\n%s\nPlease try a different folder.",
                 uninstaller->path);
        rc = kInstallExitFailed;
    } else if (rc == kInstallExitInstalled && !putStagedInPlace(viewer, true)) {
        if (!restoreOld(uninstaller)) {
            logLine("the earlier uninstaller could not be put back: %s", uninstaller->path);
        }
        tellUser(kInstallErrorCaption, MB_OK, "Cannot write file:\n%s\nPlease try a different folder.", viewer->path);
        rc = kInstallExitFailed;
    }
    if (rc != kInstallExitInstalled) {
        dropOld(uninstaller);
        dropOld(viewer);
    }
    discardStaged(uninstaller);
    discardStaged(viewer);
    return rc;
}

// Once the records are to name the new programs, the old ones go; when the
// first record cannot be written, the old ones go back.
static void keepPrograms(StagedProgram* uninstaller, StagedProgram* viewer, bool keepNew) {
    StagedProgram* programs[] = {uninstaller, viewer};
    for (StagedProgram* program : programs) {
        if (!keepNew && program->backup[0] != '\0' && !restoreOld(program)) {
            logLine("the earlier program could not be put back: %s", program->path);
        }
        dropOld(program);
    }
}

// Our desktop link to the viewer of an earlier installation in another
// folder would die with that folder: it is replaced by one to the new viewer.
// Any other item of that name stays, and keeps a new one from being made.
static void desktopLinkTo(const char* viewerPath, const char* earlierFolder) {
    char workDir[kPathSize];
    copyBounded(workDir, viewerPath, sizeof workDir);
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

    static StagedProgram viewerFile;
    static StagedProgram uninstallerFile;
    char* viewerPath = viewerFile.path;
    char* uninstallerPath = uninstallerFile.path;
    snprintf(viewerPath, sizeof viewerFile.path, "%s\\%s", target, OV_VIEWER_FILE_NAME);
    snprintf(uninstallerPath, sizeof uninstallerFile.path, "%s\\%s", target, OV_UNINSTALLER_FILE_NAME);
    viewerFile.staged[0] = uninstallerFile.staged[0] = '\0';

    // Where the folders on the way lead now: once made, the target must be
    // there, or a link changed in between would send the programs elsewhere.
    char expected[kPathSize];
    if (!expectedFinalFolder(target, expected, (int)sizeof expected)) {
        tellUser(kInstallErrorCaption, MB_OK, "Cannot install to:\n%s\nPlease try a different folder.", target);
        return kInstallExitFailed;
    }
    // The writability check made the folders already, as a rule; what is
    // made here is made the same way and noted with them.
    keepCreatedFoldersOf(target);
    if (createInstallFolders(viewerPath) != kResultOk) {
        tellUser(kInstallErrorCaption, MB_OK, "Cannot install to:\n%s\nPlease try a different folder.", target);
        return kInstallExitFailed;
    }
    // Held until the programs are in place: it cannot be renamed meanwhile.
    bool elsewhere = false;
    HANDLE held = holdFolder(target, expected, &elsewhere);
    if (held == INVALID_HANDLE_VALUE) {
        if (elsewhere) {
            logLine("refused: the folder no longer leads to %s", expected);
        }
        tellUser(kInstallErrorCaption, MB_OK, "Cannot install to:\n%s\nPlease try a different folder.", target);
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
    readCreatedFoldersText(earlier, sizeof earlier);
    static char createdFolders[kCreatedFoldersSize];
    composeCreatedFolders(firstNew, target, earlier, createdFolders, sizeof createdFolders);

    Payload viewer;
    Payload uninstaller;
    viewer.bytes = viewerPayload(&viewer.size);
    uninstaller.bytes = uninstallerPayload(&uninstaller.size);

    int rc = writeCarriedFiles(&uninstallerFile, uninstaller, &viewerFile, viewer);
    CloseHandle(held);
    if (rc != kInstallExitInstalled) {
        return rc;
    }
    // Read while the entry still names the earlier installation.
    noteEarlierInstallation(target, uninstallerPath);

    rc = writeInstallDirRecord(target);
    keepPrograms(&uninstallerFile, &viewerFile, rc == 0);
    if (rc != 0) {
        tellUser(kInstallErrorCaption, MB_OK,
                 "Cannot store install path (missing access rights%s).\n\nOn Windows XP, make sure to run "
                 "this installer\nusing \"Run As\" with an Administrator account.\n",
                 rc == kRegKeyFailed ? "" : ", RC=11");
        return kInstallExitFailed;
    }
    logLine("record HKEY_CURRENT_USER\\%s %s = %s", OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE, target);
    int registered = installTool.registerUninstall(HKEY_LOCAL_MACHINE, target, viewer.bytes, viewer.size,
                                                   createdFolders);
    logLine("uninstall entry HKEY_LOCAL_MACHINE\\%s: %s", OV_UNINSTALL_KEY, registered == 0 ? "written" : "incomplete");
    // Details of the entry; one that is missing leaves the program usable.
    rc = describeUninstallEntry(HKEY_LOCAL_MACHINE, target, (long long)viewer.size + uninstaller.size);
    logLine("uninstall entry details: %s", rc == 0 ? "written" : "incomplete");

    startMenuShortcut(OV_START_MENU_FOLDER, OV_VIEWER_LINK, viewerPath);
    if (installerState.desktopIcon) {
        desktopLinkTo(viewerPath, earlierFolder);
    }
    // The page goes on to its completion; a deployment tool must learn that
    // the entry it checks and removes the program by is missing.
    if (registered != 0 && isUnattended()) {
        tellUser(kInstallErrorCaption, MB_OK,
                 "Cannot register the uninstaller:\n%s\nThe programs are installed, but the list of "
                 "installed programs may not show them.",
                 uninstallerPath);
        return kInstallExitFailed;
    }
    logLine("installed into %s", target);
    // Installed: an earlier installation in another folder goes now.
    removeEarlierInstallation();
    return kInstallExitInstalled;
}

