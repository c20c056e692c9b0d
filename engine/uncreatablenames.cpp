// The names Windows cannot create a folder under, refused before anything is
// made: a device's name, a letter Windows forbids, a blank at the end, a path
// too long for the 8-bit calls, an existing file on the way. Refused as the
// wrong path they are, not as a folder without rights.
#include <windows.h>

#include <stdarg.h>

#include "installerstate.h"
#include "messagebox.h"
#include "oscalls.h"
#include "pathutil.h"
#include "results.h"
#include "targetrules.h"

static int refuseName(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
static int refuseName(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    showMessageV(kWrongPathCaption, fmt, args);
    va_end(args);
    return kResultFailed;
}

static int refuseUnusableName(FolderNameFault fault, const char* name) {
    switch (fault) {
    case kFolderNameDevice:
        return refuseName("The name \"%s\" belongs to a device in Windows and cannot be a folder's name.\n\n"
                          "Please choose another name.",
                          name);
    case kFolderNameForbiddenLetter:
        return refuseName("The name \"%s\" holds a character that Windows does not allow in a folder's name:\n"
                          "< > : \" | ? * or a control character such as a tab.\n\nPlease choose another name.",
                          name);
    case kFolderNameEndsInBlank:
        return refuseName("The name \"%s\" ends in a blank, which Windows drops from a folder's name.\n\n"
                          "Please remove the blank or choose another name.",
                          name);
    default:
        return refuseName("The name \"%s\" is made of dots only, which Windows does not take as a folder's name.\n\n"
                          "Please choose another name.",
                          name);
    }
}

// The first folder on the way to folder, or folder itself, that is a file.
static bool findFileOnTheWay(const char* folder, char* found, int size) {
    char prefix[kFolderBufferSize];
    copyBounded(prefix, folder, sizeof prefix);
    for (char* sep = findBackslash(prefix + 3);; sep = findBackslash(sep + 1)) {
        if (sep) {
            *sep = '\0';
        }
        DWORD attr = os.getFileAttributes(prefix);
        if (attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
            copyBounded(found, prefix, size);
            return true;
        }
        if (!sep) {
            return false;
        }
        *sep = '\\';
    }
}

int checkFolderNames() {
    // The folder as the installation will name it: without the trailing
    // backslash it strips first.
    char folder[kFolderBufferSize];
    copyBounded(folder, installerState.targetFolder, sizeof folder);
    stripTrailingBackslashes(folder);
    char name[kFolderBufferSize];
    FolderNameFault fault = findUnusableName(folder, name, sizeof name);
    if (fault != kFolderNameUsable) {
        return refuseUnusableName(fault, name);
    }
    int letters = os.multiByteToWideChar(CP_ACP, 0, folder, -1, nullptr, 0) - 1;
    if (letters > kLongestFolderLetters) {
        return refuseName("This folder's path has %d characters; Windows takes at most %d here.\n\n"
                          "Please choose a shorter path.",
                          letters, kLongestFolderLetters);
    }
    if (letters < 0) {
        return refuseName("The name of this folder has letters that this installer cannot use.\n\n"
                          "Please choose another folder.");
    }
    char file[kFolderBufferSize];
    if (findFileOnTheWay(folder, file, sizeof file)) {
        return refuseName("%s\n\nis a file, not a folder: nothing can be installed in it.\n\n"
                          "Please choose another folder.",
                          file);
    }
    return 0;
}
