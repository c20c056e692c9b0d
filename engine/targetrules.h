// The rules a target folder must pass before anything is installed.
#pragma once

// Caption of every refusal of a folder the user gave.
extern const char kWrongPathCaption[];

// A bare drive "d:" becomes "d:\ovdemo", a drive root "E:\" becomes "E:\ovdemo";
// anything else stays. folder has room for at least 7 more characters.
void completeTargetFolder(char* folder);

// True when text begins with an ASCII letter, a colon and a backslash.
bool startsWithDriveLetter(const char* text);

// Refuse targetFolder (message box, kResultFailed) unless it starts with a drive letter.
int checkDriveLetter();

// Prove that targetFolder can be created and written (0) or refuse it
// (message box, kResultFailed). A folder made only for the probe is removed again.
int probeTargetFolder();

// Refuse targetFolder (message box, kResultFailed) while a running program holds the
// oview.exe or ovremove.exe in it, which the installation must replace: the
// user closes it and presses the install button again.
int checkProgramsNotInUse();

// The caption of the boxes that refuse a folder which cannot be written.
extern const char kCannotWriteCaption[];

// Refuses targetFolder as one that cannot be written: shows the message
// formatted from fmt under kCannotWriteCaption and returns kResultFailed.
int refuseUnwritableFolder(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// 1 when path names an existing file, or with acceptFolders any existing
// file-system object; else 0.
int pathExists(const char* path, bool acceptFolders);
