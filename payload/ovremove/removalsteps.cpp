#include "removalsteps.h"

#include <string.h>

#include "folderid.h"
#include "folders.h"
#include "ownership.h"
#include "programfiles.h"
#include "recorddeletion.h"
#include "shortcuts.h"
#include "widetext.h"

// What the first step of a removal found out for the second: the record of
// the created folders goes with the entry in the first, and the folders
// follow in the second.
struct RemovalPlan {
    bool made;
    CreatedFolders created;
    Places places;
    bool waiting[kPlaceCount]; // Start-menu folders left for the second step
};
static RemovalPlan plan;

void removeAllButTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    memset(out, 0, sizeof *out);
    forgetKnownFolders();
    // The entry that names the created folders goes with the records: read
    // first, and judged while the installation's folder is there.
    readCreatedFolders(folder, ownPath, &plan.created, out);
    lookUpPlaces(&plan.places, &out->unexamined);
    plan.made = true;
    // Links are read before their targets go.
    removeLinks(plan.places, folder, ownPath, out);
    Programs p;
    if (programsIn(folder, &p)) {
        removeIfOurs(p.viewer, ownedForRemoving(p.viewer, kViewerProgram, ownPath), out);
    }
    removeRegistryRecords(folder, ownPath, out);
    removeStartMenuFoldersFirst(plan.places, folder, out, plan.waiting);
}

void removeTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    memset(out, 0, sizeof *out);
    if (!plan.made) {
        // Without a first step the records, if any, are still there to read.
        forgetKnownFolders();
        readCreatedFolders(folder, ownPath, &plan.created, out);
        lookUpPlaces(&plan.places, &out->unexamined);
        for (bool& waits : plan.waiting) {
            waits = true;
        }
    }
    plan.made = false;
    Programs p;
    if (programsIn(folder, &p) && !sameName(p.uninstaller, ownPath)) {
        removeIfOurs(p.uninstaller, ownedForRemoving(p.uninstaller, kUninstallerProgram, ownPath), out);
    }
    // Folders last, innermost first, each once.
    wchar_t stayed[kPathSize];
    removeCreatedFolders(plan.created, folder, out, stayed);
    removeStartMenuFoldersLast(plan.places, plan.waiting, stayed, out);
}

const wchar_t* plannedFolders(bool* unreadable) {
    *unreadable = plan.made && plan.created.unknown;
    return plan.made ? plan.created.list : L"";
}
