// The installer's one state record. The page loop (winmain.cpp) reads pageId
// and nextStep, which the pages set; the pages keep the folder text, the
// desktop switch and their painting resources here; the folder chooser leaves
// its pick in chosenFolder; the engine's folder rules (probe.cpp,
// programsinuse.cpp) and the installation sequence read targetFolder and
// desktopIcon, and the probe notes the folders it made in createdFolders for
// the sequence. All zero at process start.
#pragma once

#include <windows.h>

#include "pathsize.h"

// The longest folder the page accepts is 551 characters: the field is read
// with this limit, terminator included. Every installation path and message
// is sized so that such a folder is never cut.
const int kFolderFieldLimit = 552;
// A folder text in the 8-bit code page: the field's 551 letters at up to
// three bytes each (UTF-8) and ten spare bytes.
const int kFolderBufferSize = kAnsiBytesPerWide * (kFolderFieldLimit - 1) + 11;

// The steps a page hands to the page loop through nextStep.
const int kShowNextPage = 3; // show the page that pageId names
const int kEndLoop = 9;      // end the loop, and with it the program

// The most folders one installation creates, one inside the other; a target
// that needs more is refused as one that cannot be created.
const int kMaxCreatedFolders = 64;

struct InstallerState {
    int pageId;                         // template of the page shown next (or now)
    int nextStep;                       // kShowNextPage or kEndLoop, set by the page shown
    char targetFolder[kFolderBufferSize];
    bool desktopIcon;
    HINSTANCE instance;
    HBITMAP bannerBitmap;
    HFONT titleFont;
    int titleFontDpi;                   // the DPI titleFont was made for
    int pageDpi;                        // the DPI of the page shown now
    HFONT pageFont;                     // the controls' font after a change of DPI, where the page makes it
    char chosenFolder[kFolderBufferSize];
    // The folders that this installation created (the writability check
    // and the installation alike), outermost first, each named as in its
    // creation call: the only folders it gave its own access list, and the
    // only ones it may remove again. The check starts it anew.
    int createdFolderCount;
    char createdFolders[kMaxCreatedFolders][kFolderBufferSize];
    WCHAR startFolder[kFolderBufferSize];   // the folder field's first text; empty: the default folder
    int exitCode;                           // how the run ends so far (exitcodes.h), set by the pages
};

extern InstallerState installerState;
