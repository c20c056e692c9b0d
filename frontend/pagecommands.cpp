// The page commands: cancel, browse for a folder, and the two installs.
#include <windows.h>
#include <string.h>

#include "exitcodes.h"
#include "frontend.h"
#include "install.h"
#include "installerstate.h"
#include "installtool.h"
#include "pathutil.h"
#include "productnames.h"
#include "resource.h"

// Message boxes have no owner, so the page stays enabled under them: set
// while an install or the folder chooser runs, so that a second press
// cannot start another one inside it.
static bool commandRunning;

static void closePage(HWND page, int nextStep) {
    installerState.nextStep = nextStep;
    EndDialog(page, nextStep);
}

// The folder in the field, checked and installed. A refused folder, or one
// whose programs are still running, keeps the page open with the field as the
// user left it; a failed installation ends the program.
static void installToField(HWND page) {
    installerState.desktopIcon = IsDlgButtonChecked(page, IDC_DESKTOP_ICON) == BST_CHECKED;
    WCHAR typed[kFolderFieldLimit];
    GetDlgItemTextW(page, IDC_FOLDER, typed, kFolderFieldLimit);
    if (!folderNameToAnsi(typed, installerState.targetFolder, kFolderBufferSize)) {
        return;
    }
    int rc = runInstallation();
    if (isRefusal(rc)) {
        return;
    }
    if (rc != kInstallExitInstalled) {
        installerState.exitCode = kInstallExitFailed;
        closePage(page, kEndLoop);
        return;
    }
    installerState.exitCode = kInstallExitInstalled;
    installerState.pageId = IDD_DONE_PAGE;
    closePage(page, kShowNextPage);
}

static void installToProgramFiles(HWND page) {
    if (!installTool.hasProgramFilesDir()) {
        return;
    }
    char folder[512];
    installTool.getProgramFilesDir(folder, sizeof folder);
    size_t length = strlen(folder);
    if (length > 0 && !endsWithBackslash(folder) && length + 1 < sizeof folder) {
        folder[length++] = '\\';
        folder[length] = '\0';
    }
    copyBounded(folder + length, OV_PROGRAM_FILES_SUBFOLDER, static_cast<int>(sizeof folder - length));
    SetDlgItemTextA(page, IDC_FOLDER, folder);
    installTool.setAsAdmin();
    installToField(page);
}

static void browseForFolder(HWND page) {
    const char* folder = chooseFolder(page);
    if (folder) {
        SetDlgItemTextA(page, IDC_FOLDER, folder);
    }
}

INT_PTR pageCommand(HWND page, int commandId) {
    switch (commandId) {
    case IDCANCEL:
        closePage(page, kEndLoop);
        return TRUE;
    case IDC_BROWSE:
    case IDC_INSTALL_SELECTED:
    case IDC_INSTALL_PROGRAM_FILES:
        if (commandRunning) {
            return TRUE;
        }
        commandRunning = true;
        if (commandId == IDC_BROWSE) {
            browseForFolder(page);
        } else if (commandId == IDC_INSTALL_SELECTED) {
            installToField(page);
        } else {
            installToProgramFiles(page);
        }
        commandRunning = false;
        return TRUE;
    }
    return FALSE;
}
