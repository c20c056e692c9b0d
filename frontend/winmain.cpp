// Entry point and page loop of the installer.
#include <windows.h>
#include <ole2.h>
#include <stdio.h>
#include <string.h>

#include "calltrace.h"
#include "commandline.h"
#include "dllguard.h"
#include "exitcodes.h"
#include "helptext.h"
#include "frontend.h"
#include "installerstate.h"
#include "installlog.h"
#include "installtool.h"
#include "oscalls.h"
#include "product.h"
#include "report.h"
#include "resource.h"
#include "unattended.h"
#include "usermessages.h"
#include "widetext.h"

// An unattended run without /LOG= logs into a new file in the temporary
// folder whose name begins so, followed by random digits: a fixed name there
// could be taken first by another user.
static const wchar_t kDefaultLogPrefix[] = L"Orvel View Demo install ";

int discardReport(int, const char*) {
    return 0;
}

void runPageLoop() {
    while (installerState.nextStep != kEndLoop) {
        int shownPage = installerState.pageId;
        int stepBefore = installerState.nextStep;
        // A Unicode dialog: on Windows an 8-bit one keeps its folder field's
        // text in the code page, bending letters it lacks as they are typed.
        os.dialogBoxParamW(installerState.instance, MAKEINTRESOURCEW(shownPage), nullptr, pageProc, 0);
        // Every page that was shown leaves a new step or page behind when it
        // closes; one that left both alone never opened, and would not open
        // next time either.
        if (installerState.pageId == shownPage && installerState.nextStep == stepBefore) {
            tellUser("Error", MB_OK, "Cannot show the installer window (page %d).", shownPage);
            if (installerState.exitCode != kInstallExitInstalled) {
                installerState.exitCode = kInstallExitFailed;
            }
            break;
        }
    }
}

static bool isElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                    elevation.TokenIsElevated;
    CloseHandle(token);
    return elevated;
}

// The log's own name is its first line: for the default log, the one place
// that says which of the folder's logs is this run's.
static void openRunLog(const InstallerOptions& options) {
    static wchar_t path[MAX_PATH + 64];
    if (options.hasLog) {
        openLog(options.logPath);
        logWide("log file: ", options.logPath);
    } else if (options.silent && openNewLog(kDefaultLogPrefix, path, (int)(sizeof path / sizeof path[0]))) {
        logWide("log file: ", path);
    }
}

static const char* exitMeaning(int code) {
#define OV_EXIT_MEANING(name, value, response, meaning) \
    if (code == value) {                                \
        return meaning;                                 \
    }
    OV_INSTALL_EXIT_CODES(OV_EXIT_MEANING)
#undef OV_EXIT_MEANING
    return "";
}

static int endRun(int code, const char* meaning = nullptr) {
    logLine("exit code %d: %s", code, meaning ? meaning : exitMeaning(code));
    stopTracingCalls();
    closeLog();
    return code;
}

// A log name the code page cannot hold exactly would be a name the
// installer's 8-bit paths cannot say: refused, never bent into another.
static bool logNameFits(const wchar_t* path) {
    char converted[kNarrowPathSize];
    return wideToAnsiExact(path, converted, sizeof converted);
}

static void logUnread(const wchar_t* commandLine, const InstallerOptions& options) {
    wchar_t word[kShownWordSize];
    for (int i = 0; unreadWordText(commandLine, options, i, word, kShownWordSize); i++) {
        logWide(options.silent ? "not understood: " : "ignored, not understood: ", word);
    }
    if (options.notUnderstood > kMostNotedWords) {
        logLine("and %d more words not understood", options.notUnderstood - kMostNotedWords);
    }
}

int runInstaller(HINSTANCE instance, const wchar_t* commandLine) {
    // Set first thing at start-up; asked again here (it only sets the rule
    // once more), so that a system without it is told as the switches ask.
    bool guarded = loadDllsFromSystemFolderOnly();
    static InstallerOptions options;
    bool understood = readSwitches(commandLine, kInstallerSwitches, &options);
    // Opened by its wide name, so the log is where it was asked for even
    // when it says that its name is refused.
    openRunLog(options);
    if (logIsOpen()) {
        traceFailedCalls();
    }
    logLine("%s installer %s", OV_PRODUCT_NAME, OV_VERSION_TEXT);
    logWide("command line: ", argumentsOf(commandLine));
    logLine("elevated: %s", isElevated() ? "yes" : "no");
    setUnattended(options.silent);
    if (!guarded) {
        tellText(kDllGuardCaption, MB_OK, kDllGuardMissingText);
        return endRun(kInstallExitFailed);
    }
    logUnread(commandLine, options);
    if (options.hasLog && !logNameFits(options.logPath)) {
        understood = false;
        logWide(options.silent ? "not understood: /LOG= names a file with letters the code page cannot hold: "
                               : "ignored, not understood: /LOG= names a file with letters the code page cannot hold: ",
                options.logPath);
        if (!options.silent) {
            closeLog();
        }
    }
    // Unattended, nobody meant what we do not understand: nothing is done.
    // With the page, a person sees what the installer will do.
    if (!understood && options.silent) {
        return endRun(kInstallExitBadCommandLine);
    }
    if (options.help) {
        tellText(OV_INSTALLER_HELP_CAPTION, MB_OK, kInstallerHelp);
        return endRun(kExitHelpShown, "the switches were shown");
    }

    if (os.oleInitialize(nullptr) != S_OK) {
        tellText("Error", MB_OK, "OleInit failed");
        return endRun(kInstallExitNoOle);
    }
    installerState.instance = instance;
    errorSink = discardReport;
    if (options.asAdmin) {
        installTool.setAsAdmin();
    }
    int code;
    if (options.silent) {
        code = runUnattended(options);
    } else {
        installerState.exitCode = kInstallExitClosed;
        chooseStartFolder(options, installerState.startFolder, kFolderBufferSize);
        installerState.pageId = IDD_MAIN_PAGE;
        runPageLoop();
        code = installerState.exitCode;
    }
    os.oleUninitialize();
    return endRun(code);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    markProgramStart();
    // The installer runs elevated, often from a downloads folder.
    loadDllsFromSystemFolderOnly();
    // The wide line: the 8-bit one has the letters the code page lacks bent.
    return runInstaller(instance, GetCommandLineW());
}
