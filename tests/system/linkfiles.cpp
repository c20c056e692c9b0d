#include "linkfiles.h"

#include "oscalls.h"
#include "override.h"

// Calls COM directly instead of through os, so files made here do not show up in a LinkWatch. COM
// must already be initialised on the calling thread. False means that the object, its IPersistFile
// or the save failed.
bool writeLink(const std::string& path, const char* target) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                (void**)&link))) {
        return false;
    }
    link->SetPath(target);
    bool saved = false;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
        WCHAR wide[MAX_PATH * 2];
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH * 2);
        saved = file->Save(wide, TRUE) == S_OK;
        file->Release();
    }
    link->Release();
    return saved;
}

namespace {

LinkWatch* activeWatch;

// Building a std::string from a null pointer is undefined, so a null argument is recorded as
// "(null)".
std::string show(const char* text) {
    return text ? text : "(null)";
}

// Forwards everything to the real link object and notes the property calls.
struct WatchedLink : IShellLinkA {
    IShellLinkA* real;
    LinkWatch* watch;

    // Starts at 1 for the reference handed to the creator's caller. The count lives in the watch
    // so that it can still be read after the wrapper has deleted itself.
    WatchedLink(IShellLinkA* r, LinkWatch* w) : real(r), watch(w) { watch->liveRefs = 1; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellLinkA)) {
            *out = static_cast<IShellLinkA*>(this);
            AddRef();
            return S_OK;
        }
        if (watch->refusePersist && IsEqualIID(riid, IID_IPersistFile)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // Other interfaces come straight from the real object: an IPersistFile obtained here holds
        // a reference on that object and is not part of liveRefs.
        return real->QueryInterface(riid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++watch->liveRefs; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Copied first, because after the delete the members, watch among them, may no longer be
        // touched.
        int left = --watch->liveRefs;
        if (left == 0) {
            real->Release();
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetPath(LPSTR file, int cch, WIN32_FIND_DATAA* fd, DWORD flags) override {
        return real->GetPath(file, cch, fd, flags);
    }
    HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE* list) override { return real->GetIDList(list); }
    HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE list) override {
        // Noted before forwarding, so a call counts even if the real object refuses it. The
        // getters are forwarded without a note.
        watch->calls.push_back("SetIDList");
        return real->SetIDList(list);
    }
    HRESULT STDMETHODCALLTYPE GetDescription(LPSTR text, int cch) override {
        return real->GetDescription(text, cch);
    }
    HRESULT STDMETHODCALLTYPE SetDescription(LPCSTR text) override {
        watch->calls.push_back("SetDescription " + show(text));
        return real->SetDescription(text);
    }
    HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPSTR dir, int cch) override {
        return real->GetWorkingDirectory(dir, cch);
    }
    HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCSTR dir) override {
        watch->calls.push_back("SetWorkingDirectory " + show(dir));
        return real->SetWorkingDirectory(dir);
    }
    HRESULT STDMETHODCALLTYPE GetArguments(LPSTR args, int cch) override { return real->GetArguments(args, cch); }
    HRESULT STDMETHODCALLTYPE SetArguments(LPCSTR args) override {
        watch->calls.push_back("SetArguments " + show(args));
        return real->SetArguments(args);
    }
    HRESULT STDMETHODCALLTYPE GetHotkey(WORD* key) override { return real->GetHotkey(key); }
    HRESULT STDMETHODCALLTYPE SetHotkey(WORD key) override {
        watch->calls.push_back("SetHotkey");
        return real->SetHotkey(key);
    }
    HRESULT STDMETHODCALLTYPE GetShowCmd(int* cmd) override { return real->GetShowCmd(cmd); }
    HRESULT STDMETHODCALLTYPE SetShowCmd(int cmd) override {
        watch->calls.push_back("SetShowCmd");
        return real->SetShowCmd(cmd);
    }
    HRESULT STDMETHODCALLTYPE GetIconLocation(LPSTR path, int cch, int* icon) override {
        return real->GetIconLocation(path, cch, icon);
    }
    HRESULT STDMETHODCALLTYPE SetIconLocation(LPCSTR path, int icon) override {
        watch->calls.push_back("SetIconLocation");
        return real->SetIconLocation(path, icon);
    }
    HRESULT STDMETHODCALLTYPE SetRelativePath(LPCSTR path, DWORD reserved) override {
        watch->calls.push_back("SetRelativePath");
        return real->SetRelativePath(path, reserved);
    }
    HRESULT STDMETHODCALLTYPE Resolve(HWND owner, DWORD flags) override {
        watch->calls.push_back("Resolve");
        return real->Resolve(owner, flags);
    }
    HRESULT STDMETHODCALLTYPE SetPath(LPCSTR file) override {
        watch->calls.push_back("SetPath " + show(file));
        return real->SetPath(file);
    }
};

HRESULT WINAPI watchedCreate(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* out) {
    // Other classes, and shell links asked for by another interface, pass through unwrapped and
    // uncounted.
    if (!activeWatch || !IsEqualCLSID(clsid, CLSID_ShellLink) || !IsEqualIID(riid, IID_IShellLinkA)) {
        return osDefaults.coCreateInstance(clsid, outer, context, riid, out);
    }
    IShellLinkA* real = nullptr;
    HRESULT hr = osDefaults.coCreateInstance(clsid, outer, context, riid, (void**)&real);
    if (FAILED(hr)) {
        return hr;
    }
    activeWatch->created++;
    *out = static_cast<IShellLinkA*>(new WatchedLink(real, activeWatch));
    return S_OK;
}

} // namespace

LinkWatch::LinkWatch() {
    activeWatch = this;
    // Kept for the destructor alone; watchedCreate forwards to osDefaults, so an override
    // installed earlier is bypassed while the watch lives.
    saved = os.coCreateInstance;
    os.coCreateInstance = watchedCreate;
}

LinkWatch::~LinkWatch() {
    os.coCreateInstance = saved;
    activeWatch = nullptr;
}

CurrentDirOnScratch::CurrentDirOnScratch() {
    GetCurrentDirectoryA(sizeof saved, saved);
    moved = SetCurrentDirectoryA("S:\\") != 0;
}

// Restores the folder even if the move failed, which then changes nothing.
CurrentDirOnScratch::~CurrentDirOnScratch() {
    SetCurrentDirectoryA(saved);
}
