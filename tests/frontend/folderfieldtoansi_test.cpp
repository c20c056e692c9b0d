// The folder name from wide text to the system's 8-bit code page when that
// is UTF-8. Wine accepts the no-best-fit flag and a used-default pointer
// there; Windows refuses both for UTF-8 (ERROR_INVALID_FLAGS or
// ERROR_INVALID_PARAMETER). The conversion and the code page are put at the
// platform boundary as Windows gives them.
#include <gtest/gtest.h>

#include <windows.h>
#include <string.h>

#include <string>

#include "frontend.h"
#include "installerstate.h"
#include "msgboxes.h"
#include "oscalls.h"
#include "override.h"
#include "targetrules.h"

namespace {

UINT WINAPI utf8CodePage() {
    return CP_UTF8;
}

bool isUtf8(UINT codePage) {
    return codePage == CP_UTF8 || codePage == CP_ACP;
}

// WideCharToMultiByte of a system whose code page is UTF-8, with the flags
// Windows documents as invalid for it failing as there.
int WINAPI utf8WideToMultiByte(UINT codePage, DWORD flags, LPCWCH text, int length, LPSTR out, int size,
                               LPCCH defaultChar, LPBOOL usedDefault) {
    if (!isUtf8(codePage)) {
        return osDefaults.wideCharToMultiByte(codePage, flags, text, length, out, size, defaultChar, usedDefault);
    }
    if (flags & ~(DWORD)WC_ERR_INVALID_CHARS) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (defaultChar || usedDefault) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return osDefaults.wideCharToMultiByte(CP_UTF8, flags, text, length, out, size, nullptr, nullptr);
}

int WINAPI utf8MultiByteToWide(UINT codePage, DWORD flags, LPCCH text, int length, LPWSTR out, int size) {
    return osDefaults.multiByteToWideChar(isUtf8(codePage) ? CP_UTF8 : codePage, flags, text, length, out, size);
}

std::string utf8(const std::wstring& text) {
    char out[4096];
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out, sizeof out, nullptr, nullptr);
    return n > 0 ? std::string(out) : std::string();
}

struct Utf8CodePageTest : testing::Test {
    Override<decltype(os.getACP)> acp{os.getACP, utf8CodePage};
    Override<decltype(os.wideCharToMultiByte)> w2m{os.wideCharToMultiByte, utf8WideToMultiByte};
    Override<decltype(os.multiByteToWideChar)> m2w{os.multiByteToWideChar, utf8MultiByteToWide};
    MessageBoxRecorder boxes;
};

} // namespace

// Every letter is held in UTF-8: no folder is refused for its letters, and
// the buffer takes the longest text the field gives (551 letters of three
// bytes each).
TEST_F(Utf8CodePageTest, AFolderOfAnyLettersIsAcceptedWhole) {
    const std::wstring cases[] = {
        L"c:\\app\\ovdemo",
        L"C:\\\u0141\u00f3d\u017a\\OV",                             // Łódź
        L"C:\\\u041f\u0440\u0438\u043b\u043e\u0436\u0435\u043d\u0438\u044f", // Приложения
        L"C:\\\u8868\\\xD83D\xDCC4",                                 // 表, and an emoji beyond 16 bits
        L"C:\\" + std::wstring(548, L'\u8868'),                       // 551 letters of three bytes
    };
    for (const std::wstring& name : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&name - cases));
        char out[kFolderBufferSize];
        ASSERT_TRUE(folderNameToAnsi(name.c_str(), out, sizeof out));
        EXPECT_EQ(std::string(out), utf8(name));
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

// Half of a surrogate pair is no letter: refused as a name the installer
// cannot use, never bent to U+FFFD.
TEST_F(Utf8CodePageTest, HalfASurrogatePairIsRefused) {
    const std::wstring name = L"C:\\odd\xD83D";
    char out[kFolderBufferSize];
    EXPECT_FALSE(folderNameToAnsi(name.c_str(), out, sizeof out));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Wrong Installation Path");
}

// The length rule counts letters, not bytes: 246 Cyrillic letters (two bytes
// each in UTF-8) are accepted, 247 refused.
TEST_F(Utf8CodePageTest, TheLengthRuleCountsLetters) {
    for (size_t letters : {246u, 247u}) {
        boxes.boxes.clear();
        std::wstring name = L"S:\\" + std::wstring(letters - 3, L'\u0434');
        ASSERT_TRUE(folderNameToAnsi(name.c_str(), installerState.targetFolder, kFolderBufferSize));
        EXPECT_EQ(checkDriveLetter(), letters == 246 ? 0 : 9) << letters;
        EXPECT_EQ(boxes.boxes.size(), letters == 246 ? 0u : 1u) << letters;
    }
}
