// The wide path helpers both programs build their paths with: a path that
// does not fit is refused whole (a cut path names some other file), and
// names compare as the file system compares them.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <wchar.h>

#include <string>

#include "pathexists.h"
#include "widetext.h"

TEST(WidePaths, JoinAndAppendFitOrLeaveNoCutPath) {
    struct Case {
        // Room in letters, terminator included: C:\a, the added backslash and b make 6 letters, so
        // 7 is enough and 6 is not.
        int size;
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* joined; // null: does not fit
    } cases[] = {
        {7, L"C:\\a", L"b", L"C:\\a\\b"}, // exactly fits with its terminator
        {6, L"C:\\a", L"b", nullptr},
        {16, L"C:", L"x.exe", L"C:\\x.exe"},
        {0, L"C:\\a", L"b", nullptr},
    };
    for (const Case& c : cases) {
        wchar_t out[16];
        // Filler that shows whether a refused join wrote its empty string, or, for size 0, wrote
        // anything.
        wmemset(out, L'#', 16);
        bool fits = joinPath(out, c.size, c.folder, c.name);
        EXPECT_EQ(fits, c.joined != nullptr) << c.size;
        if (c.joined) {
            EXPECT_STREQ(out, c.joined);
        } else if (c.size > 0) {
            EXPECT_STREQ(out, L"") << c.size;
        } else {
            EXPECT_EQ(out[0], L'#') << "size 0 writes nothing";
        }
    }

    // On refusal joinPath empties its output, but appendWide keeps the text it was given. Here 4
    // letters and .lnk make 8, and x makes 9.
    wchar_t path[10] = L"C:\\a";
    EXPECT_TRUE(appendWide(path, 10, L".lnk"));
    EXPECT_STREQ(path, L"C:\\a.lnk");
    EXPECT_FALSE(appendWide(path, 9, L"x")); // 9 letters and the terminator need 10
    EXPECT_STREQ(path, L"C:\\a.lnk") << "a refused append leaves the text as it was";
    EXPECT_TRUE(appendWide(path, 10, L"x"));
    EXPECT_STREQ(path, L"C:\\a.lnkx");
}

// The system's wide printf leaves a text it cuts without its null; a reader
// of the buffer would run on into what lies after it.
TEST(WidePaths, FormattedTextEndsWithItsNullAlsoWhenCut) {
    struct Case {
        int size;
        const wchar_t* text;  // what the buffer holds after
        int length;           // the answer; -1: cut
    } cases[] = {
        {16, L"C:\\\u0141\u00f3d\u017a: 5", 10},
        {11, L"C:\\\u0141\u00f3d\u017a: 5", 10}, // exactly fits with its null
        {10, L"C:\\\u0141\u00f3d\u017a: ", -1},  // one short: the last letter goes
        {4, L"C:\\", -1},
        {1, L"", -1},
    };
    for (const Case& c : cases) {
        wchar_t out[20];
        wmemset(out, L'#', 20);
        EXPECT_EQ(formatWide(out, c.size, L"%ls: %d", L"C:\\\u0141\u00f3d\u017a", 5), c.length) << c.size;
        EXPECT_STREQ(out, c.text) << c.size;
        EXPECT_EQ(out[c.size], L'#') << "nothing written past the buffer, size " << c.size;
    }
}

// The whole run of backslashes before the last name is dropped, and a folder directly under the
// drive gives the bare "C:". With no backslash, or only a leading one, there is no parent and the
// output is emptied.
TEST(WidePaths, ParentFolder) {
    struct Case {
        const wchar_t* path;
        const wchar_t* parent; // null: none
    } cases[] = {
        {L"C:\\Program Files\\ovdemo\\oview.exe", L"C:\\Program Files\\ovdemo"},
        {L"C:\\ovdemo", L"C:"},
        {L"C:\\ovdemo\\\\oview.exe", L"C:\\ovdemo"},
        {L"oview.exe", nullptr},
        {L"\\oview.exe", nullptr},
    };
    for (const Case& c : cases) {
        wchar_t out[64];
        bool found = parentFolder(c.path, out, 64);
        EXPECT_EQ(found, c.parent != nullptr) << c.path;
        EXPECT_STREQ(out, c.parent ? c.parent : L"") << c.path;
    }
    // The parent C:\abc needs 7 places with its terminator; it is refused, not shortened to "C:\".
    wchar_t small[4];
    EXPECT_FALSE(parentFolder(L"C:\\abc\\d", small, 4)) << "a parent that does not fit";
    EXPECT_STREQ(small, L"");
}

TEST(WidePaths, NamesCompareAsTheFileSystemComparesThem) {
    EXPECT_TRUE(sameName(L"C:\\OVDEMO\\OView.EXE", L"c:\\ovdemo\\oview.exe"));
    EXPECT_TRUE(sameName(L"C:\\\u00c4rger", L"c:\\\u00e4rger")) << "case of letters beyond ASCII";
    // A trailing backslash counts as a difference, so both names need the same form before they
    // are compared.
    EXPECT_FALSE(sameName(L"C:\\ovdemo", L"C:\\ovdemo\\"));
    EXPECT_FALSE(sameName(L"stra\u00dfe", L"strasse")) << "no linguistic equivalence";
}

TEST(WidePaths, SpecialFolderNeedsRoomForAnyPathAndHasNoTrailingBackslash) {
    // One short of MAX_PATH is refused however short the real folder is.
    wchar_t small[MAX_PATH - 1];
    small[0] = L'#';
    EXPECT_FALSE(specialFolderPath(CSIDL_DESKTOPDIRECTORY, small, MAX_PATH - 1));
    EXPECT_STREQ(small, L"");

    wchar_t desktop[MAX_PATH];
    ASSERT_TRUE(specialFolderPath(CSIDL_DESKTOPDIRECTORY, desktop, MAX_PATH));
    size_t len = wcslen(desktop);
    // Keeps the index len - 1 valid and rules out a bare drive.
    ASSERT_GT(len, 2u);
    EXPECT_NE(desktop[len - 1], L'\\');
    EXPECT_EQ(pathExists(desktop, true), 1);
}

TEST(WidePaths, MayExistIsFalseOnlyWhenTheSystemSaysNotThere) {
    wchar_t windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    std::wstring folder = windows;
    EXPECT_TRUE(pathMayExist(folder.c_str()));
    EXPECT_FALSE(pathMayExist((folder + L"\\no such file.txt").c_str()));
    // Windows reports a missing folder on the way with a different error (ERROR_PATH_NOT_FOUND)
    // from a missing file (ERROR_FILE_NOT_FOUND); both must count as not there.
    EXPECT_FALSE(pathMayExist((folder + L"\\no such folder\\file.txt").c_str()));
    EXPECT_FALSE(pathMayExist(L""));
}
