#include "moveinstall.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "folderid.h"
#include "foldertrust.h"
#include "installedfolder.h"
#include "installlog.h"
#include "ownership.h"
#include "pathsize.h"
#include "productnames.h"
#include "removal.h"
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
    const wchar_t* line = items.text;
    while (*line) {
        const wchar_t* end = wcschr(line, L'\n');
        size_t len = end ? (size_t)(end - line) : wcslen(line);
        wchar_t item[kItemListSize];
        wmemcpy(item, line, len); // a line of items, which has the same size
        item[len] = L'\0';
        char shown[kNarrowPathSize];
        displayText(item, shown, sizeof shown);
        logLine("%s%s", what, shown);
        line += len + (end ? 1 : 0);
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
