#include <shlobj.h>
#include <wchar.h>

#include "codepage.h"
#include "installlog.h"
#include "installtool.h"
#include "linkbuilder.h"
#include "linkfolder.h"
#include "linktarget.h"
#include "oscalls.h"
#include "shellname.h"
#include "shortcut.h"

static const int kWideTextSize = 512;
static const int kDisplayNameSize = 200;

// Looks through the items of folder that are not folders themselves for one
// that shows exactly the wanted name and, when linkTarget is given, is a shell
// link leading there (with extensions hidden, a document of the same base
// name shows the same name). The last such item wins; its parsing name (its
// file path) goes into found. Names too long for their buffers never match.
static bool searchFolder(IShellFolder* folder, HWND owner, IMalloc* alloc, const WCHAR* wanted,
                         const WCHAR* linkTarget, WCHAR* found) {
    IEnumIDList* items = nullptr;
    if (FAILED(folder->EnumObjects(owner, SHCONTF_NONFOLDERS, &items)) || !items) {
        return false;
    }
    bool isFound = false;
    LPITEMIDLIST item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) {
        if (!item) {
            continue;
        }
        STRRET name;
        if (FAILED(folder->GetDisplayNameOf(item, SHGDN_INFOLDER, &name))) {
            freeShellItem(alloc, item);
            break;
        }
        WCHAR shown[kDisplayNameSize];
        if (shellNameToWide(&name, item, shown, kDisplayNameSize) && wcscmp(shown, wanted) == 0) {
            STRRET parsing;
            WCHAR path[kWideTextSize];
            if (SUCCEEDED(folder->GetDisplayNameOf(item, SHGDN_FORPARSING, &parsing)) &&
                shellNameToWide(&parsing, item, path, kWideTextSize) && path[0] != L'\0' &&
                (!linkTarget || linkLeadsTo(path, linkTarget))) {
                wmemcpy(found, path, wcslen(path) + 1);
                isFound = true;
            }
        }
        freeShellItem(alloc, item);
        item = nullptr;
    }
    items->Release();
    return isFound;
}

// The shell's desktop shows the user's and all users' desktop items together.
// Some shells (Wine's) leave the all-users items out of that view, so their
// folder is looked through as well; on Windows this finds the same items again.
static bool findDesktopItem(HWND owner, IMalloc* alloc, const WCHAR* wanted, const WCHAR* linkTarget,
                            WCHAR* found) {
    IShellFolder* desktop = nullptr;
    if (FAILED(os.shGetDesktopFolder(&desktop)) || !desktop) {
        return false;
    }
    bool isFound = searchFolder(desktop, owner, alloc, wanted, linkTarget, found);

    LPITEMIDLIST commonList = nullptr;
    if (os.shGetSpecialFolderLocation(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, &commonList) == S_OK &&
        commonList) {
        IShellFolder* common = nullptr;
        if (SUCCEEDED(desktop->BindToObject(commonList, nullptr, __uuidof(IShellFolder), (void**)&common)) && common) {
            if (searchFolder(common, owner, alloc, wanted, linkTarget, found)) {
                isFound = true;
            }
            common->Release();
        }
        freeShellItem(alloc, commonList);
    }
    desktop->Release();
    return isFound;
}

int removeDesktopShortcut(HWND owner, const WCHAR* target, const WCHAR* name) {
    // Removing deletes only our own shortcut: a shell link to target. Without
    // a target there is nothing that can be ours.
    if (!target || target[0] == L'\0' || !name || name[0] == L'\0') {
        return kDesktopDone;
    }
    IMalloc* alloc = nullptr;
    if (os.shGetMalloc(&alloc) != S_OK) {
        alloc = nullptr;
    }
    WCHAR found[kWideTextSize] = L"";
    bool isFound = findDesktopItem(owner, alloc, name, target, found);
    if (alloc) {
        alloc->Release();
    }
    if (isFound && os.deleteFileW(found)) {
        logWide("desktop shortcut deleted: ", found);
        return kDesktopItemExists;
    }
    return kDesktopDone; // nothing found, or still there: nothing was removed
}

int desktopShortcut(HWND owner, const char* target, const char* name, const char* workDir,
                    const char* arguments, bool remove) {
    WCHAR wanted[kWideTextSize] = L"";
    if (!ansiToWide(name, wanted, kWideTextSize)) {
        wanted[0] = L'\0';
    }
    if (remove) {
        WCHAR linkTarget[kWideTextSize] = L"";
        if (!target || !ansiToWide(target, linkTarget, kWideTextSize)) {
            return kDesktopDone;
        }
        return removeDesktopShortcut(owner, linkTarget, wanted);
    }

    int csidl = installTool.isAsAdmin() ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOP;
    IMalloc* alloc = nullptr;
    if (os.shGetMalloc(&alloc) != S_OK) {
        alloc = nullptr;
    }
    // The desktop's path as wide text: a profile or a redirected desktop may
    // have letters the 8-bit code page lacks.
    WCHAR linkPath[kWideTextSize] = L"";
    bool hasFolder = linkFolderPath(csidl, linkPath, kWideTextSize);

    WCHAR found[kWideTextSize] = L"";
    bool isFound = wanted[0] != L'\0' && findDesktopItem(owner, alloc, wanted, nullptr, found);
    if (alloc) {
        alloc->Release();
    }
    if (isFound) {
        logWide("desktop item of that name left as it is: ", found);
        return kDesktopItemExists;
    }

    // Without its folder, or with a path that does not fit, there is nowhere
    // proper to put the shortcut.
    if (!hasFolder || wanted[0] == L'\0' || !appendWide(linkPath, kWideTextSize, L"\\") ||
        !appendWide(linkPath, kWideTextSize, wanted) || !appendWide(linkPath, kWideTextSize, L".lnk")) {
        return kDesktopNoLink;
    }
    LinkProperties properties = {target, "", arguments, workDir};
    int saved = saveShellLink(linkPath, properties, FALSE);
    logWide(saved == kLinkSaved ? "desktop shortcut saved: " : "desktop shortcut not saved: ", linkPath);
    switch (saved) {
    case kLinkSaved:
        return kDesktopDone;
    case kLinkNoObject:
        return kDesktopNoLink;
    case kLinkNoPersist:
        return kDesktopNoPersist;
    default:
        return kShortcutNotSaved;
    }
}
