// The names Windows cannot create a folder under, refused before anything is
// made: a device's name, a letter Windows forbids, a blank at the end, a path
// too long for the 8-bit calls, an existing file on the way. Refused as the
// wrong path they are, not as a folder without rights.
#include <windows.h>

#include "installerstate.h"
#include "oscalls.h"
#include "pathutil.h"
#include "results.h"
#include "targetrules.h"
#include "usermessages.h"

static void tellUnusableName(FolderNameFault fault, const char* name) {
    switch (fault) {
    case kFolderNameDevice:
        tellUser(kWrongPathCaption, MB_OK,
                 "The name \"%s\" belongs to a device in Windows and cannot be a folder's name.\n\n"
                 "Please choose another name.",
                 name);
        break;
    case kFolderNameForbiddenLetter:
        tellUser(kWrongPathCaption, MB_OK,
                 "The name \"%s\" holds a character that Windows does not allow in a folder's name:\n"
                 "< > : \" | ? * or a control character such as a tab.\n\nPlease choose another name.",
                 name);
        break;
    case kFolderNameEndsInBlank:
        tellUser(kWrongPathCaption, MB_OK,
                 "The name \"%s\" ends in a blank, which Windows drops from a folder's name.\n\n"
                 "Please remove the blank or choose another name.",
                 name);
        break;
    default:
        tellUser(kWrongPathCaption, MB_OK,
                 "The name \"%s\" is made of dots only, which Windows does not take as a folder's name.\n\n"
                 "Please choose another name.",
                 name);
        break;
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
        tellUnusableName(fault, name);
        return kResultFailed;
    }
    int letters = os.multiByteToWideChar(CP_ACP, 0, folder, -1, nullptr, 0) - 1;
    if (letters > kLongestFolderLetters) {
        tellUser(kWrongPathCaption, MB_OK,
                 "This folder's path has %d characters; Windows takes at most %d here.\n\n"
                 "Please choose a shorter path.",
                 letters, kLongestFolderLetters);
        return kResultFailed;
    }
    if (letters < 0) {
        tellText(kWrongPathCaption, MB_OK,
                 "The name of this folder has letters that this installer cannot use.\n\n"
                 "Please choose another folder.");
        return kResultFailed;
    }
    char file[kFolderBufferSize];
    if (findFileOnTheWay(folder, file, sizeof file)) {
        tellUser(kWrongPathCaption, MB_OK,
                 "%s\n\nis a file, not a folder: nothing can be installed in it.\n\n"
                 "Please choose another folder.",
                 file);
        return kResultFailed;
    }
    return 0;
}
