// Entry point and page loop of the installer.
#include <windows.h>
#include <ole2.h>
#include <stdio.h>
#include <string.h>

#include "calltrace.h"
#include "commandline.h"
#include "dllguard.h"
#include "exitcodes.h"
#include "frontend.h"
#include "installerstate.h"
#include "installlog.h"
#include "installtool.h"
#include "messagebox.h"
#include "oscalls.h"
#include "product.h"
#include "report.h"
#include "resource.h"
#include "unattended.h"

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
            char text[128];
            snprintf(text, sizeof text, "Cannot show the installer window (page %d).", shownPage);
            tellUser("Error", text);
            if (installerState.exitCode != kInstallExitInstalled) {
                installerState.exitCode = kInstallExitFailed;
            }
            break;
        }
    }
}

// The arguments as wide text: the program's own come from the system's wide
// command line, so that a folder with letters outside the code page arrives
// whole; a caller's own text (not the process's) is converted.
static void wideArguments(const char* commandLine, wchar_t* out, int size) {
    out[0] = L'\0';
    if (!commandLine) {
        return;
    }
    const char* process = GetCommandLineA();
    if (process && commandLine >= process && commandLine <= process + strlen(process)) {
        const wchar_t* p = GetCommandLineW();
        bool quoted = false;
        for (; *p && (quoted || (*p != L' ' && *p != L'\t')); p++) {
            if (*p == L'"') {
                quoted = !quoted;
            }
        }
        while (*p == L' ' || *p == L'\t') {
            p++;
        }
        int n = 0;
        for (; p[n] && n < size - 1; n++) {
            out[n] = p[n];
        }
        out[n] = L'\0';
        return;
    }
    // Only a caller inside this process (a test) passes a text of its own.
    if (MultiByteToWideChar(CP_ACP, 0, commandLine, -1, out, size) <= 0) {
        out[0] = L'\0';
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

static int endRun(int code) {
    logLine("exit code %d: %s", code, exitMeaning(code));
    stopTracingCalls();
    closeLog();
    return code;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    markProgramStart();
    // The installer runs elevated, often from a downloads folder.
    bool guarded = loadDllsFromSystemFolderOnly();

    static wchar_t arguments[4096];
    wideArguments(commandLine, arguments, sizeof arguments / sizeof arguments[0]);
    static InstallerOptions options;
    bool understood = parseCommandLine(arguments, &options);
    openRunLog(options);
    if (logIsOpen()) {
        traceFailedCalls();
    }
    logLine("%s installer %s", OV_PRODUCT_NAME, OV_VERSION_TEXT);
    logWide("command line: ", arguments);
    logLine("elevated: %s", isElevated() ? "yes" : "no");
    messagesToLogOnly = options.silent;
    if (!guarded) {
        tellUser(kDllGuardCaption, kDllGuardMissingText);
        return endRun(kInstallExitFailed);
    }
    if (!understood) {
        logWide("not understood: ", options.badSwitch);
        if (!options.silent) {
            // A person started it: tell what was not understood.
            char shown[2 * kBadSwitchSize];
            if (os.wideCharToMultiByte(CP_ACP, 0, options.badSwitch, -1, shown, sizeof shown, nullptr, nullptr) <= 0) {
                shown[0] = '\0';
            }
            char text[sizeof shown + 64];
            snprintf(text, sizeof text, "This command-line switch is not understood:\n%s", shown);
            tellUser("Error", text);
        }
        return endRun(kInstallExitBadCommandLine);
    }

    if (os.oleInitialize(nullptr) != S_OK) {
        tellUser("Error", "OleInit failed");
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
