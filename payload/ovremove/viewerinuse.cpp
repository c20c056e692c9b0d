#include "viewerinuse.h"

#include <windows.h>

#include "caption.h"
#include "fileinuse.h"
#include "productnames.h"
#include "usermessages.h"
#include "widetext.h"

bool viewerClosed(const wchar_t* folder) {
    wchar_t viewer[kPathSize];
    if (folder[0] == L'\0' || !joinPath(viewer, kPathSize, folder, OV_WIDE(OV_VIEWER_FILE_NAME))) {
        return true;
    }
    while (fileInUse(viewer)) {
        if (isUnattended()) {
            tellUser(kUninstallCaption, MB_OK,
                     L"Orvel View Demo is running: its file\n%ls\nis in use and cannot be removed. Nothing was "
                     L"removed.",
                     viewer);
            return false;
        }
        if (askUser(kUninstallCaption, MB_RETRYCANCEL | MB_ICONWARNING,
                    L"Orvel View Demo is running: its file\n%ls\nis in use and cannot be removed.\n\nPlease close "
                    L"Orvel View Demo, then press Retry.",
                    viewer) != IDRETRY) {
            return false;
        }
    }
    return true;
}
