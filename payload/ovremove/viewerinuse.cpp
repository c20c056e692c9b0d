#include "viewerinuse.h"

#include <windows.h>
#include <stdio.h>

#include "fileinuse.h"
#include "messages.h"
#include "oscalls.h"
#include "productnames.h"
#include "widetext.h"

bool viewerClosed(const wchar_t* folder) {
    wchar_t viewer[kPathSize];
    if (folder[0] == L'\0' || !joinPath(viewer, kPathSize, folder, OV_WIDE(OV_VIEWER_FILE_NAME))) {
        return true;
    }
    while (fileInUse(viewer)) {
        char shown[kNarrowPathSize];
        displayText(viewer, shown, sizeof shown);
        char message[kPathMessageSize];
        if (isUnattended()) {
            snprintf(message, sizeof message,
                     "Orvel View Demo is running: its file\n%s\nis in use and cannot be removed. Nothing was "
                     "removed.",
                     shown);
            tell(message, MB_OK);
            return false;
        }
        snprintf(message, sizeof message,
                 "Orvel View Demo is running: its file\n%s\nis in use and cannot be removed.\n\nPlease close Orvel "
                 "View Demo, then press Retry.",
                 shown);
        if (ask(message, MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY) {
            return false;
        }
    }
    return true;
}
