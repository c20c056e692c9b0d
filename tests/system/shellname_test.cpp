/*
 * Checks shellNameToWide, which turns the three STRRET kinds (allocated wide string, inline ANSI
 * text, offset into an item) into wide text in a caller's buffer. The same table of names goes
 * through each kind, and a guarded Buffer shows whether anything was written past the stated
 * capacity.
 */
#include <gtest/gtest.h>

#include <string.h>
#include <wchar.h>

#include <string>

#include "shellname.h"

namespace {

// Counts the terminator: "1234567" takes all 8 places and fits, "12345678" would need 9 and is
// refused.
const int kCapacity = 8;

// out[kCapacity] onwards must stay untouched.
struct Buffer {
    WCHAR text[kCapacity + 4];
    Buffer() { wmemset(text, L'#', kCapacity + 4); }
    bool guardIntact() const {
        for (int i = kCapacity; i < kCapacity + 4; i++) {
            if (text[i] != L'#') {
                return false;
            }
        }
        return true;
    }
};

// The text must come from CoTaskMemAlloc because the converter takes ownership; the test expects
// pOleStr to be null afterwards.
STRRET wideName(const wchar_t* text) {
    STRRET name;
    name.uType = STRRET_WSTR;
    size_t bytes = (wcslen(text) + 1) * sizeof(WCHAR);
    name.pOleStr = (LPWSTR)CoTaskMemAlloc(bytes);
    memcpy(name.pOleStr, text, bytes);
    return name;
}

STRRET ansiName(const char* text) {
    STRRET name;
    name.uType = STRRET_CSTR;
    memset(name.cStr, 0, sizeof name.cStr);
    strncpy(name.cStr, text, sizeof name.cStr);
    return name;
}

} // namespace

TEST(ShellNameTest, NamesThatFitAreCopiedAndLongerOnesAreRefused) {
    struct Case {
        const char* text;
        bool fits;
    };
    const Case cases[] = {{"", true}, {"demo", true}, {"1234567", true}, {"12345678", false}, {"123456789abc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::wstring wide(c.text, c.text + strlen(c.text));
        // A refused name leaves an empty string, not a shortened one.
        std::wstring expected = c.fits ? wide : L"";

        Buffer fromWide;
        STRRET name = wideName(wide.c_str());
        EXPECT_EQ(shellNameToWide(&name, nullptr, fromWide.text, kCapacity), c.fits);
        EXPECT_EQ(std::wstring(fromWide.text), expected);
        EXPECT_TRUE(fromWide.guardIntact());
        EXPECT_EQ(name.pOleStr, nullptr) << "wide name not freed";

        Buffer fromAnsi;
        name = ansiName(c.text);
        EXPECT_EQ(shellNameToWide(&name, nullptr, fromAnsi.text, kCapacity), c.fits);
        EXPECT_EQ(std::wstring(fromAnsi.text), expected);
        EXPECT_TRUE(fromAnsi.guardIntact());

        // The text lies inside the item, at the given offset.
        char item[64] = "\x10\x20\x30\x40";
        // Offset 4 skips the four leading bytes, so a converter that ignored uOffset would return
        // them as text.
        strcpy(item + 4, c.text);
        Buffer fromOffset;
        name.uType = STRRET_OFFSET;
        name.uOffset = 4;
        EXPECT_EQ(shellNameToWide(&name, (LPCITEMIDLIST)item, fromOffset.text, kCapacity), c.fits);
        EXPECT_EQ(std::wstring(fromOffset.text), expected);
        EXPECT_TRUE(fromOffset.guardIntact());
    }
}

TEST(ShellNameTest, AnUnterminatedAnsiRecordIsReadToItsEnd) {
    STRRET name;
    name.uType = STRRET_CSTR;
    // No terminator anywhere in cStr, so the read must stop at the array's size.
    memset(name.cStr, 'a', sizeof name.cStr);
    WCHAR out[512];
    EXPECT_TRUE(shellNameToWide(&name, nullptr, out, 512));
    EXPECT_EQ(std::wstring(out), std::wstring(sizeof name.cStr, L'a'));
}

TEST(ShellNameTest, OtherKindsGiveAnEmptyName) {
    STRRET name;
    name.uType = 7;
    // Buffer starts filled with '#', so an empty result proves the terminator was written.
    Buffer out;
    EXPECT_TRUE(shellNameToWide(&name, nullptr, out.text, kCapacity));
    EXPECT_EQ(out.text[0], L'\0');
}
