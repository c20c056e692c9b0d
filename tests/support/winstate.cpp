#include "winstate.h"

#include <sddl.h>

#include "oscalls.h"

#include <shlobj.h>

bool readRegString(HKEY root, const std::string& key, const std::string& name, std::string* out) {
    char data[2048];
    DWORD size = sizeof data;
    DWORD type = 0;
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) {
        return false;
    }
    LONG rc = RegQueryValueExA(h, name.c_str(), nullptr, &type, (BYTE*)data, &size);
    RegCloseKey(h);
    // Text that does not fit data makes the query fail and counts as missing. An empty value must
    // stop here, because size - 1 below would wrap around.
    if (rc != ERROR_SUCCESS || type != REG_SZ || size == 0) {
        return false;
    }
    // "abc" is stored as 4 bytes, and 3 are kept.
    out->assign(data, size - 1); // the stored terminator
    return true;
}

std::string regString(HKEY root, const std::string& key, const std::string& name) {
    std::string value;
    return readRegString(root, key, name, &value) ? value : "<missing>";
}

bool regKeyExists(HKEY root, const std::string& key) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(h);
    return true;
}

// The wider return type keeps -1 apart from real data: a stored 0xFFFFFFFF comes back as
// 4294967295.
long long regDword(HKEY root, const std::string& key, const std::string& name) {
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) {
        return -1;
    }
    LONG rc = RegQueryValueExA(h, name.c_str(), nullptr, &type, (BYTE*)&value, &size);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? (long long)value : -1;
}

void deleteRegTree(HKEY root, const std::string& key) {
    // Neither result is looked at, so a key that does not exist is no error.
    RegDeleteTreeA(root, key.c_str());
    RegDeleteKeyA(root, key.c_str());
}

std::string specialFolder(int csidl) {
    char path[MAX_PATH] = "";
    if (SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) {
        return "";
    }
    return path;
}

bool readLink(const std::string& path, LinkInfo* out) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link))) {
        return false;
    }
    IPersistFile* file = nullptr;
    bool ok = false;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
        wchar_t wide[MAX_PATH * 2];
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH * 2);
        // The getters below answer from the loaded file, so Load has to succeed first.
        if (SUCCEEDED(file->Load(wide, STGM_READ))) {
            char buf[1024];
            // Emptied before each getter, whose results are not checked: a failing one then yields
            // "" and not the text of the property before it.
            buf[0] = '\0';
            // The raw path is the stored text, which may hold unexpanded environment variables.
            link->GetPath(buf, sizeof buf, nullptr, SLGP_RAWPATH);
            out->target = buf;
            buf[0] = '\0';
            link->GetWorkingDirectory(buf, sizeof buf);
            out->workDir = buf;
            buf[0] = '\0';
            link->GetArguments(buf, sizeof buf);
            out->arguments = buf;
            buf[0] = '\0';
            link->GetDescription(buf, sizeof buf);
            out->description = buf;
            ok = true;
        }
        file->Release();
    }
    link->Release();
    return ok;
}

UserDwordForScope::UserDwordForScope(const char* keyPath, const char* valueName, DWORD value) : key(keyPath), name(valueName) {
    HKEY handle;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS) {
        return;
    }
    DWORD size = sizeof saved;
    DWORD type = 0;
    hadValue = RegQueryValueExA(handle, name, nullptr, &type, (BYTE*)&saved, &size) == ERROR_SUCCESS &&
               type == REG_DWORD;
    RegSetValueExA(handle, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(handle);
}

UserDwordForScope::~UserDwordForScope() {
    HKEY handle;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_WRITE, &handle) != ERROR_SUCCESS) {
        return;
    }
    if (hadValue) {
        RegSetValueExA(handle, name, 0, REG_DWORD, (const BYTE*)&saved, sizeof saved);
    } else {
        RegDeleteValueA(handle, name);
    }
    RegCloseKey(handle);
}

HANDLE squatLockName(bool* offered) {
    HANDLE boundary = os.createBoundaryDescriptorW(L"probe", 0);
    *offered = boundary || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
    if (*offered) {
        os.deleteBoundaryDescriptor(boundary);
        return nullptr;
    }
    PSECURITY_DESCRIPTOR nobody = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P", SDDL_REVISION_1, &nobody, nullptr)) {
        return nullptr;
    }
    SECURITY_ATTRIBUTES sa = {sizeof sa, nobody, FALSE};
    HANDLE squatter = CreateMutexW(&sa, FALSE, L"Global\\Tamberlin.OrvelViewDemo.Lock");
    LocalFree(nobody);
    return squatter;
}
