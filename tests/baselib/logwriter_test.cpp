// Both programs' logs reach their files through one writer: UTF-8 after the
// byte order mark, CR LF at every line's end, a text of any length written
// piece by piece without a letter or a line end split between two pieces.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "logpieces.h"
#include "logwriter.h"
#include "oscalls.h"
#include "override.h"
#include "scratch.h"

namespace {

struct LogWriterTest : testing::Test {
    std::string root = freshScratchPath("logwriter");
    std::string path = root + "\\test.log";
    HANDLE file = INVALID_HANDLE_VALUE;
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
    }
    void TearDown() override {
        removeTree(root);
    }
    std::string written() {
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            file = INVALID_HANDLE_VALUE;
        }
        return readFile(path);
    }
};

// What the file must hold for text, worked out apart from the writer: every
// line break as CR LF, then the whole text converted at once.
std::string expectedBytes(const std::wstring& text) {
    std::wstring lines;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) {
            lines += L'\r';
        }
        lines += text[i];
    }
    int size = WideCharToMultiByte(CP_UTF8, 0, lines.c_str(), (int)lines.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, lines.c_str(), (int)lines.size(), &utf8[0], size, nullptr, nullptr);
    return utf8;
}

BOOL WINAPI noWrite(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) {
    *written = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

BOOL WINAPI shortWrite(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    return WriteFile(file, bytes, size / 2, written, overlapped);
}

int WINAPI noConversion(UINT, DWORD, LPCWCH, int, LPSTR, int, LPCCH, LPBOOL) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
}

int WINAPI noCodePage(UINT, DWORD, LPCCH, int, LPWSTR, int) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

} // namespace

TEST_F(LogWriterTest, BeginsWithTheMarkAndEndsEachLineWithCrLf) {
    ASSERT_EQ(startLogFile(file), kLogWritten);
    EXPECT_EQ(writeLogText(file, L"first\nsecond\r\nthird \u0141\u00f3d\u017a \U0001F600\n"), kLogWritten);
    EXPECT_EQ(writeLogText(file, L"\nappended"), kLogWritten);
    EXPECT_EQ(written(), "\xEF\xBB\xBF"
                         "first\r\nsecond\r\nthird \xC5\x81\xC3\xB3"
                         "d\xC5\xBA \xF0\x9F\x98\x80\r\n\r\nappended");
}

// Texts longer than a piece, with a letter of two halves or a line break at
// every place around the pieces' ends: the bytes are those of the whole text.
TEST_F(LogWriterTest, ALongTextIsWrittenAsAWhole) {
    std::wstring all;
    std::string expected;
    const wchar_t* const kAtTheEnd[] = {L"\U0001F600", L"\n", L"\r\n", L"\u00e9"};
    for (int before = kLogPieceUnits - 4; before <= kLogPieceUnits + 1; before++) {
        for (const wchar_t* end : kAtTheEnd) {
            std::wstring text = std::wstring(before, L'a') + end + std::wstring(kLogPieceUnits, L'\n') + L"b";
            ASSERT_EQ(writeLogText(file, text.c_str()), kLogWritten);
            expected += expectedBytes(text);
        }
    }
    EXPECT_TRUE(written() == expected) << "the file differs from the texts written";
}

TEST_F(LogWriterTest, TellsWhetherTheTextDidNotConvertOrWasNotWritten) {
    {
        Override<decltype(os.writeFile)> w{os.writeFile, noWrite};
        EXPECT_EQ(startLogFile(file), kLogNotWritten);
        EXPECT_EQ(writeLogText(file, L"line\n"), kLogNotWritten);
    }
    {
        Override<decltype(os.writeFile)> w{os.writeFile, shortWrite};
        EXPECT_EQ(writeLogText(file, L"line\n"), kLogNotWritten) << "a piece not written whole";
    }
    {
        Override<decltype(os.wideCharToMultiByte)> c{os.wideCharToMultiByte, noConversion};
        EXPECT_EQ(writeLogText(file, L"line\n"), kLogNotConverted);
    }
    EXPECT_EQ(writeLogText(file, L""), kLogWritten);
    EXPECT_EQ(written(), "lin") << "only the short write's bytes";
}

// An 8-bit text for the log: as the code page has it, or, when the system
// cannot convert it, its ASCII letters with '?' for the rest.
TEST(LogTextOf, KeepsTheAsciiLettersWhenTheCodePageDoesNotConvert) {
    wchar_t out[16];
    logTextOf("caf\xE9", out, 16);
    EXPECT_EQ(std::wstring(out), L"caf\u00e9") << "code page 1252";
    Override<decltype(os.multiByteToWideChar)> c{os.multiByteToWideChar, noCodePage};
    logTextOf("caf\xE9 au lait", out, 16);
    EXPECT_EQ(std::wstring(out), L"caf? au lait");
    logTextOf("a text longer than out", out, 8);
    EXPECT_EQ(std::wstring(out), L"a text ");
}
