// The rules that touch the file system: the drive-letter refusal, the
// writability probe and the existence test. Every call goes through os.
#include <windows.h>

#include <stdio.h>

#include "dirtree.h"
#include "installerstate.h"
#include "oscalls.h"
#include "targetrules.h"

static const char kProbeContent[] = "[temporary]\r\n";
const int kPathBufferSize = 1024;
const int kMessageBufferSize = 1024;
const int kMessageChars = 1014;
const char kCannotWriteCaption[] = "Cannot write into Installation Path";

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

int checkDriveLetter() {
    if (startsWithDriveLetter(installerState.targetFolder)) {
        return 0;
    }
    os.messageBox(nullptr, "Install path must start with a drive letter,\nfor example: C:\\ D:\\ E:\\\n",
                  "Wrong Installation Path", MB_OK);
    return 9;
}

// Writes and deletes the probe file. The few bytes stay in the stream's
// buffer until it is flushed, so a full disk shows only then: the flush is
// checked itself, since a C library may lose its failure at close (Wine's
// does). A file that could not be flushed or closed has proved nothing.
static bool writeProbeFile(const char* probePath) {
    FILE* f = os.fileOpen(probePath, "wb");
    if (!f) {
        return false;
    }
    size_t length = sizeof kProbeContent - 1;
    bool complete = os.fileWrite(kProbeContent, 1, length, f) == length && os.fileFlush(f) == 0;
    int closeResult = os.fileClose(f);
    os.fileRemove(probePath);
    return complete && closeResult == 0;
}

int probeTargetFolder() {
    const char* folder = installerState.targetFolder;
    int existedBefore = pathExists(folder, true);

    char probePath[kPathBufferSize];
    snprintf(probePath, sizeof probePath, "%s\\oviewtmp.exe", folder);

    // What the probe creates counts as made by the installation.
    firstFolderToCreate(probePath, installerState.firstNewFolder, kFolderBufferSize);
    bool writable = createOutDirTree(probePath) == 0 && writeProbeFile(probePath);
    if (!writable) {
        static_assert(kMessageChars < kMessageBufferSize, "message bound must leave room for the terminator");
        char message[kMessageBufferSize];
        snprintf(message, kMessageChars + 1,
                 "Please make sure that the folder\n\n%s\n\ncan be written to. You may need administrator "
                 "rights.\n\nOn Windows XP: run the installer using \"Run As\" as Administrator.",
                 folder);
        os.messageBox(nullptr, message, kCannotWriteCaption, MB_OK);
        return 9;
    }

    // The installation creates the folder anew; a probe leaves no trace of it.
    if (!existedBefore) {
        os.removeDirectory(folder);
    }
    return 0;
}
