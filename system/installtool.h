// The installer's tool object: special folders, shortcuts, the uninstall
// entry's registration and the few values that several parts share. One
// global instance, zero-filled before the entry point runs; it holds no
// system resource between calls.
#pragma once

#include <windows.h>

#include "uninstallentry.h" // kUninstallIncomplete
#include "versionstamp.h"   // kVersionTextSize

// Result codes of the tool's operations: 0 (kToolOk) when done, otherwise a
// code of the operation's own family. Codes of different families may share
// a value, so a result is compared only with its own family's names.
const int kToolOk = 0;

// getSpecialFolder
const int kFolderCapacity = 10; // buffer below MAX_PATH
const int kFolderNotLocated = 11;
const int kFolderNoPath = 12;
const int kFolderNoAllocator = 13;

// createShortcut
const int kShortcutNotSaved = 9;

struct InstallTool {
    char versionText[kVersionTextSize];
    char programFilesDir[MAX_PATH];
    unsigned char asAdmin;

    void setAsAdmin() { asAdmin = 1; }
    int isAsAdmin() const { return asAdmin; }

    int getSpecialFolder(int csidl, char* out, int capacity);
    const char* getProgramFilesDir(char* out, int capacity);
    bool hasProgramFilesDir();

    int createShortcut(int csidl, const char* subFolder, const char* linkName, const char* target);

    // The uninstall entry (uninstallentry.h) with the version of the viewer
    // carried, and the Start-menu link to the uninstaller. createdFolders:
    // the record of the folders the installation created. 0 when all its
    // values were written, kUninstallIncomplete when one was not.
    int registerUninstall(HKEY root, const char* folder, const unsigned char* viewerBytes, int viewerSize,
                          const char* createdFolders);

    const char* readVersionStamp(const unsigned char* viewerBytes, int viewerSize);
};

extern InstallTool installTool;
