// The menu commands of the viewer's main window (WM_COMMAND ids), also for
// programs that drive the viewer, such as its tests.
#pragma once

enum {
    kCmdOpen = 100,
    kCmdExit = 101,
    kCmdAbout = 102,
};

// Window classes of the main window and of the view inside it.
#define OV_MAIN_CLASS "OrvelViewMain"
#define OV_VIEW_CLASS "OrvelViewText"
