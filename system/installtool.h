// The installer's tool object: registry, special folders, shortcuts and the
// few values that several parts share. One global instance, zero-filled
// before the entry point runs; it holds no system resource between calls.
#pragma once

#include <windows.h>

#include "versionstamp.h" // kVersionTextSize

// Result codes of the tool's operations: 0 (kToolOk) when done, otherwise a
// code of the operation's own family. Codes of different families may share
// a value, so a result is compared only with its own family's names.
const int kToolOk = 0;

// writeRegString, storeInstallDir
const int kRegKeyFailed = 10;   // key neither created nor opened
const int kRegValueFailed = 11; // value not set

// getSpecialFolder
const int kFolderCapacity = 10; // buffer below MAX_PATH
const int kFolderNotLocated = 11;
const int kFolderNoPath = 12;
const int kFolderNoAllocator = 13;

// createShortcut
const int kShortcutNotSaved = 9;

// registerUninstall
const int kUninstallIncomplete = 5;

struct InstallTool {
    char versionText[kVersionTextSize];
    char programFilesDir[MAX_PATH];
    unsigned char asAdmin;

    void setAsAdmin() { asAdmin = 1; }
    int isAsAdmin() const { return asAdmin; }

    int writeRegString(HKEY root, const char* subKey, const char* valueName, const char* text);
    int writeRegDword(HKEY root, const char* subKey, const char* valueName, DWORD number);
    int getSpecialFolder(int csidl, char* out, int capacity);
    const char* getProgramFilesDir(char* out, int capacity);
    bool hasProgramFilesDir();

    int createShortcut(int csidl, const char* subFolder, const char* linkName, const char* target);

    int storeInstallDir(const char* folder);
    // createdFolders: the record of the folders the installation created.
    int registerUninstall(HKEY root, const char* folder, const unsigned char* viewerBytes, int viewerSize,
                          const char* createdFolders);
    // The entry's values beside the seven above, for deployment tools and
    // the list's details; programBytes is the two programs' size. 0 all were
    // written, kUninstallIncomplete when one was not.
    int describeUninstall(HKEY root, const char* folder, long long programBytes);

    const char* readVersionStamp(const unsigned char* viewerBytes, int viewerSize);
};

extern InstallTool installTool;
