#include "inuse.h"

#include <windows.h>
#include <stdio.h>

#include "fileinuse.h"
#include "messages.h"
#include "oscalls.h"
#include "places.h"

bool viewerClosed(const char* folder) {
    char viewer[kPathSize];
    if (folder[0] == '\0' || !joinPath(viewer, sizeof viewer, folder, kViewerFile)) {
        return true;
    }
    while (fileInUse(viewer)) {
        char message[kPathSize + 256];
        snprintf(message, sizeof message,
                 "Orvel View Demo is running: its file\n%s\nis in use and cannot be removed.\n\nPlease close Orvel "
                 "View Demo, then press Retry.",
                 viewer);
        if (os.messageBox(nullptr, message, kUninstallCaption, MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY) {
            return false;
        }
    }
    return true;
}
