// Reading back what an installation leaves in Wine's real registry, special
// folders and shortcut files.
#pragma once

#include <windows.h>

#include <string>

// The value's text, or false when the value is missing or not REG_SZ.
bool readRegString(HKEY root, const std::string& key, const std::string& name, std::string* out);
// The same as a value to compare in one line: "<missing>" when there is none.
std::string regString(HKEY root, const std::string& key, const std::string& name);
bool regKeyExists(HKEY root, const std::string& key);
// The REG_DWORD value, or -1 when it is missing or of another type.
long long regDword(HKEY root, const std::string& key, const std::string& name);
void deleteRegTree(HKEY root, const std::string& key);

// The path of a shell special folder (CSIDL), or "" when it does not resolve.
std::string specialFolder(int csidl);

struct LinkInfo {
    std::string target;
    std::string workDir;
    std::string arguments;
    std::string description;
};

// Loads a .lnk file through the shell's link object.
bool readLink(const std::string& path, LinkInfo* out);

// For its life, the user's DWORD value valueName under HKCU\keyPath is value; then
// it is as it was (or gone, when there was none).
struct UserDwordForScope {
    const char* key;
    const char* name;
    DWORD saved = 0;
    bool hadValue = false;
    UserDwordForScope(const char* keyPath, const char* valueName, DWORD value);
    ~UserDwordForScope();
    UserDwordForScope(const UserDwordForScope&) = delete;
    UserDwordForScope& operator=(const UserDwordForScope&) = delete;
};

// For its life, the shell hides file extensions (Windows' default: the
// user's "Explorer\Advanced" value HideFileExt = 1), as a user sees names.
struct HiddenExtensions : UserDwordForScope {
    HiddenExtensions()
        : UserDwordForScope("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", "HideFileExt", 1) {}
};

// For its life, a program of this Wine that crashes ends at once with its
// exception code, as on a machine where nobody is asked (Wine's crash dialog
// off: HKCU\Software\Wine\WineDbg, ShowCrashDialog = 0); Wine's debugger
// reads the value when a program crashes.
struct NoCrashDialog : UserDwordForScope {
    NoCrashDialog() : UserDwordForScope("Software\\Wine\\WineDbg", "ShowCrashDialog", 0) {}
};

// Holds the lock's global name, as another user could, with a list that lets
// nobody in: the name the programs fall back to where the system offers no
// private namespaces. Returns null where it does (no other user can hold the
// lock's name there), and sets *offered.
HANDLE squatLockName(bool* offered);
