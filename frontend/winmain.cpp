// Entry point and page loop of the installer.
#include <windows.h>
#include <ole2.h>
#include <stdio.h>
#include <string.h>

#include "dllguard.h"
#include "frontend.h"
#include "installerstate.h"
#include "installtool.h"
#include "oscalls.h"
#include "report.h"
#include "resource.h"

const int kOleFailedExit = 9;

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
            os.messageBox(nullptr, text, "Error", MB_OK);
            break;
        }
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    // The installer runs elevated, often from a downloads folder.
    loadDllsFromSystemFolderOnly();
    if (os.oleInitialize(nullptr) != S_OK) {
        os.messageBox(nullptr, "OleInit failed", "Error", MB_OK);
        return kOleFailedExit;
    }
    installerState.instance = instance;
    errorSink = discardReport;
    if (commandLine && strncmp(commandLine, "-asadmin", 8) == 0) {
        installTool.setAsAdmin();
    }
    installerState.pageId = IDD_MAIN_PAGE;
    runPageLoop();
    os.oleUninitialize();
    return 0;
}
