// The uninstaller of Orvel View Demo. Started without arguments (from the list
// of installed programs or its Start-menu shortcut) it removes the
// installation in its own folder: asks once, and hands the removal over to a
// temporary copy of itself, which removes what the installer made there, the
// uninstaller included, and says what it removed.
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
#include "pathutil.h"
#include "places.h"
#include "removal.h"

enum {
    kExitDone = 0,
    kExitNothing = 1,
    kExitDeclined = 2,
    kExitFailed = 9,
};

static bool confirmRemoval(const wchar_t* folder) {
    char shown[kNarrowPathSize];
    displayText(folder, shown, sizeof shown);
    char message[kPathMessageSize];
    snprintf(message, sizeof message,
             "Remove Orvel View Demo from this computer?\n\nIts programs in\n%s%s\nand its shortcuts and registry "
             "entries will be removed.",
             shown, isDriveRoot(folder) ? "\\" : "");
    return os.messageBox(nullptr, message, kUninstallCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

static void showNothingToRemove(const wchar_t* otherFolder) {
    if (otherFolder[0] == L'\0') {
        os.messageBox(nullptr, "Orvel View Demo is not installed: there is nothing to remove.", kUninstallCaption,
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    char shown[kNarrowPathSize];
    displayText(otherFolder, shown, sizeof shown);
    char message[kPathMessageSize];
    snprintf(message, sizeof message,
             "Orvel View Demo is not installed in this uninstaller's folder: there is nothing to remove here.\n\n"
             "It is installed in\n%s\nRemove it with the uninstaller in that folder.",
             shown);
    os.messageBox(nullptr, message, kUninstallCaption, MB_OK | MB_ICONINFORMATION);
}

// The viewer's in-use check takes 8-bit paths; a folder the code page
// cannot hold was never one the installer made, and is not checked.
static bool viewerClosedIn(const wchar_t* folder) {
    char narrow[kNarrowPathSize];
    return !exactAnsi(folder, narrow, sizeof narrow) || viewerClosed(narrow);
}

static int runOriginal() {
    wchar_t ownPath[kPathSize];
    if (!ownProgramPath(ownPath, kPathSize)) {
        return showUninstallError("Cannot start the removal: the uninstaller's own file was not found.");
    }
    // The installation it removes is the one it belongs to: the folder it
    // was started from.
    wchar_t folder[kPathSize];
    ownInstallFolder(ownPath, folder, kPathSize);
    wchar_t otherFolder[kPathSize];
    if (countInstalledItems(folder, ownPath, otherFolder) == 0) {
        showNothingToRemove(otherFolder);
        return kExitNothing;
    }
    if (!confirmRemoval(folder) || !viewerClosedIn(folder)) {
        return kExitDeclined;
    }
    return handOverToCopy(ownPath, folder) == 0 ? kExitDone : kExitFailed;
}

static bool complete(const RemovalOutcome& outcome) {
    return outcome.failed.count == 0 && outcome.unexamined.count == 0;
}

static void showOutcome(const RemovalOutcome& outcome) {
    char message[5 * kItemListSize + kNarrowPathSize + 512]; // the five lists, a folder and the words
    const char* headline = complete(outcome) ? "Orvel View Demo has been removed."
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
    // Only what is known to be ours is to be deleted by hand.
    if (outcome.unexamined.count > 0 && len >= 0 && len < (int)sizeof message) {
        len += snprintf(message + len, sizeof message - len,
                        "\n\nLeft in place, because they could not be examined:\n%s", outcome.unexamined.text);
    }
    if (outcome.kept.count > 0 && len >= 0 && len < (int)sizeof message) {
        len += snprintf(message + len, sizeof message - len, "\n\nLeft in place, because they hold other files:\n%s",
                        outcome.kept.text);
    }
    if (outcome.others.count > 0 && len >= 0 && len < (int)sizeof message) {
        char shown[kNarrowPathSize];
        displayText(outcome.otherFolder, shown, sizeof shown);
        snprintf(message + len, sizeof message - len,
                 "\n\nLeft in place, because they belong to the installation in %s:\n%s", shown, outcome.others.text);
    }
    os.messageBox(nullptr, message, kUninstallCaption,
                  MB_OK | (complete(outcome) ? MB_ICONINFORMATION : MB_ICONWARNING));
}

static int removeAndReport(const wchar_t* folder, const wchar_t* ownPath) {
    bool ole = SUCCEEDED(os.oleInitialize(nullptr)); // the links are read through COM
    static RemovalOutcome outcome;
    removeInstallation(folder, ownPath, &outcome);
    showOutcome(outcome);
    if (ole) {
        os.oleUninitialize();
    }
    return complete(outcome) ? kExitDone : kExitFailed;
}

static int runCopy(const CopyArgs& args) {
    waitForOriginal(args.waitFor);
    wchar_t folder[kPathSize];
    wmemcpy(folder, args.folder, wcslen(args.folder) + 1);
    stripTrailingBackslashes(folder);
    wchar_t ownPath[kPathSize];
    bool hasOwnPath = ownProgramPath(ownPath, kPathSize);
    // The viewer may have been started again since the original asked.
    int code = viewerClosedIn(folder) ? removeAndReport(folder, ownPath) : kExitDeclined;

    if (hasOwnPath) {
        scheduleOwnDeletion(ownPath);
    }
    return code;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The copy runs from the temporary folder, where anyone may put files.
    loadDllsFromSystemFolderOnly();
    static CopyArgs args;
    switch (parseCommandLine(GetCommandLineW(), &args)) {
    case kCopyStart:
        return runCopy(args);
    case kBadCopyStart:
        return kExitFailed; // only we start copies: a broken command line is no request of the user's
    default:
        return runOriginal();
    }
}
