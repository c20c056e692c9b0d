// The shell's folder dialog for the "..." button.
#include <windows.h>
#include <shlobj.h>
#include <string.h>

#include "frontend.h"
#include "installerstate.h"
#include "oscalls.h"

static const WCHAR kChooserTitle[] = L"Select target folder";

const char* chooseFolder(HWND owner) {
    // Cleared first, so a cancelled call never hands back an earlier choice.
    memset(installerState.chosenFolder, 0, sizeof installerState.chosenFolder);

    BROWSEINFOW settings;
    memset(&settings, 0, sizeof settings);
    settings.hwndOwner = owner;
    settings.lpszTitle = kChooserTitle;
    // Files are listed too; choosing one gives its full path.
    settings.ulFlags = BIF_RETURNONLYFSDIRS | BIF_BROWSEINCLUDEFILES | BIF_USENEWUI;

    // The shell gives the path as wide text; a path that the 8-bit code page
    // cannot hold exactly is refused rather than changed.
    LPITEMIDLIST chosen = os.shBrowseForFolderW(&settings);
    if (chosen) {
        WCHAR path[MAX_PATH + 1] = L""; // the shell writes MAX_PATH at most, terminator included
        if (os.shGetPathFromIDListW(chosen, path) && path[0] != L'\0') {
            folderNameToAnsi(path, installerState.chosenFolder, kFolderBufferSize);
        }
        IMalloc* allocator = nullptr;
        if (os.shGetMalloc(&allocator) == S_OK && allocator) {
            allocator->Free(chosen);
            allocator->Release();
        }
    }
    return installerState.chosenFolder[0] ? installerState.chosenFolder : nullptr;
}
