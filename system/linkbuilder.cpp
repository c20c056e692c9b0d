#include "linkbuilder.h"

#include <shlobj.h>
#include <string.h>

#include "installlog.h"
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
    // The link object's methods are not in the platform table: a failure is
    // logged here, under the method's name.
    const char* failed = nullptr;
    if (properties.target && FAILED(hr = link->SetPath(properties.target))) {
        failed = "IShellLinkA::SetPath";
    } else if (properties.description && FAILED(hr = link->SetDescription(properties.description))) {
        failed = "IShellLinkA::SetDescription";
    } else if (properties.arguments && FAILED(hr = link->SetArguments(properties.arguments))) {
        failed = "IShellLinkA::SetArguments";
    } else if (properties.workDir && FAILED(hr = link->SetWorkingDirectory(properties.workDir))) {
        failed = "IShellLinkA::SetWorkingDirectory";
    }
    if (failed) {
        logCallFailed(failed, (unsigned long)hr);
        link->Release();
        return kLinkIncomplete;
    }
    IPersistFile* file = nullptr;
    hr = link->QueryInterface(__uuidof(IPersistFile), (void**)&file);
    if (FAILED(hr) || !file) {
        logCallFailed("IShellLinkA::QueryInterface(IPersistFile)", (unsigned long)hr);
        link->Release();
        return kLinkNoPersist;
    }
    // A shortcut that was not written is not reported as made.
    hr = file->Save(linkPath, remember);
    if (hr != S_OK) {
        logCallFailed("IPersistFile::Save", (unsigned long)hr);
    }
    file->Release();
    link->Release();
    return hr == S_OK ? kLinkSaved : kLinkNotSaved;
}
