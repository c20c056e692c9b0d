// Whether a running program holds a file: only a holder that keeps others
// from writing makes it "in use"; a read-only file, a missing one or a
// folder without rights fail for other reasons and are not.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "fileinuse.h"
#include "oscalls.h"
#include "override.h"
#include "scratch.h"

namespace {

struct Held {
    HANDLE h;
    explicit Held(HANDLE handle) : h(handle) {}
    ~Held() {
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
};

FILETIME lastWrite(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

DWORD injectedError;

HANDLE WINAPI failingCreate(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    SetLastError(injectedError);
    return INVALID_HANDLE_VALUE;
}

} // namespace

TEST(FileInUse, OnlyAHolderThatDeniesWritingMakesAFileInUse) {
    std::string folder = freshScratchPath("inuse");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    std::string file = folder + "\\oview.exe";
    writeFile(file, "program bytes");
    std::string readOnly = folder + "\\readonly.exe";
    writeFile(readOnly, "kept");
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));

    struct Case {
        const char* what;
        std::string path;
        DWORD holderShares; // 0: nobody holds the file
        bool inUse;
    } cases[] = {
        {"a file nobody holds", file, 0, false},
        {"a missing file", folder + "\\missing.exe", 0, false},
        {"a folder", folder, 0, false},
        {"a read-only file", readOnly, 0, false},
        {"held, others may only read", file, FILE_SHARE_READ, true},
        {"held, others may read and write it but not delete it", file, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
    };
    for (const Case& c : cases) {
        FILETIME before = lastWrite(c.path);
        {
            Held holder(c.holderShares ? CreateFileA(c.path.c_str(), GENERIC_READ, c.holderShares, nullptr,
                                                     OPEN_EXISTING, 0, nullptr)
                                       : INVALID_HANDLE_VALUE);
            ASSERT_TRUE(!c.holderShares || holder.h != INVALID_HANDLE_VALUE) << c.what;
            EXPECT_EQ(fileInUse(c.path.c_str()), c.inUse) << c.what;
        }
        FILETIME after = lastWrite(c.path);
        EXPECT_EQ(CompareFileTime(&before, &after), 0) << c.what << ": the check changed the file";
    }
    EXPECT_EQ(readFile(file), "program bytes");
    EXPECT_EQ(readFile(readOnly), "kept");
    // The check keeps no handle: the file can be opened without sharing.
    Held exclusive(CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_NE(exclusive.h, INVALID_HANDLE_VALUE);

    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    removeTree(folder);
}

// Failures that a real drive here cannot give: a folder without rights (the
// system refuses access) and a file locked by another program.
TEST(FileInUse, ReadsTheReasonTheSystemGives) {
    struct Case {
        DWORD error;
        bool inUse;
    } cases[] = {
        {ERROR_ACCESS_DENIED, false},
        {ERROR_PATH_NOT_FOUND, false},
        {ERROR_WRITE_PROTECT, false},
        {ERROR_SHARING_VIOLATION, true},
        {ERROR_LOCK_VIOLATION, true},
    };
    Override<decltype(os.createFile)> create{os.createFile, failingCreate};
    for (const Case& c : cases) {
        injectedError = c.error;
        EXPECT_EQ(fileInUse("S:\\any\\oview.exe"), c.inUse) << "error " << c.error;
    }
}
