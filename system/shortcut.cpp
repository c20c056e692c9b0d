#include "shortcut.h"

#include <shlobj.h>

#include "installlog.h"
#include "installtool.h"
#include "linkbuilder.h"
#include "oscalls.h"
#include "widetext.h"

// A link path: the special folder's path (MAX_PATH), the subfolder and the
// link's name, as wide text: the folder may have any letter.
static const int kWideLinkPathSize = 512;
static const int kNameSize = 128;

int InstallTool::createShortcut(int csidl, const char* subFolder, const char* linkName, const char* target) {
    WCHAR folder[MAX_PATH];
    if (!specialFolderPath(csidl, folder, MAX_PATH)) {
        return kShortcutNotSaved;
    }
    WCHAR wideSub[kNameSize];
    WCHAR wideName[kNameSize];
    if (!ansiToWide(subFolder, wideSub, kNameSize) || !ansiToWide(linkName, wideName, kNameSize)) {
        return kShortcutNotSaved;
    }
    bool hasSubFolder = wideSub[0] != L'\0';
    WCHAR subPath[kWideLinkPathSize] = L"";
    WCHAR linkPath[kWideLinkPathSize] = L"";
    bool fits = appendWide(subPath, kWideLinkPathSize, folder) &&
                (!hasSubFolder || (appendWide(subPath, kWideLinkPathSize, L"\\") &&
                                   appendWide(subPath, kWideLinkPathSize, wideSub))) &&
                appendWide(linkPath, kWideLinkPathSize, subPath) && appendWide(linkPath, kWideLinkPathSize, L"\\") &&
                appendWide(linkPath, kWideLinkPathSize, wideName) && appendWide(linkPath, kWideLinkPathSize, L".lnk");
    if (!fits) {
        return kShortcutNotSaved; // a cut path would name some other file
    }
    if (!linkCanHoldTarget(target)) {
        return kShortcutNotSaved; // refused before its folder is made, which would stay empty
    }
    if (hasSubFolder) {
        // One level only. It usually fails because the folder is there from an
        // earlier run; if it is truly missing, the save below fails instead.
        os.createDirectoryW(subPath, nullptr);
    }
    // A Start-menu shortcut has its target and nothing else.
    LinkProperties properties = {target, nullptr, nullptr, nullptr};
    bool saved = saveShellLink(linkPath, properties, TRUE) == kLinkSaved;
    logWide(saved ? "shortcut saved: " : "shortcut not saved: ", linkPath);
    logLine("shortcut target: %s", target);
    return saved ? (int)kToolOk : (int)kShortcutNotSaved;
}

void startMenuShortcut(const char* subFolder, const char* linkName, const char* target) {
    if (installTool.createShortcut(CSIDL_COMMON_PROGRAMS, subFolder, linkName, target) != kToolOk) {
        installTool.createShortcut(CSIDL_PROGRAMS, subFolder, linkName, target);
    }
}
