// The resources linked into the program: both page templates as the pages
// need them, the banner, the icons and the manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "resource.h"

namespace {

// Checks the dialog pages, banner, icons and manifest linked into the running program by reading
// their raw bytes, so no window is opened. resourceBytes copies one resource out of the module,
// and languagesOf lists the languages it is stored in. For a page, readPage walks the template
// with a TemplateReader, whose cursor moves on with each read, so fields must be read in the order
// they are stored. The resulting Page goes to expectPageFrame for what both pages share and to
// expectControls for the rest.
const WORD kEnglishUs = 1033;
const int kButtonAtom = 0x80;
const int kEditAtom = 0x81;
const int kStaticAtom = 0x82;

// An empty result means the resource was not found, so callers check the size or search the text
// first. LockResource only points into the module, hence the copy.
std::vector<unsigned char> resourceBytes(LPCSTR type, int id) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), kEnglishUs);
    if (!found) {
        return {};
    }
    const unsigned char* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    return std::vector<unsigned char>(data, data + SizeofResource(module, found));
}

// Runs while the enumeration call is still active, so out can point to the caller's local set.
// Returning FALSE would stop after the first language.
BOOL CALLBACK collectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR out) {
    reinterpret_cast<std::set<WORD>*>(out)->insert(language);
    return TRUE;
}

// A missing resource leaves the set empty, so comparing with {1033} fails for none as well as for
// too many.
std::set<WORD> languagesOf(LPCSTR type, int id) {
    std::set<WORD> languages;
    EnumResourceLanguagesA(GetModuleHandleA(nullptr), type, MAKEINTRESOURCEA(id), collectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

// Reads a classic dialog template.
struct TemplateReader {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;

    unsigned word() {
        EXPECT_LE(at + 2, bytes.size());
        unsigned w = bytes[at] | bytes[at + 1] << 8;
        at += 2;
        return w;
    }
    unsigned dword() {
        // The low half is read in a statement of its own, since C++ does not fix the order of two
        // word() calls in one expression and a swap would exchange the halves.
        unsigned low = word();
        return low | word() << 16;
    }
    // Positions are signed, so 0xFFFF must come out as -1 and not 65535.
    int shortValue() { return static_cast<short>(word()); }
    std::string text() {
        std::string s;
        for (unsigned c = word(); c != 0; c = word()) {
            s += static_cast<char>(c); // our texts are ASCII
        }
        return s;
    }
    // A name or an ordinal: the ordinal, or -1 with the name in text.
    int nameOrOrdinal(std::string* name) {
        name->clear();
        unsigned first = word();
        // 0xFFFF announces an ordinal in the next word. A first word of 0 is an empty name; any
        // other value is already the first character, so it goes in front of what text() reads.
        if (first == 0xFFFF) {
            return word();
        }
        if (first != 0) {
            name->assign(1, static_cast<char>(first));
            *name += text();
        }
        return -1;
    }
    // Control entries start on a four-byte boundary counted from the template's start: offset 46
    // becomes 48, and 48 stays 48.
    void alignToDword() { at = (at + 3) & ~size_t(3); }
};

struct Control {
    int id;
    int classAtom;
    unsigned style;
    std::string text;
    int x, y, cx, cy;
};

struct Page {
    unsigned style, exStyle;
    int x, y, cx, cy;
    int menu;
    std::string menuName, className, caption, font;
    int classOrdinal;
    int pointSize;
    std::vector<Control> controls;
};

Page readPage(int id) {
    std::vector<unsigned char> bytes = resourceBytes(RT_DIALOG, id);
    Page page{};
    // The fixed part takes 4 + 4 + 2 + 8 = 18 bytes. A fatal ASSERT cannot be used in a function
    // that returns a value, so the zeroed page is returned instead.
    EXPECT_GT(bytes.size(), 18u) << "template " << id;
    if (bytes.size() <= 18) {
        return page;
    }
    TemplateReader r{bytes};
    page.style = r.dword();
    // An extended template opens with the words 1 and 0xFFFF, which read as one dword give
    // 0xFFFF0001.
    EXPECT_NE(page.style, 0xFFFF0001u) << "an extended template, not a classic one";
    page.exStyle = r.dword();
    unsigned count = r.word();
    page.x = r.shortValue();
    page.y = r.shortValue();
    page.cx = r.shortValue();
    page.cy = r.shortValue();
    page.menu = r.nameOrOrdinal(&page.menuName);
    page.classOrdinal = r.nameOrOrdinal(&page.className);
    page.caption = r.text();
    // Size and face name are stored only when this flag is set; reading them without it would take
    // the first control's bytes for a font.
    if (page.style & DS_SETFONT) {
        page.pointSize = r.word();
        page.font = r.text();
    }
    for (unsigned i = 0; i < count; i++) {
        r.alignToDword();
        Control c{};
        c.style = r.dword();
        EXPECT_EQ(r.dword(), 0u) << "extended style of control " << i;
        c.x = r.shortValue();
        c.y = r.shortValue();
        c.cx = r.shortValue();
        c.cy = r.shortValue();
        c.id = r.word();
        std::string className;
        c.classAtom = r.nameOrOrdinal(&className);
        EXPECT_NE(c.classAtom, -1) << "control " << c.id << " names its class: " << className;
        std::string title;
        int titleOrdinal = r.nameOrOrdinal(&title);
        EXPECT_EQ(titleOrdinal, -1) << "control " << c.id << " has a resource as its text";
        c.text = title;
        unsigned extra = r.word();
        EXPECT_EQ(extra, 0u) << "creation data of control " << c.id;
        r.at += extra;
        page.controls.push_back(c);
    }
    return page;
}

void expectPageFrame(const Page& page, int cy) {
    EXPECT_EQ(page.style, 0x00C800C0u);
    EXPECT_EQ(page.exStyle, 0u);
    EXPECT_EQ(page.x, 200);
    EXPECT_EQ(page.y, 100);
    EXPECT_EQ(page.cx, 285);
    EXPECT_EQ(page.cy, cy);
    EXPECT_EQ(page.menu, -1);
    EXPECT_EQ(page.menuName, "") << "no menu";
    EXPECT_EQ(page.classOrdinal, -1);
    EXPECT_EQ(page.className, "") << "the standard dialog class";
    EXPECT_EQ(page.caption, "Orvel View Pro Demo Installation");
    EXPECT_EQ(page.pointSize, 10);
    EXPECT_EQ(page.font, "Arial");
}

void expectControls(const Page& page, const std::vector<Control>& expected) {
    // Stops before the loop indexes page.controls, but only this function returns; the calling
    // test goes on.
    ASSERT_EQ(page.controls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        const Control& e = expected[i];
        const Control& a = page.controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(e.id));
        EXPECT_EQ(a.id, e.id);
        EXPECT_EQ(a.classAtom, e.classAtom);
        EXPECT_EQ(a.style, e.style) << std::hex << a.style;
        EXPECT_EQ(a.text, e.text);
        EXPECT_EQ(a.x, e.x);
        EXPECT_EQ(a.y, e.y);
        EXPECT_EQ(a.cx, e.cx);
        EXPECT_EQ(a.cy, e.cy);
    }
}

} // namespace

TEST(Resources, MainPageTemplate) {
    Page page = readPage(IDD_MAIN_PAGE);
    expectPageFrame(page, 210);
    // Compared by position, since the order of controls in a template is also their tab order. The
    // last one ends at 188 + 22 = 210, the bottom of the page.
    expectControls(page, {
        {2310, kStaticAtom, 0x50020001, "-", 11, 88, 262, 10},
        {2315, kStaticAtom, 0x50020080, "Please select the target folder. C:\\app\\ovdemo is suggested", 11, 102, 262, 10},
        {2316, kStaticAtom, 0x50020080, "to allow later config file writing without admin rights.", 11, 112, 262, 10},
        {1200, kEditAtom, 0x50810080, "", 11, 126, 225, 10},
        {1201, kButtonAtom, 0x50010000, "...", 241, 125, 32, 10},
        {1150, kButtonAtom, 0x50010003, "Create desktop icon", 111, 140, 262, 10},
        {1105, kButtonAtom, 0x50010001, "Install to selected folder", 11, 153, 262, 12},
        {1103, kButtonAtom, 0x50010000, "Install to Microsoft standard location", 11, 170, 262, 12},
        {2390, kStaticAtom, 0x50020080, "", 11, 188, 262, 22},
    });
}

TEST(Resources, CompletionPageTemplate) {
    Page page = readPage(IDD_DONE_PAGE);
    expectPageFrame(page, 146);
    expectControls(page, {
        {2320, kStaticAtom, 0x50020001, "Installation done.", 11, 90, 262, 10},
        {2, kButtonAtom, 0x50010001, "OK", 11, 128, 262, 12},
    });
}

TEST(Resources, EveryResourceIsInUsEnglishOnly) {
    const std::set<WORD> english = {kEnglishUs};
    EXPECT_EQ(languagesOf(RT_DIALOG, IDD_MAIN_PAGE), english);
    EXPECT_EQ(languagesOf(RT_DIALOG, IDD_DONE_PAGE), english);
    EXPECT_EQ(languagesOf(RT_BITMAP, IDB_BANNER), english);
    EXPECT_EQ(languagesOf(RT_GROUP_ICON, IDI_INSTALLER), english);
}

TEST(Resources, BannerIsAnUncompressed24BitPictureOf480By160WithDarkTextOnWhite) {
    std::vector<unsigned char> bytes = resourceBytes(RT_BITMAP, IDB_BANNER);
    ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    memcpy(&header, bytes.data(), sizeof header);
    EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header.biWidth, 480);
    EXPECT_EQ(header.biHeight, 160) << "bottom-up";
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    // Bitmap rows are padded to four bytes; 480 * 3 = 1440 is already a multiple, so the stride
    // stays 1440. A 24-bit picture needs no colour table, so the pixels are expected right after
    // the header.
    const size_t stride = (480 * 3 + 3) & ~3u;
    ASSERT_GE(bytes.size(), header.biSize + stride * 160);

    // Counts dark and white pixels in rows top..bottom (from the top).
    auto count = [&](int top, int bottom, int* dark, int* white) {
        *dark = *white = 0;
        for (int y = top; y < bottom; y++) {
            // Rows are stored from the bottom up: the top row, y = 0, is stored row 159.
            const unsigned char* row = bytes.data() + header.biSize + stride * (159 - y);
            for (int x = 0; x < 480; x++) {
                // Summing the three colours makes their order irrelevant: dark is an average below
                // 90, white only the full 765.
                int sum = row[3 * x] + row[3 * x + 1] + row[3 * x + 2];
                *dark += sum < 3 * 90;
                *white += sum == 3 * 255;
            }
        }
    };
    int dark, white;
    count(0, 160, &dark, &white);
    EXPECT_GT(white, 480 * 160 * 3 / 4) << "a white ground";
    count(95, 160, &dark, &white);
    EXPECT_GT(dark, 500) << "the name in dark letters in the lower part";
    count(0, 95, &dark, &white);
    EXPECT_GT(dark, 500) << "the emblem above it";
}

TEST(Resources, IconGroupHas16And32And48PixelIconsOf32Bits) {
    std::vector<unsigned char> group = resourceBytes(RT_GROUP_ICON, IDI_INSTALLER);
    ASSERT_GE(group.size(), 6u);
    // The group starts with 6 bytes holding the count at offset 4, then 14 bytes an icon; three
    // icons make 6 + 42 = 48 bytes. The exact size check keeps the loop inside the data.
    unsigned count = group[4] | group[5] << 8;
    ASSERT_EQ(group.size(), 6 + 14 * count);
    std::set<int> sizes;
    for (unsigned i = 0; i < count; i++) {
        const unsigned char* e = group.data() + 6 + 14 * i;
        // One byte cannot hold 256, so the format stores it as 0.
        int width = e[0] ? e[0] : 256;
        int height = e[1] ? e[1] : 256;
        int bits = e[6] | e[7] << 8;
        int iconId = e[12] | e[13] << 8;
        EXPECT_EQ(width, height);
        EXPECT_EQ(bits, 32) << "icon of " << width;
        sizes.insert(width);

        std::vector<unsigned char> icon = resourceBytes(RT_ICON, iconId);
        ASSERT_GE(icon.size(), sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER header;
        memcpy(&header, icon.data(), sizeof header);
        EXPECT_EQ(header.biWidth, width);
        EXPECT_EQ(header.biBitCount, 32);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
}

TEST(Resources, ManifestRequiresAdministratorRights) {
    // Type 24 is the manifest type, and id 1 the one Windows applies when it starts a program.
    std::vector<unsigned char> bytes = resourceBytes(MAKEINTRESOURCEA(24), 1);
    std::string manifest(bytes.begin(), bytes.end());
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"requireAdministrator\""), std::string::npos) << manifest;
}
