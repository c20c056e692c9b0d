// The folder rules that show a box or touch the file system: the drive-letter
// refusal (which reads only the text), the writability probe and the
// existence test. Every system call goes through os.
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "dirtree.h"
#include "installerstate.h"
#include "messagebox.h"
#include "oscalls.h"
#include "pathsize.h"
#include "pathutil.h"
#include "results.h"
#include "targetrules.h"
#include "wholefile.h"

static const char kProbeContent[] = "[temporary]\r\n";
const char kCannotWriteCaption[] = "Cannot write into Installation Path";
const char kWrongPathCaption[] = "Wrong Installation Path";

int pathExists(const char* path, bool acceptFolders) {
    DWORD attr = os.getFileAttributes(path);
    if (attr == INVALID_FILE_ATTRIBUTES) {
        return 0;
    }
    if (!acceptFolders && (attr & FILE_ATTRIBUTE_DIRECTORY)) {
        return 0;
    }
    return 1;
}

int refuseUnwritableFolder(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    showMessageV(kCannotWriteCaption, fmt, args);
    va_end(args);
    return kResultFailed;
}

int checkDriveLetter() {
    if (startsWithDriveLetter(installerState.targetFolder)) {
        return checkFolderNames();
    }
    tellUser(kWrongPathCaption, "Install path must start with a drive letter,\nfor example: C:\\ D:\\ E:\\\n");
    return kResultFailed;
}

// Writes and deletes the probe file: a file that could not be written whole
// has proved nothing.
static bool writeProbeFile(const char* probePath) {
    if (writeWholeFile(probePath, kProbeContent, sizeof kProbeContent - 1) != kFileWritten) {
        return false;
    }
    os.fileRemove(probePath);
    return true;
}

// A refused folder leaves nothing behind: the folders the probe made, from
// the target up to the outermost one it found missing, go again. Each was
// missing before, and only an empty one can be removed.
static void removeFoldersMadeByProbe(const char* outermost, const char* folder) {
    size_t stop = strlen(outermost);
    if (stop == 0) {
        return;
    }
    char path[kPathSize];
    copyBounded(path, folder, sizeof path);
    while (strlen(path) >= stop) {
        if (isFolder(path)) {
            os.removeDirectory(path);
        }
        char* sep = lastBackslash(path);
        if (!sep) {
            break;
        }
        *sep = '\0';
    }
}

int probeTargetFolder() {
    const char* folder = installerState.targetFolder;
    int existedBefore = pathExists(folder, true);

    char probePath[kPathSize];
    snprintf(probePath, sizeof probePath, "%s\\oviewtmp.exe", folder);

    // What the probe creates counts as made by the installation.
    firstFolderToCreate(probePath, installerState.firstNewFolder, kFolderBufferSize);
    bool writable = createOutDirTree(probePath) == 0 && writeProbeFile(probePath);
    if (!writable) {
        removeFoldersMadeByProbe(installerState.firstNewFolder, folder);
        return refuseUnwritableFolder(
            "Please make sure that the folder\n\n%s\n\ncan be written to. You may need administrator "
            "rights.\n\nOn Windows XP: run the installer using \"Run As\" as Administrator.",
            folder);
    }

    // The installation creates the folder anew; a probe leaves no trace of it.
    if (!existedBefore) {
        os.removeDirectory(folder);
    }
    return 0;
}
