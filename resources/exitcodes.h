// The exit codes of the installer and of the uninstaller: what a deployment
// tool (a script, winget, Intune, Chocolatey) reads when the program ends.
// Each row is X(name, code, winget return response, meaning). The programs
// take their constants from here, scripts/release takes the package
// manifest's ExpectedReturnCodes from here, and the README lists the same
// rows; each table is in numeric order. A code is changed here only. Plain
// macros, so that scripts can read the rows as text (one row per line).
#pragma once

// The installer.
#define OV_INSTALL_EXIT_CODES(X) \
    X(kInstallExitInstalled,      0,    none,              "installed") \
    X(kInstallExitNotWritable,    5,    custom,            "the folder cannot be written, or it is not safe") \
    X(kInstallExitNoOle,          9,    contactSupport,    "OLE could not be initialised") \
    X(kInstallExitInUse,          32,   packageInUse,      "a program in the target folder is in use") \
    X(kInstallExitBadCommandLine, 87,   invalidParameter,  "the command line is not understood, or the folder breaks the folder rules") \
    X(kInstallExitDiskFull,       112,  diskFull,          "the disk is full") \
    X(kInstallExitClosed,         1602, cancelledByUser,   "the page was closed without installing") \
    X(kInstallExitFailed,         1603, contactSupport,    "the installation failed") \
    X(kInstallExitBusy,           1618, installInProgress, "another installation or a removal of Orvel View Demo is running")

// The uninstaller.
#define OV_REMOVE_EXIT_CODES(X) \
    X(kRemoveExitRemoved,       0,    none,              "removed") \
    X(kRemoveExitViewerRunning, 32,   packageInUse,      "the viewer is running; nothing was removed") \
    X(kRemoveExitBadCommandLine, 87,  invalidParameter,  "the command line is not understood (with /S); nothing was removed") \
    X(kRemoveExitDeclined,      1602, cancelledByUser,   "the user declined") \
    X(kRemoveExitFailed,        1603, contactSupport,    "something could not be removed or examined, or the removal could not start") \
    X(kRemoveExitNothingHere,   1605, none,              "nothing of the product in this folder") \
    X(kRemoveExitBusy,          1618, installInProgress, "another removal or an installation of Orvel View Demo is running")

#ifdef __cplusplus
#define OV_EXIT_CODE_CONSTANT(name, code, response, meaning) constexpr int name = code;
OV_INSTALL_EXIT_CODES(OV_EXIT_CODE_CONSTANT)
OV_REMOVE_EXIT_CODES(OV_EXIT_CODE_CONSTANT)
#undef OV_EXIT_CODE_CONSTANT
#endif
