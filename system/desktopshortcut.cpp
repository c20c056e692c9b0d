#include <shlobj.h>
#include <wchar.h>

#include "installtool.h"
#include "linkbuilder.h"
#include "linkfolder.h"
#include "linktarget.h"
#include "installlog.h"
#include "oscalls.h"
#include "shellname.h"
#include "shortcut.h"

static const int kFolderPathSize = 512;
static const int kWideTextSize = 512;
static const int kDisplayNameSize = 200;

// Appends src to dst (capacity wide characters); false, with dst unchanged,
// when it does not fit.
static bool appendWide(WCHAR* dst, int capacity, const WCHAR* src) {
    size_t have = wcslen(dst);
    size_t add = wcslen(src);
    if (have + add >= (size_t)capacity) {
        return false;
    }
    wmemcpy(dst + have, src, add + 1);
    return true;
}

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

int desktopShortcut(HWND owner, const char* target, const char* name, const char* workDir,
                    const char* arguments, bool remove) {
    int csidl = installTool.isAsAdmin() ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOP;

    IMalloc* alloc = nullptr;
    if (os.shGetMalloc(&alloc) != S_OK) {
        alloc = nullptr;
    }
    char folder[kFolderPathSize];
    bool hasFolder = linkFolderPath(csidl, folder, sizeof folder);
    WCHAR linkPath[kWideTextSize] = L"";
    if (hasFolder && os.multiByteToWideChar(CP_ACP, 0, folder, -1, linkPath, kWideTextSize) <= 0) {
        hasFolder = false;
    }
    WCHAR wanted[kWideTextSize] = L"";
    if (os.multiByteToWideChar(CP_ACP, 0, name, -1, wanted, kWideTextSize) <= 0) {
        wanted[0] = L'\0';
    }

    // Removing deletes only our own shortcut: a shell link to target. Without
    // a target there is nothing that can be ours.
    WCHAR linkTarget[kWideTextSize] = L"";
    if (remove && (!target || os.multiByteToWideChar(CP_ACP, 0, target, -1, linkTarget, kWideTextSize) <= 0 ||
                   linkTarget[0] == L'\0')) {
        if (alloc) {
            alloc->Release();
        }
        return kDesktopDone;
    }

    WCHAR found[kWideTextSize] = L"";
    bool isFound = wanted[0] != L'\0' && findDesktopItem(owner, alloc, wanted, remove ? linkTarget : nullptr, found);
    if (alloc) {
        alloc->Release();
    }

    if (isFound) {
        if (remove && !os.deleteFileW(found)) {
            return kDesktopDone; // still there: nothing was removed
        }
        logWide(remove ? "desktop shortcut deleted: " : "desktop item of that name left as it is: ", found);
        return kDesktopItemExists;
    }
    if (remove) {
        return kDesktopDone;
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
