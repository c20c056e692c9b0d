#include "linktarget.h"

#include <shlobj.h>
#include <wchar.h>

#include "oscalls.h"
#include "widetext.h"

static bool hasLinkExtension(const WCHAR* path) {
    size_t len = wcslen(path);
    return len > 4 && sameName(path + len - 4, L".lnk");
}

bool linkLeadsTo(const WCHAR* path, const WCHAR* target) {
    return linkMatch(path, target) == kLinkLeadsThere;
}

LinkRead readLinkTarget(const WCHAR* path, WCHAR* out, int size) {
    if (size <= MAX_PATH) {
        if (size > 0) {
            out[0] = L'\0';
        }
        return kLinkUnreadable;
    }
    out[0] = L'\0';
    if (!path || !hasLinkExtension(path)) {
        return kNotALink;
    }
    IShellLinkW* link = nullptr;
    if (FAILED(os.coCreateInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkW),
                                   (void**)&link)) ||
        !link) {
        return kLinkUnreadable;
    }
    LinkRead read = kLinkUnreadable;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(__uuidof(IPersistFile), (void**)&file)) && file) {
        read = kNotALink; // a file the link object cannot load is no link
        if (file->Load(path, STGM_READ) == S_OK && SUCCEEDED(link->GetPath(out, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
            out[0] != L'\0') {
            read = kLinkRead;
        } else {
            out[0] = L'\0';
        }
        file->Release();
    }
    link->Release();
    return read;
}

LinkMatch linkMatch(const WCHAR* path, const WCHAR* target) {
    if (!path || !target || target[0] == L'\0' || !hasLinkExtension(path)) {
        return kLinkLeadsElsewhere;
    }
    WCHAR linkTarget[MAX_PATH + 1]; // GetPath is given MAX_PATH; one spare
    switch (readLinkTarget(path, linkTarget, MAX_PATH + 1)) {
    case kLinkRead:
        return sameName(linkTarget, target) ? kLinkLeadsThere : kLinkLeadsElsewhere;
    case kNotALink:
        return kLinkLeadsElsewhere;
    default:
        return kLinkUnknown;
    }
}
