#include "removalrun.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "exitcodes.h"
#include "handover.h"
#include "inuse.h"
#include "messages.h"
#include "oscalls.h"
#include "outcometext.h"
#include "places.h"
#include "removal.h"
#include "removallog.h"
#include "uninstallerfate.h"

// The viewer's in-use check works on the wide path: an installation moved
// to a folder the code page cannot hold is checked as well.
bool viewerClosedIn(const wchar_t* folder) {
    return viewerClosed(folder);
}

// A running viewer: declined when the user cancelled, and unattended (where
// nobody was asked) the viewer's own code.
int viewerRunningCode() {
    return isUnattended() ? kRemoveExitViewerRunning : kRemoveExitDeclined;
}

// Ends a run that decided its code itself: the log gets it.
int endWith(int code) {
    writeLog(code);
    return code;
}

static int removeAndReport(const wchar_t* folder, const wchar_t* ownPath, const RemovalArgs& args) {
    bool ole = SUCCEEDED(os.oleInitialize(nullptr)); // the links are read through COM
    static RemovalOutcome outcome;
    static RemovalOutcome rest;
    static char text[kOutcomeTextSize];
    static RemovalOutcome told; // with what will stay of the uninstaller and its folder
    static char why[kOutcomeTextSize];
    removeAllButTheUninstaller(folder, ownPath, &outcome);
    memcpy(&told, &outcome, sizeof told);
    foreseeTheUninstaller(folder, ownPath, &told, why, sizeof why);
    int code = removalComplete(told) ? kRemoveExitRemoved : kRemoveExitFailed;
    outcomeText(told, text, sizeof text);
    logText(text);
    if (why[0] != '\0') {
        logText(why);
    }
    writeLog(code);
    tellResult(args.result, code);

    // The uninstaller that the user started has ended now, or will soon.
    waitForOriginal(args.waitFor);
    letTheUninstallerGo();
    removeTheUninstaller(folder, ownPath, &rest);
    outcomeLists(rest, text, sizeof text);
    if (text[0] != '\0' && hasLogFile()) {
        static char late[kOutcomeTextSize + 64];
        snprintf(late, sizeof late, "Once the uninstaller had ended:\n%s", text);
        appendToLog(late);
    }
    if (!isUnattended()) {
        addItems(&outcome.removed, rest.removed);
        addItems(&outcome.failed, rest.failed);
        addItems(&outcome.unexamined, rest.unexamined);
        addItems(&outcome.kept, rest.kept);
        outcomeText(outcome, text, sizeof text);
        os.messageBox(nullptr, text, kUninstallCaption,
                      MB_OK | (removalComplete(outcome) ? MB_ICONINFORMATION : MB_ICONWARNING));
    }
    if (ole) {
        os.oleUninitialize();
    }
    return code;
}

int runRemoval(const wchar_t* folder, const wchar_t* ownPath, const RemovalArgs& args) {
    // The viewer may have been started again since the original asked.
    if (viewerClosedIn(folder)) {
        return removeAndReport(folder, ownPath, args);
    }
    int code = endWith(viewerRunningCode());
    tellResult(args.result, code);
    waitForOriginal(args.waitFor);
    return code;
}
