/*
 * Loads a .lnk file into the shell's link object and compares its stored target with the expected
 * one. The answer has three values, so that a missing link object or interface is told apart from
 * a link that leads elsewhere. The yes-or-no form counts that unknown case as false.
 */
#include "linktarget.h"

#include <shlobj.h>
#include <wchar.h>

#include "oscalls.h"

static bool sameName(const WCHAR* a, const WCHAR* b) {
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

static bool hasLinkExtension(const WCHAR* path) {
    size_t len = wcslen(path);
    // A bare ".lnk" has no name before the extension and is refused; "a.lnk", five letters,
    // passes.
    return len > 4 && sameName(path + len - 4, L".lnk");
}

bool linkLeadsTo(const WCHAR* path, const WCHAR* target) {
    return linkMatch(path, target) == kLinkLeadsThere;
}

LinkMatch linkMatch(const WCHAR* path, const WCHAR* target) {
    if (!path || !target || target[0] == L'\0' || !hasLinkExtension(path)) {
        return kLinkLeadsElsewhere;
    }
    IShellLinkW* link = nullptr;
    if (FAILED(os.coCreateInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkW),
                                   (void**)&link)) ||
        !link) {
        return kLinkUnknown;
    }
    LinkMatch leads = kLinkUnknown;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(__uuidof(IPersistFile), (void**)&file)) && file) {
        leads = kLinkLeadsElsewhere; // a file the link object cannot load is no link
        WCHAR linkTarget[MAX_PATH + 1] = L""; // GetPath is given MAX_PATH; one spare
        // GetPath can succeed without giving a path, so an empty text is ruled out too. The raw
        // path keeps environment variables unexpanded, and such a target differs from its expanded
        // form.
        if (file->Load(path, STGM_READ) == S_OK &&
            SUCCEEDED(link->GetPath(linkTarget, MAX_PATH, nullptr, SLGP_RAWPATH)) && linkTarget[0] != L'\0') {
            leads = sameName(linkTarget, target) ? kLinkLeadsThere : kLinkLeadsElsewhere;
        }
        file->Release();
    }
    link->Release();
    return leads;
}
