// The uninstaller of Orvel View Demo. Started without arguments (from the list
// of installed programs or its Start-menu shortcut) it finds the installation,
// asks once, and hands the removal over to a temporary copy of itself, which
// removes everything the installer made, the uninstaller included, and says
// what it removed.
//
// Exit codes: 0 removed (or handed over to the copy); 1 nothing to remove;
// 2 the user declined (or cancelled while the viewer ran); 9 the removal
// could not be started, or something could not be removed.
#include <windows.h>
#include <stdio.h>

#include "cmdline.h"
#include "dllguard.h"
#include "handover.h"
#include "inuse.h"
#include "messages.h"
#include "oscalls.h"
#include "places.h"
#include "removal.h"

enum {
    kExitDone = 0,
    kExitNothing = 1,
    kExitDeclined = 2,
    kExitFailed = 9,
};

static bool ownProgramPath(char* out, DWORD size) {
    DWORD n = GetModuleFileNameA(nullptr, out, size);
    if (n == 0 || n >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

static bool confirmRemoval(const char* folder) {
    char message[kPathSize + 256];
    if (folder[0] != '\0') {
        snprintf(message, sizeof message,
                 "Remove Orvel View Demo from this computer?\n\nIts programs in\n%s%s\nand its shortcuts and registry "
                 "entries will be removed.",
                 folder, isDriveRoot(folder) ? "\\" : "");
    } else {
        snprintf(message, sizeof message,
                 "Remove the shortcuts and registry entries of Orvel View Demo from this computer?\n\nIts install "
                 "folder was not found.");
    }
    return os.messageBox(nullptr, message, kUninstallCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

static int runOriginal() {
    char ownPath[kPathSize];
    ownProgramPath(ownPath, sizeof ownPath);
    char folder[kPathSize];
    findInstallFolder(ownPath, folder, sizeof folder);
    if (countInstalledItems(folder, ownPath) == 0) {
        os.messageBox(nullptr, "Orvel View Demo is not installed: there is nothing to remove.", kUninstallCaption,
                      MB_OK | MB_ICONINFORMATION);
        return kExitNothing;
    }
    if (!confirmRemoval(folder) || !viewerClosed(folder)) {
        return kExitDeclined;
    }
    if (ownPath[0] == '\0') {
        return showUninstallError("Cannot start the removal: the uninstaller's own file was not found.");
    }
    return handOverToCopy(ownPath, folder) == 0 ? kExitDone : kExitFailed;
}

static void showOutcome(const RemovalOutcome& outcome) {
    char message[3 * kItemListSize + 512];
    const char* headline = outcome.failed.count == 0 ? "Orvel View Demo has been removed."
                                                     : "Orvel View Demo could not be removed completely.";
    int len = snprintf(message, sizeof message, "%s", headline);
    if (outcome.removed.count > 0 && len >= 0 && len < (int)sizeof message) {
        len += snprintf(message + len, sizeof message - len, "\n\nRemoved:\n%s", outcome.removed.text);
    }
    if (outcome.failed.count > 0 && len >= 0 && len < (int)sizeof message) {
        len += snprintf(message + len, sizeof message - len,
                        "\n\nCould not be removed (close Orvel View Demo if it runs, then delete these by hand):\n%s",
                        outcome.failed.text);
    }
    if (outcome.kept.count > 0 && len >= 0 && len < (int)sizeof message) {
        snprintf(message + len, sizeof message - len, "\n\nLeft in place, because they hold other files:\n%s",
                 outcome.kept.text);
    }
    os.messageBox(nullptr, message, kUninstallCaption,
                  MB_OK | (outcome.failed.count == 0 ? MB_ICONINFORMATION : MB_ICONWARNING));
}

static int removeAndReport(const char* folder) {
    bool ole = SUCCEEDED(os.oleInitialize(nullptr)); // the desktop search needs COM
    static RemovalOutcome outcome;
    removeInstallation(folder, &outcome);
    showOutcome(outcome);
    if (ole) {
        os.oleUninitialize();
    }
    return outcome.failed.count == 0 ? kExitDone : kExitFailed;
}

static int runCopy(const CopyArgs& args) {
    waitForOriginal(args.waitFor);
    char folder[kPathSize];
    snprintf(folder, sizeof folder, "%s", args.folder);
    trimFolder(folder);
    // The viewer may have been started again since the original asked.
    int code = viewerClosed(folder) ? removeAndReport(folder) : kExitDeclined;

    char ownPath[kPathSize];
    if (ownProgramPath(ownPath, sizeof ownPath)) {
        scheduleOwnDeletion(ownPath);
    }
    return code;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The copy runs from the temporary folder, where anyone may put files.
    loadDllsFromSystemFolderOnly();
    static CopyArgs args;
    switch (parseCommandLine(GetCommandLineA(), &args)) {
    case kCopyStart:
        return runCopy(args);
    case kBadCopyStart:
        return kExitFailed; // only we start copies: a broken command line is no request of the user's
    default:
        return runOriginal();
    }
}
