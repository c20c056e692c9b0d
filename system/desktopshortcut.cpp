#include <shlobj.h>
#include <wchar.h>

#include "installtool.h"
#include "linkfolder.h"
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
// that shows exactly the wanted name. The last such item wins; its parsing
// name (its file path) goes into found. Names too long for their buffers
// never match.
static bool searchFolder(IShellFolder* folder, HWND owner, IMalloc* alloc, const WCHAR* wanted, WCHAR* found) {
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
                shellNameToWide(&parsing, item, path, kWideTextSize) && path[0] != L'\0') {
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
static bool findDesktopItem(HWND owner, IMalloc* alloc, const WCHAR* wanted, WCHAR* found) {
    IShellFolder* desktop = nullptr;
    if (FAILED(os.shGetDesktopFolder(&desktop)) || !desktop) {
        return false;
    }
    bool isFound = searchFolder(desktop, owner, alloc, wanted, found);

    LPITEMIDLIST commonList = nullptr;
    if (os.shGetSpecialFolderLocation(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, &commonList) == S_OK &&
        commonList) {
        IShellFolder* common = nullptr;
        if (SUCCEEDED(desktop->BindToObject(commonList, nullptr, __uuidof(IShellFolder), (void**)&common)) && common) {
            if (searchFolder(common, owner, alloc, wanted, found)) {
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

    WCHAR found[kWideTextSize] = L"";
    bool isFound = wanted[0] != L'\0' && findDesktopItem(owner, alloc, wanted, found);
    if (alloc) {
        alloc->Release();
    }

    if (isFound) {
        if (remove) {
            os.deleteFileW(found);
        }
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
    if (target && !linkCanHoldTarget(target)) {
        return kShortcutNotSaved;
    }

    IShellLinkA* link = nullptr;
    HRESULT hr = os.coCreateInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                                     (void**)&link);
    if (FAILED(hr) || !link) {
        return kDesktopNoLink;
    }
    // A link is saved only with every property it was asked to have: one
    // without its target or its working folder would be a broken link.
    bool complete = (!target || SUCCEEDED(link->SetPath(target))) && SUCCEEDED(link->SetDescription("")) &&
                    (!arguments || SUCCEEDED(link->SetArguments(arguments))) &&
                    (!workDir || SUCCEEDED(link->SetWorkingDirectory(workDir)));
    if (!complete) {
        link->Release();
        return kShortcutNotSaved;
    }
    IPersistFile* file = nullptr;
    hr = link->QueryInterface(__uuidof(IPersistFile), (void**)&file);
    if (FAILED(hr) || !file) {
        link->Release();
        return kDesktopNoPersist;
    }
    // A shortcut that was not written is not reported as made.
    hr = file->Save(linkPath, FALSE);
    file->Release();
    link->Release();
    return hr == S_OK ? (int)kDesktopDone : (int)kShortcutNotSaved;
}
