// The folder name the user types or picks comes as wide text; the installer
// works in the system's 8-bit code page. A name that the code page cannot
// hold exactly is refused: mapping its letters to near ones would install
// into another folder than the one the user named. With UTF-8 as the code
// page every letter is held.
#include <windows.h>
#include <string.h>

#include "codepage.h"
#include "usermessages.h"
#include "widetext.h"
#include "frontend.h"
#include "installerstate.h"
#include "oscalls.h"
#include "pathutil.h"
#include "targetrules.h"

static const char kUnusableLettersText[] =
    "The name of this folder has letters that this installer cannot use.\n\n"
    "Please choose another folder.";

// Wide names come from buffers of at most kFolderFieldLimit characters.
static const int kConvertedSize = kAnsiBytesPerWide * kFolderFieldLimit + 2;

// Where a text cut to at most size - 1 bytes ends, never inside a letter.
static int letterBoundary(const char* text, int size) {
    int keep = 0;
    if (ansiIsUtf8()) {
        keep = (int)strnlen(text, (size_t)size - 1);
        // A byte 10xxxxxx continues the letter before it.
        while (keep > 0 && text[keep] != '\0' && ((unsigned char)text[keep] & 0xC0) == 0x80) {
            keep--;
        }
        return keep;
    }
    for (const char* p = text; *p;) {
        const char* next = nextLetter(p);
        if (next - text > size - 1) {
            break;
        }
        p = next;
        keep = (int)(p - text);
    }
    return keep;
}

bool folderNameToAnsi(const WCHAR* name, char* out, int size) {
    if (size <= 0) {
        return false;
    }
    out[0] = '\0';
    char converted[kConvertedSize];
    if (!wideToAnsiExact(name, converted, kConvertedSize)) {
        tellText(kWrongPathCaption, MB_OK, kUnusableLettersText);
        return false;
    }
    // A text longer than out is cut, as the field's own limit cuts it.
    int keep = letterBoundary(converted, size);
    memcpy(out, converted, (size_t)keep);
    out[keep] = '\0';
    return true;
}
