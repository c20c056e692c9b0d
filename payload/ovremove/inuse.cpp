/*
 * Holds the removal back while the viewer's program file is in use. An attended user can close the
 * viewer and retry as often as needed; an unattended run tells once and gives up, since nobody
 * could answer.
 */
#include "inuse.h"

#include <windows.h>
#include <stdio.h>

#include "fileinuse.h"
#include "messages.h"
#include "oscalls.h"
#include "places.h"
#include "productnames.h"

bool viewerClosed(const char* folder) {
    char viewer[kNarrowPathSize];
    int len = snprintf(viewer, sizeof viewer, "%s\\%s", folder, OV_VIEWER_FILE_NAME);
    if (folder[0] == '\0' || len < 0 || len >= (int)sizeof viewer) {
        return true;
    }
    // The file is tested again after each Retry, so pressing it with the viewer still open only
    // brings the question back.
    while (fileInUse(viewer)) {
        char message[kPathMessageSize];
        if (isUnattended()) {
            snprintf(message, sizeof message,
                     "Orvel View Demo is running: its file\n%s\nis in use and cannot be removed. Nothing was "
                     "removed.",
                     viewer);
            tell(message, MB_OK);
            return false;
        }
        snprintf(message, sizeof message,
                 "Orvel View Demo is running: its file\n%s\nis in use and cannot be removed.\n\nPlease close Orvel "
                 "View Demo, then press Retry.",
                 viewer);
        if (ask(message, MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY) {
            return false;
        }
    }
    return true;
}
