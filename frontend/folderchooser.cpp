// The shell's folder dialog for the "..." button.
#include <windows.h>
#include <shlobj.h>
#include <string.h>

#include "frontend.h"
#include "installerstate.h"
#include "oscalls.h"

static const char kChooserTitle[] = "Select target folder";

const char* chooseFolder(HWND owner) {
    // Cleared first, so a cancelled call never hands back an earlier choice.
    memset(installerState.chosenFolder, 0, sizeof installerState.chosenFolder);

    BROWSEINFOA settings;
    memset(&settings, 0, sizeof settings);
    settings.hwndOwner = owner;
    settings.lpszTitle = kChooserTitle;
    // Files are listed too; choosing one gives its full path.
    settings.ulFlags = BIF_RETURNONLYFSDIRS | BIF_BROWSEINCLUDEFILES | BIF_USENEWUI;

    LPITEMIDLIST chosen = os.shBrowseForFolder(&settings);
    if (chosen) {
        if (!os.shGetPathFromIDList(chosen, installerState.chosenFolder)) {
            installerState.chosenFolder[0] = '\0';
        }
        IMalloc* allocator = nullptr;
        if (os.shGetMalloc(&allocator) == S_OK && allocator) {
            allocator->Free(chosen);
            allocator->Release();
        }
    }
    return installerState.chosenFolder[0] ? installerState.chosenFolder : nullptr;
}
