// The folder rules that show a box or touch the file system: the drive-letter
// refusal (which reads only the text), the writability probe and the
// existence test. Every system call goes through os.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "dirtree.h"
#include "foldertrust.h"
#include "installerstate.h"
#include "oscalls.h"
#include "pathsize.h"
#include "pathutil.h"
#include "protection.h"
#include "randomname.h"
#include "results.h"
#include "targetrules.h"
#include "usermessages.h"
#include "wholefile.h"

static const char kProbeContent[] = "[temporary]\r\n";
// Also when who may change the folder could not be read: the same rights
// are missing.
static const char kCannotWriteMessage[] =
    "Please make sure that the folder\n\n%s\n\ncan be written to. You may need administrator "
    "rights.\n\nOn Windows XP: run the installer using \"Run As\" as Administrator.";
static const char kOpenToOthersMessage[] =
    "The folder\n\n%s\n\ncan be changed by other users of this computer, who could then replace "
    "programs that run with administrator rights.\n\nPlease choose another folder, or install to the "
    "Program Files folder.";
const char kCannotWriteCaption[] = "Cannot write into Installation Path";
const char kWrongPathCaption[] = "Wrong Installation Path";

int checkDriveLetter() {
    if (startsWithDriveLetter(installerState.targetFolder)) {
        return checkFolderNames();
    }
    tellText(kWrongPathCaption, MB_OK, "Install path must start with a drive letter,\nfor example: C:\\ D:\\ E:\\\n");
    return kResultFailed;
}

// Writes and deletes the probe file, only ever as a new file under a fresh
// name nobody can guess (eight random digits and ".exe", no longer than a
// program's own name, so that the 8-bit calls take its path): files others put in
// the folder are never touched and can never use up the names. A file that
// could not be written whole has proved nothing.
static bool writeProbeFile(const char* folder) {
    for (int attempt = 0; attempt < 3; attempt++) {
        char digits[kRandomDigitsSize];
        if (!randomDigits(digits)) {
            return false;
        }
        char probePath[kPathSize];
        int n = snprintf(probePath, sizeof probePath, "%s\\%.8s.exe", folder, digits);
        if (n <= 0 || n >= (int)sizeof probePath) {
            return false;
        }
        int written = writeNewFile(probePath, kProbeContent, sizeof kProbeContent - 1, nullptr);
        if (written == kFileWritten) {
            os.fileRemove(probePath);
            return true;
        }
        if (written != kFileExisted) {
            return false;
        }
    }
    return false;
}

// Refuses targetFolder when other users of this computer could change it or a
// folder above it, when its drive keeps no access lists, or when it holds an
// oview.exe or ovremove.exe of another program. Nothing is written before.
static int checkTargetIsSafe(const char* folder) {
    int lists = volumeKeepsLists(folder);
    if (lists == kVolumeUnknown) {
        tellUser(kCannotWriteCaption, MB_OK, kCannotWriteMessage, folder);
        return kFolderNotWritable;
    }
    if (lists == kVolumeKeepsNoLists && !inProgramFiles(folder)) {
        tellUser(kCannotWriteCaption, MB_OK,
                 "The folder\n\n%s\n\nis on a drive that keeps no access rights, so it cannot protect the "
                 "programs from other users of this computer, who could then replace programs that run with "
                 "administrator rights.\n\nPlease choose another folder, or install to the Program Files folder.",
                 folder);
        return kFolderNotWritable;
    }

    char failing[kPathSize];
    int trust = checkFolderChain(folder, failing, (int)sizeof failing);
    if (trust == kFolderUnknown) {
        tellUser(kCannotWriteCaption, MB_OK, kCannotWriteMessage, folder);
        return kFolderNotWritable;
    }
    if (trust != kFolderTrusted) {
        tellUser(kCannotWriteCaption, MB_OK, kOpenToOthersMessage, failing);
        return kFolderNotWritable;
    }

    char program[kPathSize];
    int owner = existingProgramsOwner(folder, program, (int)sizeof program);
    if (owner == kProgramUnknown) {
        tellUser(kCannotWriteCaption, MB_OK, kCannotWriteMessage, folder);
        return kFolderNotWritable;
    }
    if (owner != kProgramsOurs) {
        tellUser(kCannotWriteCaption, MB_OK,
                 "The file\n\n%s\n\nbelongs to another program, which the installation "
                 "would replace.\n\nPlease choose another folder.",
                 program);
        return kFolderNotWritable;
    }
    return kFolderAccepted;
}

int probeTargetFolder() {
    const char* folder = installerState.targetFolder;
    keepCreatedFoldersOf(folder);
    int safe = checkTargetIsSafe(folder);
    if (safe != kFolderAccepted) {
        return safe;
    }

    // The folders are made as the installation makes them, and kept for it:
    // removed in between, another user could make them first. Once made, the
    // target must be where the checked folders lead: a link changed in
    // between would send the programs elsewhere.
    char expected[kPathSize];
    if (!expectedFinalFolder(folder, expected, (int)sizeof expected)) {
        tellUser(kCannotWriteCaption, MB_OK, kCannotWriteMessage, folder);
        return kFolderNotWritable;
    }
    char probePath[kPathSize];
    snprintf(probePath, sizeof probePath, "%s\\oviewtmp.exe", folder);
    if (createInstallFolders(probePath) != 0) {
        removeCreatedFolders(); // a refused folder leaves nothing behind
        tellUser(kCannotWriteCaption, MB_OK, kCannotWriteMessage, folder);
        return kFolderNotWritable;
    }
    bool elsewhere = false;
    HANDLE held = holdFolder(folder, expected, &elsewhere);
    if (held == INVALID_HANDLE_VALUE) {
        if (elsewhere) {
            // Their names lead elsewhere now: removing by name could take
            // away a folder of someone else's. They are forgotten instead.
            installerState.createdFolderCount = 0;
            tellUser(kCannotWriteCaption, MB_OK, kOpenToOthersMessage, folder);
            return kFolderNotWritable;
        }
        removeCreatedFolders();
        tellUser(kCannotWriteCaption, MB_OK, kCannotWriteMessage, folder);
        return kFolderNotWritable;
    }
    bool writable = writeProbeFile(folder);
    CloseHandle(held);
    if (!writable) {
        removeCreatedFolders();
        tellUser(kCannotWriteCaption, MB_OK, kCannotWriteMessage, folder);
        return kFolderNotWritable;
    }
    return kFolderAccepted;
}
