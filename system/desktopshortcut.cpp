#include <shlobj.h>
#include <wchar.h>

#include "installlog.h"
#include "installtool.h"
#include "linkbuilder.h"
#include "linktarget.h"
#include "oscalls.h"
#include "shellname.h"
#include "shortcut.h"
#include "widetext.h"

static const int kWideTextSize = 512;
static const int kDisplayNameSize = 200;

// Frees an item list the shell handed out, through its allocator when there
// is one (the shell's allocator is the COM task allocator).
static void freeShellItem(IMalloc* alloc, LPITEMIDLIST item) {
    if (!item) {
        return;
    }
    if (alloc) {
        alloc->Free(item);
    } else {
        CoTaskMemFree(item);
    }
}

// The items of the desktops that show the wanted name, by what they are.
// Each holds the path of the last such item found, or "".
struct DesktopMatches {
    const WCHAR* oursLeadsTo; // a shell link that leads there is ours; null: none is
    WCHAR ours[kWideTextSize];
    WCHAR other[kWideTextSize];
};

static void keepPath(WCHAR* slot, const WCHAR* path) {
    wmemcpy(slot, path, wcslen(path) + 1); // both kWideTextSize
}

// Sorts an item that shows the wanted name. One link of ours is deleted a
// call: an earlier one found stays, and counts as an item of that name. The
// same item met again (the desktop's view can show the all-users items too)
// is still the one.
static void noteMatch(DesktopMatches* matches, const WCHAR* path) {
    if (matches->oursLeadsTo && linkLeadsTo(path, matches->oursLeadsTo)) {
        if (matches->ours[0] != L'\0' && !sameName(matches->ours, path)) {
            keepPath(matches->other, matches->ours);
        }
        keepPath(matches->ours, path);
    } else {
        keepPath(matches->other, path);
    }
}

// Looks through the items of folder that are not folders themselves for those
// that show exactly the wanted name (with extensions hidden, a document of
// the same base name shows the same name), and notes each by its parsing name
// (its file path). Names too long for their buffers never match.
static void searchFolder(IShellFolder* folder, HWND owner, IMalloc* alloc, const WCHAR* wanted,
                         DesktopMatches* matches) {
    IEnumIDList* items = nullptr;
    if (FAILED(folder->EnumObjects(owner, SHCONTF_NONFOLDERS, &items)) || !items) {
        return;
    }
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
                noteMatch(matches, path);
            }
        }
        freeShellItem(alloc, item);
        item = nullptr;
    }
    items->Release();
}

// The shell's desktop shows the user's and all users' desktop items together.
// Some shells (Wine's) leave the all-users items out of that view, so their
// folder is looked through as well; on Windows this finds the same items again.
static void findDesktopItems(HWND owner, const WCHAR* wanted, DesktopMatches* matches) {
    IMalloc* alloc = nullptr;
    if (os.shGetMalloc(&alloc) != S_OK) {
        alloc = nullptr;
    }
    IShellFolder* desktop = nullptr;
    if (SUCCEEDED(os.shGetDesktopFolder(&desktop)) && desktop) {
        searchFolder(desktop, owner, alloc, wanted, matches);

        LPITEMIDLIST commonList = nullptr;
        if (os.shGetSpecialFolderLocation(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, &commonList) == S_OK &&
            commonList) {
            IShellFolder* common = nullptr;
            if (SUCCEEDED(desktop->BindToObject(commonList, nullptr, __uuidof(IShellFolder), (void**)&common)) &&
                common) {
                searchFolder(common, owner, alloc, wanted, matches);
                common->Release();
            }
            freeShellItem(alloc, commonList);
        }
        desktop->Release();
    }
    if (alloc) {
        alloc->Release();
    }
}

// Deletes the link of ours that was found; true when it is gone.
static bool deleteOurs(const DesktopMatches& matches) {
    if (matches.ours[0] == L'\0' || !os.deleteFileW(matches.ours)) {
        return false;
    }
    logWide("desktop shortcut deleted: ", matches.ours);
    return true;
}

// Removing, with wide texts: deletes the shell link "name" on the user's or
// all users' desktop that leads to target (one a call). kDesktopItemExists
// when one was deleted, kDesktopDone otherwise.
static int removeDesktopShortcut(HWND owner, const WCHAR* target, const WCHAR* name) {
    // Removing deletes only our own shortcut: a shell link to target. Without
    // a target there is nothing that can be ours.
    if (!target || target[0] == L'\0' || !name || name[0] == L'\0') {
        return kDesktopDone;
    }
    DesktopMatches matches = {target, L"", L""};
    findDesktopItems(owner, name, &matches);
    return deleteOurs(matches) ? kDesktopItemExists : kDesktopDone; // else nothing found, or still there
}

int replaceDesktopShortcut(HWND owner, const char* target, const char* earlierTarget, const char* name,
                           const char* workDir, const char* arguments) {
    WCHAR wanted[kWideTextSize] = L"";
    if (!ansiToWide(name, wanted, kWideTextSize)) {
        wanted[0] = L'\0';
    }
    WCHAR earlier[kWideTextSize] = L"";
    if (!earlierTarget || !ansiToWide(earlierTarget, earlier, kWideTextSize)) {
        earlier[0] = L'\0';
    }

    int csidl = installTool.isAsAdmin() ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOP;
    // The desktop's path as wide text: a profile or a redirected desktop may
    // have letters the 8-bit code page lacks.
    WCHAR linkPath[kWideTextSize] = L"";
    bool hasFolder = specialFolderPath(csidl, linkPath, kWideTextSize);

    // One look through the desktops finds both our link to the earlier
    // target and any other item of that name.
    DesktopMatches matches = {earlier[0] != L'\0' ? earlier : nullptr, L"", L""};
    if (wanted[0] != L'\0') {
        findDesktopItems(owner, wanted, &matches);
    }
    if (matches.ours[0] != L'\0' && !deleteOurs(matches)) {
        keepPath(matches.other, matches.ours); // still there
    }
    if (matches.other[0] != L'\0') {
        logWide("desktop item of that name left as it is: ", matches.other);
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

int desktopShortcut(HWND owner, const char* target, const char* name, const char* workDir,
                    const char* arguments, bool remove) {
    if (!remove) {
        return replaceDesktopShortcut(owner, target, nullptr, name, workDir, arguments);
    }
    WCHAR wanted[kWideTextSize] = L"";
    if (!ansiToWide(name, wanted, kWideTextSize)) {
        wanted[0] = L'\0';
    }
    WCHAR linkTarget[kWideTextSize] = L"";
    if (!target || !ansiToWide(target, linkTarget, kWideTextSize)) {
        return kDesktopDone;
    }
    return removeDesktopShortcut(owner, linkTarget, wanted);
}
