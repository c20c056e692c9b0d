#include "recorddeletion.h"

#include <stdio.h>
#include <string.h>

#include "recordnames.h"
#include "records.h"
#include "regitems.h"

// A record's name as the report shows it: root\key, or root\key\value.
// Only the product's own fixed keys and values are named.
static const int kRegistryNameSize = 512;

static void registryName(char* out, int size, const char* root, const char* key, const char* value) {
    snprintf(out, (size_t)size, "%s\\%s%s%s", root, key, value ? "\\" : "", value ? value : "");
}

static void report(RegDeletion result, const char* name, RemovalOutcome* out) {
    if (result == kRegDeleted) {
        addItem(&out->removed, name);
    } else if (result == kRegStays) {
        addItem(&out->failed, name);
    }
}

// Deletes key when nothing is left in it; true when it is gone. A key whose
// content cannot be read stays, as one that could not be examined.
static bool removeKeyIfEmpty(const char* key, RemovalOutcome* out) {
    char name[kRegistryNameSize];
    registryName(name, sizeof name, "HKEY_CURRENT_USER", key, nullptr);
    switch (regKeyContent(HKEY_CURRENT_USER, key)) {
    case kRegKeyMissing:
        return true;
    case kRegKeyEmpty: {
        RegDeletion result = deleteRegKey(HKEY_CURRENT_USER, key);
        report(result, name, out);
        return result != kRegStays;
    }
    case kRegKeyUnknown:
        addItem(&out->unexamined, name);
        return false;
    default:
        return false;
    }
}

// A record of another installation stays, named with the folder it belongs
// to; one that could not be told ours stays, named as not examined.
static bool keptForOthers(RecordState state, const wchar_t* named, const char* name, RemovalOutcome* out) {
    if (state == kUnknownRecord) {
        addItem(&out->unexamined, name);
        return true;
    }
    if (state != kOthersRecord) {
        return false;
    }
    addItem(&out->others, name);
    wmemcpy(out->otherFolder, named, wcslen(named) + 1);
    return true;
}

void removeRegistryRecords(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    char name[kRegistryNameSize];
    wchar_t named[kPathSize];
    RecordState entry = uninstallRecord(folder, ownPath, named);
    registryName(name, sizeof name, "HKEY_LOCAL_MACHINE", OV_UNINSTALL_KEY, nullptr);
    if (!keptForOthers(entry, named, name, out)) {
        // The entry is ours with whatever it holds.
        report(deleteRegTree(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY), name, out);
    }
    RecordState dir = installDirRecord(folder, ownPath, named);
    registryName(name, sizeof name, "HKEY_CURRENT_USER", OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE);
    if (!keptForOthers(dir, named, name, out)) {
        report(deleteRegValue(HKEY_CURRENT_USER, OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE), name, out);
    }
    // The record's key, and the maker's key above it, go only when nothing
    // else is left in them; the maker's key also when an earlier removal
    // took the record's key but not it.
    if (removeKeyIfEmpty(OV_INSTALL_DIR_KEY, out)) {
        removeKeyIfEmpty(OV_INSTALL_DIR_PARENT_KEY, out);
    }
}
