// Reinstalling while Orvel View Demo runs: its files cannot be replaced, so
// the folder is refused before anything is written or recorded, and the page
// stays open for a second press once the program is closed.
#include <windows.h>

#include <stdio.h>

#include "fileinuse.h"
#include "installerstate.h"
#include "oscalls.h"
#include "pathsize.h"
#include "pathutil.h"
#include "productnames.h"
#include "targetrules.h"
#include "usermessages.h"

int checkProgramsNotInUse() {
    // The paths the installation writes: without the trailing backslashes
    // that it strips first.
    char folder[kPathSize];
    copyBounded(folder, installerState.targetFolder, sizeof folder);
    stripTrailingBackslashes(folder);

    const char* files[] = {OV_VIEWER_FILE_NAME, OV_UNINSTALLER_FILE_NAME};
    for (const char* file : files) {
        char path[kPathSize];
        snprintf(path, sizeof path, "%s\\%s", folder, file);
        if (fileInUse(path)) {
            tellUser(kCannotWriteCaption, MB_OK,
                     "The file\n\n%s\n\nis in use by a running program.\n\nPlease close "
                     "Orvel View Demo, then press the install button again.",
                     path);
            return kFolderNotWritable;
        }
    }
    return 0;
}
