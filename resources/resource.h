// Resource ids of the installer: page templates, their controls, the banner
// and the icon. Shared by installer.rc and the page code.
#pragma once

#define IDD_MAIN_PAGE 1010
#define IDD_DONE_PAGE 1005

// main page
#define IDC_TITLE 2310
#define IDC_NOTE_FIRST 2315
#define IDC_NOTE_SECOND 2316
#define IDC_FOLDER 1200
#define IDC_BROWSE 1201
#define IDC_DESKTOP_ICON 1150
#define IDC_INSTALL_SELECTED 1105
#define IDC_INSTALL_PROGRAM_FILES 1103
#define IDC_HELP_LINE 2390

// completion page (its OK button carries the cancel command, 2)
#define IDC_DONE_TEXT 2320

#define IDB_BANNER 1090
#define IDI_INSTALLER 500
