/*
 * Stands between the code under test and a real shell link object, so that the calls which make a
 * link can be counted and failed one at a time. A counted method first asks faultNow with its own
 * name: on true it sets a last error and returns a failure without reaching the real object,
 * otherwise it forwards its arguments unchanged. The remaining methods forward at once and take no
 * number in the count. Both interfaces share one reference count, and the release that brings it
 * to zero also gives back what the wrapper holds of the real object.
 */
#include "faultylink.h"

#include "faults.h"

namespace {

// A method that the injector made fail: it does nothing, and the last error
// says why, as a refused real call leaves it.
HRESULT refused(HRESULT hr) {
    // Save passes E_ACCESSDENIED and gets the matching Win32 error; the setters' E_FAIL and the
    // query's E_NOINTERFACE both become ERROR_GEN_FAILURE.
    SetLastError(hr == E_ACCESSDENIED ? ERROR_ACCESS_DENIED : ERROR_GEN_FAILURE);
    return hr;
}

// COM's interfaces are tables of virtual methods: the wrapper overrides them.
struct FaultyLink : IShellLinkA, IPersistFile {
    // Starts at 1 for the pointer that wrapShellLink returns, so nobody calls AddRef after
    // construction.
    LONG refs = 1;
    // Owned: the reference taken over from the caller, given back in Release.
    IShellLinkA* link;
    IPersistFile* file = nullptr; // the real object's, once asked for

    explicit FaultyLink(IShellLinkA* real) : link(real) {}

    // IUnknown, shared by both faces.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) {
            return E_POINTER;
        }
        *out = nullptr;
        // Both bases derive from IUnknown, so the cast has to name one. COM compares objects by
        // their IUnknown pointer, which must therefore come from the same base every time.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IShellLinkA)) {
            *out = static_cast<IShellLinkA*>(this);
        } else if (IsEqualIID(iid, IID_IPersistFile)) {
            // Asked on each query, even when file is already held, so a second query takes a
            // number of its own.
            if (faultNow("IShellLinkA::QueryInterface(IPersistFile)")) {
                return refused(E_NOINTERFACE);
            }
            // Fetched once and kept until the last Release. The IPersistFile methods below use
            // file without a null test, which holds because that face is handed out only after
            // this step.
            if (!file) {
                HRESULT hr = link->QueryInterface(IID_IPersistFile, (void**)&file);
                if (FAILED(hr)) {
                    file = nullptr;
                    return hr;
                }
            }
            *out = static_cast<IPersistFile*>(this);
        } else {
            // The caller gets the real object's own pointer and reference here, so AddRef below
            // must not run for it.
            return link->QueryInterface(iid, out);
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&refs); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG left = InterlockedDecrement(&refs);
        // For example, creation gives 1 and a query for IPersistFile 2; the two releases then
        // bring 1 and 0, and only the second frees anything.
        if (left == 0) {
            if (file) {
                file->Release();
            }
            link->Release();
            delete this;
        }
        return (ULONG)left;
    }

    // IShellLinkA: the setters count; the rest only pass through.
    HRESULT STDMETHODCALLTYPE SetPath(LPCSTR path) override {
        // A refused call leaves the real link's path as it was, yet still takes its number in the
        // sequence, as a forwarded one does.
        return faultNow("IShellLinkA::SetPath") ? refused(E_FAIL) : link->SetPath(path);
    }
    HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCSTR dir) override {
        return faultNow("IShellLinkA::SetWorkingDirectory") ? refused(E_FAIL) : link->SetWorkingDirectory(dir);
    }
    HRESULT STDMETHODCALLTYPE SetArguments(LPCSTR args) override {
        return faultNow("IShellLinkA::SetArguments") ? refused(E_FAIL) : link->SetArguments(args);
    }
    HRESULT STDMETHODCALLTYPE SetDescription(LPCSTR text) override {
        return faultNow("IShellLinkA::SetDescription") ? refused(E_FAIL) : link->SetDescription(text);
    }
    HRESULT STDMETHODCALLTYPE SetIconLocation(LPCSTR path, int index) override {
        return faultNow("IShellLinkA::SetIconLocation") ? refused(E_FAIL) : link->SetIconLocation(path, index);
    }
    HRESULT STDMETHODCALLTYPE GetPath(LPSTR out, int size, WIN32_FIND_DATAA* fd, DWORD flags) override {
        return link->GetPath(out, size, fd, flags);
    }
    HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE* list) override { return link->GetIDList(list); }
    HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE list) override { return link->SetIDList(list); }
    HRESULT STDMETHODCALLTYPE GetDescription(LPSTR out, int size) override { return link->GetDescription(out, size); }
    HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPSTR out, int size) override {
        return link->GetWorkingDirectory(out, size);
    }
    HRESULT STDMETHODCALLTYPE GetArguments(LPSTR out, int size) override { return link->GetArguments(out, size); }
    HRESULT STDMETHODCALLTYPE GetHotkey(WORD* key) override { return link->GetHotkey(key); }
    HRESULT STDMETHODCALLTYPE SetHotkey(WORD key) override { return link->SetHotkey(key); }
    HRESULT STDMETHODCALLTYPE GetShowCmd(int* cmd) override { return link->GetShowCmd(cmd); }
    HRESULT STDMETHODCALLTYPE SetShowCmd(int cmd) override { return link->SetShowCmd(cmd); }
    HRESULT STDMETHODCALLTYPE GetIconLocation(LPSTR out, int size, int* index) override {
        return link->GetIconLocation(out, size, index);
    }
    HRESULT STDMETHODCALLTYPE SetRelativePath(LPCSTR path, DWORD reserved) override {
        return link->SetRelativePath(path, reserved);
    }
    HRESULT STDMETHODCALLTYPE Resolve(HWND owner, DWORD flags) override { return link->Resolve(owner, flags); }

    // IPersistFile: Save counts.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* cls) override { return file->GetClassID(cls); }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return file->IsDirty(); }
    HRESULT STDMETHODCALLTYPE Load(LPCOLESTR path, DWORD mode) override { return file->Load(path, mode); }
    HRESULT STDMETHODCALLTYPE Save(LPCOLESTR path, BOOL remember) override {
        // Refused before the real Save, so this call writes no file.
        return faultNow("IPersistFile::Save") ? refused(E_ACCESSDENIED) : file->Save(path, remember);
    }
    HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR path) override { return file->SaveCompleted(path); }
    HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* path) override { return file->GetCurFile(path); }
};

} // namespace

IShellLinkA* wrapShellLink(IShellLinkA* real) {
    return new FaultyLink(real);
}
