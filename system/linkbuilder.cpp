#include "linkbuilder.h"

#include <shlobj.h>
#include <string.h>

#include "oscalls.h"

bool linkCanHoldTarget(const char* target) {
    // Counted in UTF-16 letters, as the link keeps it: a letter of two or
    // three bytes in the code page is one.
    int letters = os.multiByteToWideChar(CP_ACP, 0, target, -1, nullptr, 0) - 1;
    return letters >= 0 && letters < MAX_PATH;
}

int saveShellLink(const WCHAR* linkPath, const LinkProperties& properties, BOOL remember) {
    if (properties.target && !linkCanHoldTarget(properties.target)) {
        return kLinkIncomplete;
    }
    IShellLinkA* link = nullptr;
    HRESULT hr = os.coCreateInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                                     (void**)&link);
    if (FAILED(hr) || !link) {
        return kLinkNoObject;
    }
    bool complete = (!properties.target || SUCCEEDED(link->SetPath(properties.target))) &&
                    (!properties.description || SUCCEEDED(link->SetDescription(properties.description))) &&
                    (!properties.arguments || SUCCEEDED(link->SetArguments(properties.arguments))) &&
                    (!properties.workDir || SUCCEEDED(link->SetWorkingDirectory(properties.workDir)));
    if (!complete) {
        link->Release();
        return kLinkIncomplete;
    }
    IPersistFile* file = nullptr;
    hr = link->QueryInterface(__uuidof(IPersistFile), (void**)&file);
    if (FAILED(hr) || !file) {
        link->Release();
        return kLinkNoPersist;
    }
    // A shortcut that was not written is not reported as made.
    hr = file->Save(linkPath, remember);
    file->Release();
    link->Release();
    return hr == S_OK ? kLinkSaved : kLinkNotSaved;
}
