// Text rules for the target folder. No system calls, so this builds natively
// as well as for Windows.
#include "targetrules.h"

#include <string.h>

#include "productnames.h"

// Only A to Z change: the page's text is in the ANSI code page, where a
// locale-aware conversion could turn other bytes into letters.
static char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

static bool startsWithLetterAndColon(const char* text) {
    char first = asciiLower(text[0]);
    return first >= 'a' && first <= 'z' && text[1] == ':';
}

void completeTargetFolder(char* folder) {
    if (!startsWithLetterAndColon(folder)) {
        return;
    }
    static const char bareDriveTail[] = "\\" OV_DEFAULT_FOLDER_NAME;
    static const char driveRootTail[] = OV_DEFAULT_FOLDER_NAME;
    if (folder[2] == '\0') {
        memcpy(folder + 2, bareDriveTail, sizeof bareDriveTail);
    } else if (folder[2] == '\\' && folder[3] == '\0') {
        memcpy(folder + 3, driveRootTail, sizeof driveRootTail);
    }
}

bool startsWithDriveLetter(const char* text) {
    return startsWithLetterAndColon(text) && text[2] == '\\';
}
