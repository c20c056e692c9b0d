#include "removalrun.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "caption.h"
#include "exitcodes.h"
#include "handover.h"
#include "oscalls.h"
#include "outcometext.h"
#include "removallog.h"
#include "removalsteps.h"
#include "uninstallerfate.h"
#include "usermessages.h"
#include "viewerinuse.h"
#include "widetext.h"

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
    static wchar_t text[kOutcomeTextSize];
    static RemovalOutcome told; // with what will stay of the uninstaller and its folder
    static wchar_t why[kOutcomeTextSize];
    removeAllButTheUninstaller(folder, ownPath, &outcome);
    memcpy(&told, &outcome, sizeof told);
    foreseeTheUninstaller(folder, ownPath, &told, why, kOutcomeTextSize);
    int code = removalComplete(told) ? kRemoveExitRemoved : kRemoveExitFailed;
    outcomeText(told, text, kOutcomeTextSize);
    logText(text);
    if (why[0] != L'\0') {
        logText(why);
    }
    writeLog(code);
    tellResult(args.result, code);

    // The uninstaller that the user started has ended now, or will soon.
    waitForOriginal(args.waitFor);
    letTheUninstallerGo();
    removeTheUninstaller(folder, ownPath, &rest);
    outcomeLists(rest, text, kOutcomeTextSize);
    if (text[0] != L'\0' && hasLogFile()) {
        static wchar_t late[kOutcomeTextSize + 64];
        formatWide(late, sizeof late / sizeof late[0], L"Once the uninstaller had ended:\n%ls", text);
        appendToLog(late);
    }
    if (!isUnattended()) {
        addOutcome(&outcome, rest);
        outcomeText(outcome, text, kOutcomeTextSize);
        showText(kUninstallCaption, MB_OK | (removalComplete(outcome) ? MB_ICONINFORMATION : MB_ICONWARNING), text);
    }
    if (ole) {
        os.oleUninitialize();
    }
    return code;
}

int runRemoval(const wchar_t* folder, const wchar_t* ownPath, const RemovalArgs& args) {
    // The viewer may have been started again since the original asked.
    if (viewerClosed(folder)) {
        return removeAndReport(folder, ownPath, args);
    }
    int code = endWith(viewerRunningCode());
    tellResult(args.result, code);
    waitForOriginal(args.waitFor);
    return code;
}
