// The rules a target folder must pass before anything is installed.
#pragma once

#include "pathexists.h" // pathExists, the probe's existence test
#include "pathutil.h"
#include "results.h"

// What the rules return. Every refusal has shown its box already.
const int kFolderAccepted = kResultOk;
// The folder cannot be written, or it is not safe: other users could change
// it or a folder above it, its drive keeps no access lists, or it holds an
// oview.exe or ovremove.exe of another program. Every refusal of
// probeTargetFolder, which makes the folder only after all of these passed.
const int kFolderNotWritable = kResultFailed;

// Caption of every refusal of a folder the user gave.
extern const char kWrongPathCaption[];

// The folder as Windows resolves it, in place, for a text that begins with a
// drive letter, a colon and a backslash (any other stays as it is, for the
// drive-letter rule): forward slashes become backslashes, doubled backslashes
// and "." go, trailing backslashes become one, ".." takes back the name
// before it, and the dots at the end of a name go ("C:\dot1\ovdemo." names
// C:\dot1\ovdemo).
// The rules use this text; the installation, its records and its links use
// it without its trailing backslash.
void normaliseTargetFolder(char* folder, const LeadBytes& lead = ansiLeadBytes());

// Normalises folder, then completes it: a bare drive "d:" becomes
// "d:\ovdemo", a drive root "E:\" (or "E:\\") becomes "E:\ovdemo"; anything
// else stays. folder has room for at least 7 more characters.
void completeTargetFolder(char* folder);

// What makes a name of the folder one that Windows cannot create.
enum FolderNameFault {
    kFolderNameUsable = 0,
    kFolderNameDevice,          // CON, NUL, COM1.txt...: a device's name
    kFolderNameForbiddenLetter, // < > : " | ? * or a control character (a tab)
    kFolderNameEndsInBlank,     // Windows drops the blank: another folder
    kFolderNameDotsOnly,        // "...": no name once its dots are dropped
};

// The first name after the drive of a normalised folder that Windows cannot
// create, copied into name (size bytes, empty when there is none).
FolderNameFault findUnusableName(const char* folder, char* name, int size,
                                 const LeadBytes& lead = ansiLeadBytes());

// The longest folder, in UTF-16 letters, whose programs' paths the 8-bit
// calls still take: the folder, "\ovremove.exe" and the terminator within
// MAX_PATH (260).
const int kLongestFolderLetters = 260 - 1 - 13;

// True when text begins with an ASCII letter, a colon and a backslash.
bool startsWithDriveLetter(const char* text);

// Refuse targetFolder (message box, kResultFailed) unless it starts with a
// drive letter and names a folder Windows can create (checkFolderNames).
int checkDriveLetter();

// Refuse targetFolder (message box under "Wrong Installation Path",
// kResultFailed) when one of its names cannot be a folder's, when it is too
// long for the 8-bit calls, or when it or a folder on its way is an existing
// file. Creates nothing.
int checkFolderNames();

// Refuse targetFolder (message box, kFolderNotWritable) unless it is safe
// (see kFolderNotWritable) and can be created and written; nothing is written
// before it is found safe. The folders it creates, and notes in
// installerState.createdFolders, stay for the installation that follows; when
// that does not run, removeCreatedFolders (protection.h) takes them away. A
// refused probe removes the folders it made.
int probeTargetFolder();

// Refuse targetFolder (message box, kResultFailed) while a running program holds the
// oview.exe or ovremove.exe in it, which the installation must replace: the
// user closes it and presses the install button again.
int checkProgramsNotInUse();

// The caption of the boxes that refuse a folder which cannot be written.
extern const char kCannotWriteCaption[];
