#include "uninstallentry.h"

#include <stdio.h>
#include <string.h>

#include "pathutil.h"
#include "recordnames.h"
#include "regtext.h"

static const char kInfoAddress[] = "https://www.tamberlin.example/orvel-view-demo/";

void uninstallerPathIn(const char* folder, char* out) {
    memset(out, 0, kUninstallerPathSize);
    const char* sep = endsWithBackslash(folder) ? "" : "\\";
    snprintf(out, kUninstallerPathLimit + 1, "%s%s%s", folder, sep, OV_UNINSTALLER_FILE_NAME);
}

int writeUninstallEntry(HKEY root, const char* folder, const char* version, const char* createdFolders) {
    char uninstaller[kUninstallerPathSize];
    uninstallerPathIn(folder, uninstaller);
    // The system runs this value as a command line: quoted, a folder with a
    // blank cannot be mistaken for a shorter program path. The uninstaller
    // takes its folder back from between the quotes (recordreading.cpp).
    char command[kUninstallerPathSize + 8]; // the path between two quotes, with room to spare
    snprintf(command, sizeof command, "\"%s\"", uninstaller);

    int rc = 0;
    rc |= writeRegText(root, OV_UNINSTALL_KEY, "", "Remove Orvel View entries");
    rc |= writeRegText(root, OV_UNINSTALL_KEY, OV_UNINSTALL_ICON_VALUE, uninstaller);
    rc |= writeRegText(root, OV_UNINSTALL_KEY, OV_UNINSTALL_NAME_VALUE, OV_PRODUCT_NAME);
    rc |= writeRegText(root, OV_UNINSTALL_KEY, OV_UNINSTALL_VERSION_VALUE, version);
    rc |= writeRegText(root, OV_UNINSTALL_KEY, OV_UNINSTALL_PUBLISHER_VALUE, OV_COMPANY_NAME);
    rc |= writeRegText(root, OV_UNINSTALL_KEY, OV_UNINSTALL_COMMAND_VALUE, command);
    rc |= writeRegText(root, OV_UNINSTALL_KEY, OV_UNINSTALL_ADDRESS_VALUE, kInfoAddress);
    rc |= writeRegText(root, OV_UNINSTALL_KEY, OV_CREATED_FOLDERS_VALUE, createdFolders);
    return rc ? kUninstallIncomplete : kEntryWritten;
}

// KiB, rounded up, as the list of installed programs reads EstimatedSize.
static DWORD kibibytes(long long bytes) {
    if (bytes <= 0) {
        return 0;
    }
    long long kib = (bytes + 1023) / 1024;
    return kib > 0xFFFFFFFFLL ? 0xFFFFFFFFu : (DWORD)kib;
}

int describeUninstallEntry(HKEY root, const char* folder, long long programBytes) {
    char uninstaller[kUninstallerPathSize];
    uninstallerPathIn(folder, uninstaller);
    char quietCommand[kUninstallerPathSize + 16]; // the quoted path, a blank and the switch
    snprintf(quietCommand, sizeof quietCommand, "\"%s\" %s", uninstaller, OV_REMOVE_QUIET_SWITCH);

    // A drive root is named with its backslash: "C:" alone means the
    // drive's current folder.
    char location[kUninstallerPathSize];
    snprintf(location, sizeof location, "%s%s", folder, isDriveRoot(folder) ? "\\" : "");

    SYSTEMTIME today;
    GetLocalTime(&today);
    char date[16]; // "YYYYMMDD"
    snprintf(date, sizeof date, "%04u%02u%02u", (unsigned)today.wYear, (unsigned)today.wMonth, (unsigned)today.wDay);

    int rc = 0;
    rc |= writeRegText(root, OV_UNINSTALL_KEY, OV_UNINSTALL_QUIET_COMMAND_VALUE, quietCommand);
    rc |= writeRegText(root, OV_UNINSTALL_KEY, OV_UNINSTALL_LOCATION_VALUE, location);
    rc |= writeRegNumber(root, OV_UNINSTALL_KEY, OV_UNINSTALL_SIZE_VALUE, kibibytes(programBytes));
    rc |= writeRegText(root, OV_UNINSTALL_KEY, OV_UNINSTALL_DATE_VALUE, date);
    rc |= writeRegNumber(root, OV_UNINSTALL_KEY, OV_UNINSTALL_NO_MODIFY_VALUE, 1);
    rc |= writeRegNumber(root, OV_UNINSTALL_KEY, OV_UNINSTALL_NO_REPAIR_VALUE, 1);
    return rc ? kUninstallIncomplete : kEntryWritten;
}
