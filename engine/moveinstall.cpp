#include "moveinstall.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "folderid.h"
#include "foldertrust.h"
#include "installedfolder.h"
#include "installlog.h"
#include "itemlist.h"
#include "ownership.h"
#include "pathsize.h"
#include "productnames.h"
#include "replacedinstall.h"
#include "widetext.h"

namespace {

struct EarlierInstallation {
    bool noted;
    char narrowFolder[kPathSize];
    wchar_t folder[kPathSize];
    wchar_t newUninstaller[kPathSize];
};
EarlierInstallation earlier;

// One log line per item, after what (a literal).
void logItems(const char* what, const ItemList& items) {
    const wchar_t* cursor = items.text;
    wchar_t item[kItemListSize];
    while (nextItem(&cursor, item)) {
        logWide(what, item);
    }
}

} // namespace

void noteEarlierInstallation(const char* target, const char* newUninstaller) {
    earlier.noted = false;
    char* folder = earlier.narrowFolder;
    if (!entryInstallFolder(folder, kPathSize)) {
        return;
    }
    wchar_t wideTarget[kPathSize];
    if (!ansiToWide(folder, earlier.folder, kPathSize) || !ansiToWide(target, wideTarget, kPathSize) ||
        !ansiToWide(newUninstaller, earlier.newUninstaller, kPathSize)) {
        return;
    }
    // Compared as the file system resolves them: another name for the target
    // (a link, a short name, other letter case) is an update in place.
    switch (sameFolder(earlier.folder, wideTarget)) {
    case kYes:
        return;
    case kCannotTellAnswer:
        logLine("whether the earlier installation's folder %s is this one could not be told: it is left as it is",
                folder);
        return;
    default:
        break;
    }
    logLine("earlier installation in %s: removed once this one is complete", folder);
    readReplacedInstallation(earlier.folder, earlier.newUninstaller);
    earlier.noted = true;
}

void removeEarlierInstallation() {
    if (!earlier.noted) {
        return;
    }
    earlier.noted = false;
    // An uninstaller of another build of ours has other bytes; it is ours by
    // its version information, as when the installer replaces one in place.
    char uninstaller[kPathSize];
    int n = snprintf(uninstaller, sizeof uninstaller, "%s\\%s", earlier.narrowFolder, OV_UNINSTALLER_FILE_NAME);
    bool uninstallerOurs = n > 0 && n < (int)sizeof uninstaller && ownedForReplacing(uninstaller, kUninstallerProgram, nullptr, 0) == kOurs;
    static RemovalOutcome out;
    removeReplacedInstallation(earlier.folder, earlier.newUninstaller, uninstallerOurs, &out);
    logItems("removed from the earlier installation: ", out.removed);
    logItems("of the earlier installation, could not be removed: ", out.failed);
    logItems("of the earlier installation, could not be examined and left as it is: ", out.unexamined);
    logItems("of the earlier installation, left in place as it holds other files: ", out.kept);
    logItems("of the earlier installation, left in place as its record names it but it lies elsewhere: ",
             out.elsewhere);
}
