// The uninstaller's reading of the records (installedfolder.h,
// uninstallentry.h). A record is text in the system's code page: it is read
// whole and made wide letter by letter, so that a two-byte letter whose
// second byte is that of a backslash stays whole. Apart from the installer's
// writing, so that the uninstaller carries none of it.
#include <windows.h>
#include <wchar.h>

#include "installedfolder.h"
#include "oscalls.h"
#include "pathsize.h"
#include "pathutil.h"
#include "recordnames.h"
#include "regtext.h"
#include "uninstallentry.h"
#include "widetext.h"

// The REG_SZ value into out (kPathSize wide characters); "" when it is
// missing, unreadable or not text of the code page.
static void readRecordText(HKEY root, const char* key, const char* value, wchar_t* out) {
    char text[kNarrowPathSize];
    out[0] = L'\0';
    if (readRegText(root, key, value, text, sizeof text) == kRegTextRead &&
        os.multiByteToWideChar(CP_ACP, 0, text, -1, out, kPathSize) <= 0) {
        out[0] = L'\0';
    }
}

bool hasInstallDirRecord() {
    return regValueExists(HKEY_CURRENT_USER, OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE);
}

void readInstallDirFolder(wchar_t* out) {
    readRecordText(HKEY_CURRENT_USER, OV_INSTALL_DIR_KEY, OV_INSTALL_DIR_VALUE, out);
    stripTrailingBackslashes(out);
}

bool hasUninstallEntry() {
    return regKeyExists(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY);
}

void readEntryUninstallerFolder(wchar_t* out) {
    out[0] = L'\0';
    wchar_t command[kPathSize];
    readRecordText(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, OV_UNINSTALL_COMMAND_VALUE, command);
    if (command[0] == L'\0') {
        readRecordText(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, OV_UNINSTALL_ICON_VALUE, command);
    }
    // The program between the command's quotes, as writeUninstallEntry
    // writes it; the icon's path stands alone.
    wchar_t* path = command;
    if (path[0] == L'"') {
        path++;
        wchar_t* close = wcschr(path, L'"');
        if (close) {
            *close = L'\0';
        }
    }
    parentFolder(path, out, kPathSize);
}

void readEntryLocation(wchar_t* out) {
    readRecordText(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, OV_UNINSTALL_LOCATION_VALUE, out);
    stripTrailingBackslashes(out);
}
