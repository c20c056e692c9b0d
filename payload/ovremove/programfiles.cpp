/*
 * Builds the paths of the two programs and deletes single files, sorting each into the removed,
 * failed or unexamined list of the outcome.
 */
#include "programfiles.h"

#include <windows.h>

#include "oscalls.h"
#include "pathexists.h"
#include "productnames.h"
#include "widetext.h"

// On false p may be half filled and must not be used.
bool programsIn(const wchar_t* folder, Programs* p) {
    return folder[0] != L'\0' && joinPath(p->viewer, kPathSize, folder, OV_WIDE(OV_VIEWER_FILE_NAME)) &&
           joinPath(p->uninstaller, kPathSize, folder, OV_WIDE(OV_UNINSTALLER_FILE_NAME));
}

void removeFile(const wchar_t* path, RemovalOutcome* out) {
    if (!pathMayExist(path)) {
        return;
    }
    // Windows can report success while another open handle keeps the file, so its absence is
    // checked too.
    if (os.deleteFileW(path) && !pathExists(path, true)) {
        addItem(&out->removed, path);
    } else if (pathMayExist(path)) {
        addItem(&out->failed, path);
    }
}

void removeIfOurs(const wchar_t* path, Ownership ownership, RemovalOutcome* out) {
    if (ownership == kOurs) {
        removeFile(path, out);
    } else if (ownership == kCannotTell && pathMayExist(path)) {
        addItem(&out->unexamined, path);
    }
}
