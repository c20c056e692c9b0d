// The installer's one state record, shared by the page loop, the pages, the
// folder chooser and the installation engine. All zero at process start.
#pragma once

#include <windows.h>

const int kFolderBufferSize = 562;
const int kFolderFieldLimit = 552; // characters read from the folder field, terminator included

// The steps a page hands to the page loop through nextStep.
const int kShowNextPage = 3; // show the page that pageId names
const int kEndLoop = 9;      // end the loop, and with it the program

struct InstallerState {
    int pageId;                         // template of the page shown next (or now)
    int nextStep;                       // kShowNextPage or kEndLoop, set by the page shown
    char targetFolder[kFolderBufferSize];
    bool desktopIcon;
    HINSTANCE instance;
    HBITMAP bannerBitmap;
    HFONT titleFont;
    char chosenFolder[kFolderBufferSize];
    char firstNewFolder[kFolderBufferSize]; // outermost folder the last probe found missing, or empty
};

extern InstallerState installerState;
