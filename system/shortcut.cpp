#include "shortcut.h"

#include <shlobj.h>
#include <stdio.h>

#include "installtool.h"
#include "linkfolder.h"
#include "oscalls.h"

static const int kLinkPathSize = 360;
static const int kWideLinkPathSize = 512;

int InstallTool::createShortcut(int csidl, const char* subFolder, const char* linkName, const char* target) {
    char folder[MAX_PATH];
    if (!linkFolderPath(csidl, folder, sizeof folder)) {
        return kShortcutNotSaved;
    }

    bool hasSubFolder = subFolder[0] != '\0';
    char linkPath[kLinkPathSize];
    int len = snprintf(linkPath, sizeof linkPath, "%s\\%s%s%s.lnk", folder, subFolder,
                       hasSubFolder ? "\\" : "", linkName);
    if (len < 0 || len >= (int)sizeof linkPath) {
        return kShortcutNotSaved; // a cut path would name some other file
    }
    if (!linkCanHoldTarget(target)) {
        return kShortcutNotSaved;
    }
    if (hasSubFolder) {
        // One level only. It usually fails because the folder is there from an
        // earlier run; if it is truly missing, the save below fails instead.
        char subPath[kLinkPathSize];
        snprintf(subPath, sizeof subPath, "%s\\%s", folder, subFolder);
        os.createDirectory(subPath, nullptr);
    }

    IShellLinkA* link = nullptr;
    HRESULT hr = os.coCreateInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                                     (void**)&link);
    if (FAILED(hr) || !link) {
        return kShortcutNotSaved;
    }
    // A link without its target would lead nowhere.
    if (FAILED(link->SetPath(target))) {
        link->Release();
        return kShortcutNotSaved;
    }

    int result = kShortcutNotSaved;
    IPersistFile* file = nullptr;
    hr = link->QueryInterface(__uuidof(IPersistFile), (void**)&file);
    if (SUCCEEDED(hr) && file) {
        WCHAR widePath[kWideLinkPathSize];
        if (os.multiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, kWideLinkPathSize) > 0 &&
            file->Save(widePath, TRUE) == S_OK) {
            result = kToolOk;
        }
        file->Release();
    }
    link->Release();
    return result;
}

void startMenuShortcut(const char* subFolder, const char* linkName, const char* target) {
    if (installTool.createShortcut(CSIDL_COMMON_PROGRAMS, subFolder, linkName, target) != kToolOk) {
        installTool.createShortcut(CSIDL_PROGRAMS, subFolder, linkName, target);
    }
}
