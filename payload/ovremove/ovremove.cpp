// The uninstaller of Orvel View Demo. Started without arguments (from the list
// of installed programs or its Start-menu shortcut) it removes the
// installation in its own folder: asks once, and hands the removal over to a
// temporary copy of itself, which removes what the installer made there, the
// uninstaller included, and says what it removed. With /S it asks nothing
// and shows no box; /LOG=file writes what it did to file; /? shows the
// switches. The process that was started ends once the removal has
// finished, with the exit code of resources/exitcodes.h.
#include <windows.h>
#include <stdio.h>

#include "caption.h"
#include "cmdline.h"
#include "dllguard.h"
#include "exitcodes.h"
#include "findinstallation.h"
#include "handover.h"
#include "helptext.h"
#include "oscalls.h"
#include "pathutil.h"
#include "removallock.h"
#include "removallog.h"
#include "removalrun.h"
#include "selfdeletion.h"
#include "tempcopy.h"
#include "usermessages.h"
#include "viewerinuse.h"
#include "widetext.h"

static bool confirmRemoval(const wchar_t* folder) {
    return askUser(kUninstallCaption, MB_YESNO | MB_ICONQUESTION,
                   L"Remove Orvel View Demo from this computer?\n\nIts programs in\n%ls%ls\nand its shortcuts and "
                   L"registry entries will be removed.",
                   folder, isDriveRoot(folder) ? L"\\" : L"") == IDYES;
}

static void showNothingToRemove(const wchar_t* otherFolder) {
    if (otherFolder[0] == L'\0') {
        tellText(kUninstallCaption, MB_OK | MB_ICONINFORMATION,
                 "Orvel View Demo is not installed: there is nothing to remove.");
        return;
    }
    tellUser(kUninstallCaption, MB_OK | MB_ICONINFORMATION,
             L"Orvel View Demo is not installed in this uninstaller's folder: there is nothing to remove here.\n\n"
             L"It is installed in\n%ls\nRemove it with the uninstaller in that folder.",
             otherFolder);
}

static int runOriginal(const RemovalArgs& args) {
    wchar_t ownPath[kPathSize];
    if (!ownProgramPath(ownPath, kPathSize)) {
        tellText(kUninstallCaption, MB_OK | MB_ICONERROR,
                 "Cannot start the removal: the uninstaller's own file was not found.");
        return endWith(kRemoveExitFailed);
    }
    // The installation it removes is the one it belongs to: the folder it
    // was started from.
    wchar_t folder[kPathSize];
    ownInstallFolder(ownPath, folder, kPathSize);
    wchar_t otherFolder[kPathSize];
    if (countInstalledItems(folder, ownPath, otherFolder) == 0) {
        showNothingToRemove(otherFolder);
        return endWith(kRemoveExitNothingHere);
    }
    if (!isUnattended() && !confirmRemoval(folder)) {
        return endWith(kRemoveExitDeclined);
    }
    if (!viewerClosed(folder)) {
        return endWith(viewerRunningCode());
    }
    bool told = false;
    int code = handOverToCopy(ownPath, folder, args, &told);
    // Once the copy has told its code, the log is the copy's.
    return told ? code : endWith(code);
}

static int runCopy(const RemovalArgs& args) {
    wchar_t folder[kPathSize];
    wmemcpy(folder, args.folder, wcslen(args.folder) + 1);
    stripTrailingBackslashes(folder);
    if (!startedByTheUninstallerOf(folder, args)) {
        // Typed by hand or started by another program: no question was asked
        // and no lock is held, so nothing happens. The handles it names are
        // not the uninstaller's, so it neither uses nor closes them.
        setLogFile(args.logPath);
        tellText(kUninstallCaption, MB_OK | MB_ICONERROR,
                 "This is the uninstaller's temporary copy, which removes Orvel View Demo only when the uninstaller "
                 "in the installation's folder hands the removal over to it. Nothing was removed.\n\nTo remove "
                 "Orvel View Demo, use the list of installed programs.");
        return endWith(kRemoveExitFailed);
    }
    keepHandlesPrivate(args);
    useLogHandle(args.logHandle);
    wchar_t ownPath[kPathSize];
    bool hasOwnPath = ownProgramPath(ownPath, kPathSize);
    int code;
    if (joinRemovalLock(&code)) {
        code = runRemoval(folder, ownPath, args);
    } else {
        tellResult(args.result, endWith(code)); // the uninstaller that waits ends with it
    }
    if (hasOwnPath) {
        scheduleOwnDeletion(ownPath);
    }
    return code;
}

// A log path as the user gave it may be relative to the folder the
// uninstaller was started in; the copy works elsewhere.
static void absoluteLogPath(RemovalArgs* args) {
    if (args->logPath[0] == L'\0') {
        return;
    }
    wchar_t full[kPathSize];
    DWORD n = os.getFullPathNameW(args->logPath, kPathSize, full, nullptr);
    if (n > 0 && n < (DWORD)kPathSize) {
        wmemcpy(args->logPath, full, n + 1);
    }
}

// Words that are no switch of ours: unattended they end the run (nobody
// could have meant them), otherwise they are ignored. The log names them.
static bool readUserSwitches(const RemovalArgs& args) {
    static wchar_t text[kUnreadTextSize + 64];
    formatWide(text, sizeof text / sizeof text[0], L"%ls:\n%ls",
             args.quiet ? L"Not understood, so nothing was removed" : L"Not understood, and ignored", args.unread);
    logText(text);
    return !args.quiet;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The copy runs from the temporary folder, where anyone may put files.
    bool guarded = loadDllsFromSystemFolderOnly();
    static RemovalArgs args;
    int kind = parseCommandLine(GetCommandLineW(), &args);
    if (kind == kBadCopyStart) {
        return kRemoveExitFailed; // only we start copies: a broken command line is no request of the user's
    }
    setUnattended(args.quiet);
    if (!guarded) {
        tellText(kUninstallCaption, MB_OK | MB_ICONERROR, kDllGuardMissingText);
        return kRemoveExitFailed;
    }
    if (kind == kCopyStart) {
        return runCopy(args);
    }
    absoluteLogPath(&args);
    setLogFile(args.logPath);
    if (args.notUnderstood != 0 && !readUserSwitches(args)) {
        return endWith(kRemoveExitBadCommandLine);
    }
    if (args.help) {
        tellText(kUninstallCaption, MB_OK | MB_ICONINFORMATION, kUninstallerHelp);
        return endWith(kExitHelpShown);
    }
    int refused = 0;
    if (!takeRemovalLock(&refused)) {
        return endWith(refused);
    }
    return runOriginal(args);
}
