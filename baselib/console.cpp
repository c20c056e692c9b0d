/*
 * Keeps the console's status line and text colour as process-wide state, so that other output can
 * first blank the line and then change colour. A colour change is remembered even when no console
 * handle is there to apply it to.
 */
#include "console.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "report.h"

StatusLine statusLine;
ConsoleColors consoleColors = {-1, true, nullptr, 0};
const int errorColor = 3;

// The widest status line that is blanked out, a little under a status
// text's kStatusTextChars; a wider one is left as it is.
static const int kMaxClearWidth = 395;

void clearStatusLine() {
    if (statusLine.width >= 1 && statusLine.width <= kMaxClearWidth) {
        char blanks[kMaxClearWidth + 1];
        memset(blanks, ' ', (size_t)statusLine.width);
        blanks[statusLine.width] = '\0';
        // The carriage return puts the cursor back at the line's start; with no line break to push
        // the text out, it needs the flush.
        printTrace("%s\r", blanks);
        fflush(stdout);
        statusLine.width = 0;
    }
    for (int i = 0; i < kStatusTexts; i++) {
        statusLine.texts[i][0] = '\0';
    }
}

unsigned short colorAttributes(unsigned short saved, int code) {
    if (code == 0) {
        code = 14;
    }
    // Only the low four bits, the text colour, are replaced: saved 0x17 with code 3 gives 0x1C.
    unsigned short attr = (unsigned short)(saved & ~0xF);
    if (code & 1) attr |= FOREGROUND_INTENSITY;
    if (code & 2) attr |= FOREGROUND_RED;
    if (code & 4) attr |= FOREGROUND_GREEN;
    if (code & 8) attr |= FOREGROUND_BLUE;
    return attr;
}

void setColor(int code) {
    if (code == consoleColors.lastCode) {
        return;
    }
    consoleColors.lastCode = code;
    if (!consoleColors.enabled || !consoleColors.handle) {
        return;
    }
    WORD attr = code == -1 ? consoleColors.savedAttributes : colorAttributes(consoleColors.savedAttributes, code);
    SetConsoleTextAttribute((HANDLE)consoleColors.handle, attr);
}
