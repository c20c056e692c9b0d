#include "unattended.h"

#include <windows.h>
#include <string.h>

#include "exitcodes.h"
#include "frontend.h"
#include "install.h"
#include "installedfolder.h"
#include "installerstate.h"
#include "installlog.h"
#include "installtool.h"
#include "oscalls.h"
#include "pathutil.h"
#include "usermessages.h"

static const char kDefaultFolder[] = "c:\\app\\ovdemo";

// "d:" or "d:\": a deployment that names a whole drive gets no folder of
// our choosing on it.
static bool isBareDrive(const wchar_t* folder) {
    wchar_t c = folder[0];
    bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    return letter && folder[1] == L':' && (folder[2] == L'\0' || (folder[2] == L'\\' && folder[3] == L'\0'));
}

// The /D= folder as the installation's target text; false (logged) when it
// breaks the folder rules before any of them runs.
static bool takeGivenFolder(const wchar_t* folder) {
    if (isBareDrive(folder)) {
        logWide("refused: /D= names a bare drive: ", folder);
        return false;
    }
    // Converted with room for more than the page takes, so that a longer
    // name is refused rather than cut into another folder.
    char converted[kFolderBufferSize];
    if (!folderNameToAnsi(folder, converted, kFolderBufferSize)) {
        return false;
    }
    if (strlen(converted) >= (size_t)kFolderFieldLimit) {
        logLine("refused: the folder of /D= is longer than %d characters", kFolderFieldLimit - 1);
        return false;
    }
    copyBounded(installerState.targetFolder, converted, kFolderBufferSize);
    return true;
}

int runUnattended(const InstallerOptions& options) {
    setUnattended(true);
    // Deployment tools run as SYSTEM or as an administrator whose own
    // desktop nobody sees: the installation is for all users.
    installTool.setAsAdmin();
    installerState.desktopIcon = !options.noDesktopIcon;

    if (options.hasFolder) {
        if (!takeGivenFolder(options.folder)) {
            return kInstallExitBadCommandLine;
        }
        logLine("folder: %s (given by /D=)", installerState.targetFolder);
    } else if (existingInstallFolder(installerState.targetFolder, kFolderFieldLimit)) {
        logLine("folder: %s (the existing installation)", installerState.targetFolder);
    } else {
        copyBounded(installerState.targetFolder, kDefaultFolder, kFolderBufferSize);
        logLine("folder: %s (the default)", installerState.targetFolder);
    }
    logLine("desktop shortcut: %s", installerState.desktopIcon ? "yes, for all users" : "no (/NODESKTOPICON)");
    return runInstallation();
}

void chooseStartFolder(const InstallerOptions& options, wchar_t* out, int size) {
    out[0] = L'\0';
    if (options.hasFolder) {
        int n = 0;
        for (; options.folder[n] && n < size - 1; n++) {
            out[n] = options.folder[n];
        }
        out[n] = L'\0';
        logWide("folder field: given by /D=: ", out);
        return;
    }
    char existing[kFolderBufferSize];
    if (existingInstallFolder(existing, kFolderFieldLimit) &&
        os.multiByteToWideChar(CP_ACP, 0, existing, -1, out, size) > 0) {
        logLine("folder field: %s (the existing installation)", existing);
        return;
    }
    out[0] = L'\0';
    logLine("folder field: %s (the default)", kDefaultFolder);
}
