// Each program's version block as Windows reads it for Properties, Details:
// the same product, maker and version for all three, and a description and
// original file name of each program's own, in US English.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "driver.h"

namespace {

// Reads the version resource of three programs from their files and compares it with a table row
// for each. The one test loads a file's version block into a buffer and checks the fixed numbers,
// then the language and code page pair, then the texts, which queryText looks up under that same
// pair. VerQueryValueA hands out pointers into the block, so the buffer must live until the last
// lookup. Finally the file is mapped as data to list the languages the resource is stored in.
struct Program {
    const char* file;
    const char* description;
    const char* originalName;
} const kPrograms[] = {
    {OV_INSTALLER, "Orvel View Demo installer", "ovinstall.exe"},
    {OV_OVIEW_EXE, "Orvel View", "oview.exe"},
    {OV_OVREMOVE_EXE, "Orvel View Demo uninstaller", "ovremove.exe"},
};

BOOL CALLBACK collectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR out) {
    reinterpret_cast<std::set<WORD>*>(out)->insert(language);
    return TRUE;
}

std::string queryText(std::vector<char>& block, const std::string& name) {
    char* text = nullptr;
    UINT length = 0;
    // The key joins language and code page in hex: 0x0409 is 1033 and 0x04B0 is 1200, the pair the
    // test expects in the translation entry.
    std::string key = "\\StringFileInfo\\040904B0\\" + name;
    if (!VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) || !text) {
        return "(none)";
    }
    return std::string(text); // the block terminates each text
}

} // namespace

TEST(VersionInfo, EachProgramCarriesItsVersionBlock) {
    for (const Program& program : kPrograms) {
        std::string path = wineHostPath(program.file);
        SCOPED_TRACE(path);

        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        // An ASSERT in this loop ends the whole test, so programs later in the table are then not
        // looked at.
        ASSERT_GT(size, 0u) << "no version block";
        std::vector<char> block(size);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
        ASSERT_GE(length, sizeof *fixed);
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // MAKELONG takes the low word first: MAKELONG(5, 1) is 0x00010005, read as 1.5, and
        // MAKELONG(3, 8) adds 8.3, together the text 1.5.8.3.
        EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(5, 1)) << std::hex << fixed->dwFileVersionMS;
        EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(3, 8)) << std::hex << fixed->dwFileVersionLS;
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

        WORD* translation = nullptr;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                                   &length));
        ASSERT_GE(length, 4u);
        EXPECT_EQ(translation[0], 1033) << "US English";
        EXPECT_EQ(translation[1], 1200) << "Unicode texts";

        struct {
            const char* name;
            std::string text;
        } const texts[] = {
            {"ProductName", "Orvel View Demo"},
            {"CompanyName", "Tamberlin Technologies"},
            {"FileDescription", program.description},
            {"OriginalFilename", program.originalName},
            {"FileVersion", "1.5.8.3"},
            {"ProductVersion", "1.5.8.3"},
        };
        for (const auto& t : texts) {
            EXPECT_EQ(queryText(block, t.name), t.text) << t.name;
        }

        // The resource itself is stored under US English only.
        HMODULE image = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(image);
        std::set<WORD> languages;
        EnumResourceLanguagesA(image, RT_VERSION, MAKEINTRESOURCEA(1), collectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        FreeLibrary(image);
        EXPECT_EQ(languages, std::set<WORD>{1033});
    }
}
