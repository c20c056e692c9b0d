#include "unixtools.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

std::string unixPathOf(const std::string& windowsPath) {
    typedef char*(CDECL * UnixName)(LPCWSTR);
    UnixName unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH];
    if (!unixName || !MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH)) {
        return "";
    }
    char* name = unixName(wide);
    if (!name) {
        return "";
    }
    std::string path = name;
    HeapFree(GetProcessHeap(), 0, name);
    return path;
}

std::string runUnix(const std::string& program, const std::string& arg1, const std::string& arg2,
                    const std::string& arg3) {
    // The program as Windows names it under Z:, which maps to /.
    std::string line = "Z:" + program;
    for (size_t i = 2; i < line.size(); i++) {
        if (line[i] == '/') {
            line[i] = '\\';
        }
    }
    for (const std::string* arg : {&arg1, &arg2, &arg3}) {
        if (!arg->empty()) {
            line += " \"" + *arg + "\"";
        }
    }
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    // For a Unix program Wine gives no process handle, and its thread
    // handle is none of ours to close: nothing is waited for or closed then.
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
        return line + " did not start (error " + std::to_string(GetLastError()) + ")";
    }
    if (process.hProcess) {
        WaitForSingleObject(process.hProcess, 30000);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    return "";
}

std::string removeLink(const std::string& path) {
    std::string failed = runUnix("/bin/rm", "-f", unixPathOf(path));
    // Wine does not wait for a Unix program's end.
    for (int i = 0; i < 100 && failed.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; i++) {
        Sleep(100);
    }
    return failed.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ? path + " stays" : failed;
}

std::string ownerOf(const std::string& path) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        return "";
    }
    char* text = nullptr;
    std::string result;
    if (owner && ConvertSidToStringSidA(owner, &text)) {
        result = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return result;
}
