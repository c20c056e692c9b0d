// The folder name the user types or picks comes as wide text; the installer
// works in the system's 8-bit code page. A name that the code page cannot
// hold exactly is refused: mapping its letters to near ones would install
// into another folder than the one the user named.
#include <windows.h>
#include <string.h>

#include "frontend.h"
#include "installerstate.h"
#include "messagebox.h"
#include "oscalls.h"
#include "targetrules.h"

static const char kUnusableLettersText[] =
    "The name of this folder has letters that this installer cannot use.\n\n"
    "Please choose another folder.";

// Wide names come from buffers of at most kFolderBufferSize characters; each
// takes at most two bytes in an 8-bit code page.
static const int kConvertedSize = 2 * kFolderBufferSize + 2;

bool folderNameToAnsi(const WCHAR* name, char* out, int size) {
    if (size <= 0) {
        return false;
    }
    out[0] = '\0';
    char converted[kConvertedSize];
    BOOL usedDefault = FALSE;
    int n = os.wideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, -1, converted, kConvertedSize, nullptr,
                                &usedDefault);
    if (n <= 0 || usedDefault) {
        tellUser(kWrongPathCaption, kUnusableLettersText);
        return false;
    }
    // A text longer than out is cut, as the field's own limit cuts it, but
    // never inside a letter of two bytes.
    int keep = 0;
    for (const char* p = converted; *p;) {
        const char* next = CharNextExA(CP_ACP, p, 0);
        if (next == p || next - converted > size - 1) {
            break;
        }
        p = next;
        keep = (int)(p - converted);
    }
    memcpy(out, converted, (size_t)keep);
    out[keep] = '\0';
    return true;
}
