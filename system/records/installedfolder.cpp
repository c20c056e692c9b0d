#include "installedfolder.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "oscalls.h"
#include "pathutil.h"
#include "recordnames.h"
#include "regtext.h"

namespace {

struct Record {
    HKEY root;
    const char* key;
    const char* value;
};
const Record kRecords[] = {
    {HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, OV_UNINSTALL_LOCATION_VALUE},
    {HKEY_CURRENT_USER, OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE},
};
const Record& kInstallDir = kRecords[1];

// A text value of at most size - 1 bytes that names a folder; false for
// anything else.
bool readFolderValue(const Record& record, char* out, int size) {
    if (readRegText(record.root, record.key, record.value, out, size) != kRegTextRead) {
        return false;
    }
    stripTrailingBackslashes(out);
    return out[0] != '\0';
}

bool holdsViewer(const char* folder) {
    char viewer[MAX_PATH * 4];
    int n = snprintf(viewer, sizeof viewer, "%s\\%s", folder, OV_VIEWER_FILE_NAME);
    if (n < 0 || n >= (int)sizeof viewer) {
        return false;
    }
    DWORD attributes = os.getFileAttributes(viewer);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

int writeInstallDirRecord(const char* folder) {
    return writeRegText(kInstallDir.root, kInstallDir.key, kInstallDir.value, folder);
}

bool recordedInstallFolder(char* out, int size) {
    for (const Record& record : kRecords) {
        if (readFolderValue(record, out, size)) {
            return true;
        }
    }
    return false;
}

bool existingInstallFolder(char* out, int size) {
    for (const Record& record : kRecords) {
        if (readFolderValue(record, out, size) && holdsViewer(out)) {
            return true;
        }
    }
    out[0] = '\0';
    return false;
}

bool entryInstallFolder(char* out, int size) {
    return readFolderValue(kRecords[0], out, size);
}
