#include "scratch.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>

std::string freshScratchPath(const std::string& name) {
    std::string path = "S:\\" + name;
    removeTree(path);
    return path;
}

// Wide calls, so that folders deeper than the narrow calls reach (an
// installation may make them) can be removed as well: long paths go in the
// \\?\ form, short ones as they are, so the system reads them as it reads
// the narrow texts.
static std::wstring wideForm(const std::wstring& path) {
    // MAX_PATH is 260, so a path of 247 characters goes as it is and one of 248 gets the prefix.
    return path.size() >= MAX_PATH - 12 ? L"\\\\?\\" + path : path;
}

static bool removeTreeW(const std::wstring& path) {
    std::wstring sys = wideForm(path);
    DWORD attr = GetFileAttributesW(sys.c_str());
    // A missing path counts as removed, so cleaning twice succeeds.
    if (attr == INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) {
        // A read-only file would refuse deletion.
        SetFileAttributesW(sys.c_str(), FILE_ATTRIBUTE_NORMAL);
        return DeleteFileW(sys.c_str()) != 0;
    }
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(wideForm(path + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring n = fd.cFileName;
            // Following these two would recurse into the same folder or climb to its parent.
            if (n != L"." && n != L"..") {
                // The result can be dropped: an item left behind makes RemoveDirectoryW below fail
                // on a folder that is not empty.
                removeTreeW(path + L"\\" + n);
            }
        } while (FindNextFileW(h, &fd));
        // Closed before the removal, since an open search keeps the folder in use.
        FindClose(h);
    }
    return RemoveDirectoryW(sys.c_str()) != 0;
}

bool removeTree(const std::string& path) {
    std::wstring wide(path.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], (int)wide.size());
    if (n <= 0) {
        return false;
    }
    // With -1 as the length, n counts the terminator too: "S:\a" gives 5 and is cut to 4.
    wide.resize(n - 1);
    return removeTreeW(wide);
}

bool fileExists(const std::string& path) {
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::string& path) {
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ansiText(const wchar_t* text) {
    char out[4096] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        std::string name = entry.cFileName;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

bool isProbeFileName(const std::string& name) {
    return name.size() == 12 && name.find_first_not_of("0123456789abcdef") == 8 && name.compare(8, 4, ".exe") == 0;
}
