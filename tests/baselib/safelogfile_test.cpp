// A log at a name the caller gives is written only into a file of its own:
// never through a link or a second name to another file, never into a file
// another user owns, never into a folder; what is refused stays untouched.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "safelogfile.h"
#include "scratch.h"

namespace {

// Runs a program of the Unix host (Wine starts them as it starts Windows
// ones) on path's Unix name, and waits for it. Wine gives no exit code of a
// Unix program: the caller looks at what changed.
bool onUnixName(const std::string& program, const std::string& before, const std::string& path) {
    typedef char*(CDECL * UnixName)(LPCWSTR);
    UnixName unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH];
    if (!unixName || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH)) {
        return false;
    }
    char* name = unixName(wide);
    if (!name) {
        return false;
    }
    std::string line = program + " " + before + " \"" + name + "\"";
    HeapFree(GetProcessHeap(), 0, name);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
        return false;
    }
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Whether done holds within ten seconds (a Unix program may still be at work).
template <class F>
bool soon(F done) {
    for (int i = 0; i < 100; i++) {
        if (done()) {
            return true;
        }
        Sleep(100);
    }
    return done();
}

bool namesSomething(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_FILE_NOT_FOUND;
}

// Opens path as a log and writes text; false when the log was refused.
bool logInto(const std::string& path, const std::string& text) {
    std::wstring wide(path.begin(), path.end());
    HANDLE log = openNamedLogFile(wide.c_str());
    if (log == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    WriteFile(log, text.data(), (DWORD)text.size(), &written, nullptr);
    CloseHandle(log);
    return true;
}

} // namespace

TEST(SafeLogFile, WritesOnlyIntoAFileOfItsOwn) {
    std::string root = freshScratchPath("safelog");
    // Links that lead nowhere are taken away as the host takes them.
    // The host's program runs on its own: done once the folder is gone.
    auto removeAll = [&] {
        return !namesSomething(root) ||
               (onUnixName("Z:\\bin\\rm", "-rf", root) && soon([&] { return !namesSomething(root); }));
    };
    ASSERT_TRUE(removeAll());
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    const std::string precious = "another file's own bytes, never a log's\r\n";
    std::string other = root + "\\other.txt";
    writeFile(other, precious);

    // A new name, and an old log of ours: the log, and only it.
    EXPECT_TRUE(logInto(root + "\\new.log", "the log"));
    EXPECT_EQ(readFile(root + "\\new.log"), "the log");
    writeFile(root + "\\old.log", "an older log, longer than the new one");
    EXPECT_TRUE(logInto(root + "\\old.log", "the log"));
    EXPECT_EQ(readFile(root + "\\old.log"), "the log");

    // A second name of another file.
    ASSERT_TRUE(CreateHardLinkA((root + "\\hard.log").c_str(), other.c_str(), nullptr));
    EXPECT_FALSE(logInto(root + "\\hard.log", "the log"));
    EXPECT_EQ(readFile(other), precious);

    // A link to another file.
    ASSERT_TRUE(onUnixName("Z:\\bin\\ln", "-s other.txt", root + "\\link.log"));
    ASSERT_TRUE(soon([&] { return namesSomething(root + "\\link.log"); })) << "no link was made";
    EXPECT_FALSE(logInto(root + "\\link.log", "the log"));
    EXPECT_EQ(readFile(other), precious);

    // A folder, and no name at all.
    ASSERT_TRUE(CreateDirectoryA((root + "\\folder.log").c_str(), nullptr));
    EXPECT_FALSE(logInto(root + "\\folder.log", "the log"));
    EXPECT_EQ(openNamedLogFile(L""), INVALID_HANDLE_VALUE);

    // A file that another user owns (this needs root to hand it over).
    std::string theirs = root + "\\theirs.log";
    writeFile(theirs, precious);
    ASSERT_TRUE(onUnixName("Z:\\bin\\chown", "nobody", theirs));
    auto ownedByNobody = [&] {
        SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION;
        DWORD needed = 0;
        GetFileSecurityA(theirs.c_str(), what, nullptr, 0, &needed);
        std::string descriptor(needed, '\0');
        PSID owner = nullptr;
        BOOL defaulted = FALSE;
        return needed > 0 && GetFileSecurityA(theirs.c_str(), what, &descriptor[0], needed, &needed) &&
               GetSecurityDescriptorOwner(&descriptor[0], &owner, &defaulted) && owner &&
               IsWellKnownSid(owner, WinAnonymousSid);
    };
    if (!soon(ownedByNobody)) {
        removeAll();
        GTEST_SKIP() << "chown changed nothing: this needs root";
    }
    EXPECT_FALSE(logInto(theirs, "the log"));
    EXPECT_EQ(readFile(theirs), precious);
    EXPECT_TRUE(removeAll());
}
