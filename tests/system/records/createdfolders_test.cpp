#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "createdfolders.h"
#include "pathsize.h"
#include "recordnames.h"
#include "regtext.h"

TEST(CreatedFolders, ComposesInnermostFirst) {
    struct Case {
        const char* firstNew;
        const char* target;
        const char* earlier;
        int size;
        const char* record;
    } cases[] = {
        {"C:\\a", "C:\\a\\b\\c", "", 100, "C:\\a\\b\\c|C:\\a\\b|C:\\a"},
        {"C:\\a\\b\\c", "C:\\a\\b\\c", "", 100, "C:\\a\\b\\c"},
        {"", "C:\\a\\b", "", 100, ""},
        // a folder that is not on the way to the target is no parent of it
        {"C:\\a\\x", "C:\\a\\b", "", 100, ""},
        {"C:\\a", "C:\\ab", "", 100, ""},
        // an earlier record counts for folders on the way, in any letter case
        {"", "C:\\a\\b", "c:\\A|C:\\other|C:\\a\\b\\deeper", 100, "C:\\a"},
        {"C:\\a\\b", "C:\\a\\b", "C:\\a\\b|C:\\a", 100, "C:\\a\\b|C:\\a"},
        // outermost levels are left out when the record is full
        {"C:\\a", "C:\\a\\b\\c", "", 17, "C:\\a\\b\\c|C:\\a\\b"},
        {"C:\\a", "C:\\a\\b\\c", "", 8, ""},
        {"\\\\server\\share\\a", "\\\\server\\share\\a\\b", "", 100, "\\\\server\\share\\a\\b|\\\\server\\share\\a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + std::string(" from ") + c.firstNew);
        char out[100];
        memset(out, 'x', sizeof out);
        composeCreatedFolders(c.firstNew, c.target, c.earlier, out, c.size);
        EXPECT_STREQ(out, c.record);
    }
}

// Code page 932, its lead bytes given here: ソ (83 5C) and 表 (95 5C) end in
// the backslash's byte, 怖 (95 7C) in the separator's, and ア (83 41) and
// ヂ (83 61) differ only in a second byte that a byte-wise case-blind
// comparison would take for 'A' and 'a'.
TEST(CreatedFolders, ComposesLetterByLetterInTwoByteCodePages) {
    LeadBytes cp932 = {};
    for (int b = 0x81; b <= 0x9F; b++) {
        cp932.lead[b] = 1;
    }
    for (int b = 0xE0; b <= 0xFC; b++) {
        cp932.lead[b] = 1;
    }
#define SO "\x83\x5c"
#define HYO "\x95\x5c"
#define KOWA "\x95\x7c"
#define A_KANA "\x83\x41"
#define DJI "\x83\x61"
    struct Case {
        const char* name;
        const char* firstNew;
        const char* target;
        const char* earlier;
        const char* record;
    } cases[] = {
        {"both levels whole", "C:\\" SO, "C:\\" SO "\\" HYO, "", "C:\\" SO "\\" HYO "|C:\\" SO},
        {"a last letter ending in 0x5C is no level", "C:\\x\\" SO, "C:\\x\\" SO, "", "C:\\x\\" SO},
        {"an earlier record's letter ending in '|'", "", "C:\\" KOWA "\\b", "C:\\" KOWA, "C:\\" KOWA},
        {"second bytes compared as they are", "", "C:\\" DJI "\\b", "C:\\" A_KANA, ""},
        {"plain letters beside them case-blind", "", "C:\\" SO "x\\b", "c:\\" SO "X", "C:\\" SO "x"},
    };
#undef SO
#undef HYO
#undef KOWA
#undef A_KANA
#undef DJI
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[100];
        memset(out, 'x', sizeof out);
        composeCreatedFolders(c.firstNew, c.target, c.earlier, out, sizeof out, cp932);
        EXPECT_STREQ(out, c.record);
    }
}

// The uninstaller's side: the record read back wide and walked folder by
// folder, as the installer composed it.
TEST(CreatedFolders, ReadsTheRecordBackWideFolderByFolder) {
    struct Case {
        const char* name;
        DWORD type; // REG_NONE: no value at all
        const char* stored;
        CreatedFoldersRead read;
        std::vector<std::wstring> folders;
    } cases[] = {
        {"no record", REG_NONE, "", kRecordMissing, {}},
        {"an empty record", REG_SZ, "", kRecordRead, {}},
        {"innermost first", REG_SZ, "C:\\a\\b\\c|C:\\a\\b|C:\\a", kRecordRead, {L"C:\\a\\b\\c", L"C:\\a\\b", L"C:\\a"}},
        {"an empty item between two is passed over", REG_SZ, "C:\\a||C:\\b", kRecordRead, {L"C:\\a", L"C:\\b"}},
        {"of another type", REG_EXPAND_SZ, "C:\\a", kRecordUnreadable, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY);
        if (c.type != REG_NONE) {
            HKEY key;
            ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                      nullptr),
                      ERROR_SUCCESS);
            RegSetValueExA(key, OV_CREATED_FOLDERS_VALUE, 0, c.type, (const BYTE*)c.stored,
                           (DWORD)strlen(c.stored) + 1);
            RegCloseKey(key);
        }
        static wchar_t list[kCreatedFoldersSize];
        wmemset(list, L'x', kCreatedFoldersSize);
        EXPECT_EQ(readCreatedFoldersRecord(list), c.read);
        std::vector<std::wstring> folders;
        wchar_t folder[kPathSize];
        for (const wchar_t* cursor = list; nextCreatedFolder(&cursor, folder);) {
            folders.emplace_back(folder);
        }
        EXPECT_EQ(folders, c.folders);
        char text[kCreatedFoldersSize];
        readCreatedFoldersText(text, sizeof text);
        EXPECT_STREQ(text, c.read == kRecordRead ? c.stored : "");
    }
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, OV_UNINSTALL_KEY);
}
