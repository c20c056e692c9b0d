// The installer's one state record, shared by the page loop, the pages, the
// folder chooser and the installation engine. All zero at process start.
#pragma once

#include <windows.h>

const int kFolderBufferSize = 562;
const int kFolderFieldLimit = 552; // characters read from the folder field, terminator included

struct InstallerState {
    int pageId;                         // template of the page shown next (or now)
    int nextStep;                       // 9 ends the page loop
    char targetFolder[kFolderBufferSize];
    bool desktopIcon;
    HINSTANCE instance;
    HBITMAP bannerBitmap;
    HFONT titleFont;
    char chosenFolder[kFolderBufferSize];
    char firstNewFolder[kFolderBufferSize]; // outermost folder the last probe found missing, or empty
};

extern InstallerState installerState;
