// What each built program shows Windows about itself, read back from its file:
// the icon group that Explorer, links and the list of installed programs show
// (the viewer's and the uninstaller's), and the manifest that sets its rights
// and the systems it was made for (all three).
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "driver.h"
#include "product.h"

namespace {

// A program's file loaded as data, for its resources.
struct Image {
    HMODULE module;
    explicit Image(const char* file) {
        module = LoadLibraryExA(wineHostPath(file).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    ~Image() {
        if (module) {
            FreeLibrary(module);
        }
    }
    std::vector<unsigned char> bytes(LPCSTR type, LPCSTR name) const {
        HRSRC found = FindResourceA(module, name, type);
        if (!found) {
            return {};
        }
        const unsigned char* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
        return std::vector<unsigned char>(data, data + SizeofResource(module, found));
    }
};

BOOL CALLBACK takeFirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
    *reinterpret_cast<LPCSTR*>(out) = name;
    return FALSE;
}

unsigned le16(const unsigned char* p) { return p[0] | p[1] << 8; }
unsigned long be32(const unsigned char* p) {
    return (unsigned long)p[0] << 24 | (unsigned long)p[1] << 16 | (unsigned long)p[2] << 8 | p[3];
}

// One picture of an icon group.
struct IconPicture {
    int size = 0;
    int groupBits = 0;  // the colour depth the group entry states
    int imageBits = 0;  // the colour depth of the picture itself
    bool png = false;
    std::vector<unsigned char> data;
    // 32-bit bitmaps only: the pixel at x, y (from the top), as 0xAARRGGBB.
    unsigned long pixel(int x, int y) const {
        const unsigned char* p = data.data() + sizeof(BITMAPINFOHEADER) + 4 * ((size - 1 - y) * size + x);
        return (unsigned long)p[3] << 24 | (unsigned long)p[2] << 16 | (unsigned long)p[1] << 8 | p[0];
    }
};

// The program's first icon group (the one Windows shows for the file), its
// pictures in the group's order.
std::vector<IconPicture> firstIconGroup(const Image& image) {
    LPCSTR name = nullptr;
    EnumResourceNamesA(image.module, RT_GROUP_ICON, takeFirstName, reinterpret_cast<LONG_PTR>(&name));
    if (!name) {
        return {};
    }
    std::vector<unsigned char> group = image.bytes(RT_GROUP_ICON, name);
    std::vector<IconPicture> pictures;
    if (group.size() < 6 || group.size() != 6 + 14 * le16(&group[4])) {
        ADD_FAILURE() << "the icon group's directory is malformed";
        return {};
    }
    for (unsigned i = 0; i < le16(&group[4]); i++) {
        const unsigned char* e = group.data() + 6 + 14 * i;
        IconPicture picture;
        picture.size = e[0] ? e[0] : 256;
        EXPECT_EQ(e[1] ? e[1] : 256, picture.size) << "a square picture";
        picture.groupBits = le16(e + 6);
        picture.data = image.bytes(RT_ICON, MAKEINTRESOURCEA(le16(e + 12)));
        static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (picture.data.size() >= 33 && memcmp(picture.data.data(), kPng, sizeof kPng) == 0) {
            // IHDR: width, height, bit depth, colour type (6: RGBA).
            picture.png = true;
            const unsigned char* ihdr = picture.data.data() + 16;
            EXPECT_EQ(be32(ihdr), (unsigned long)picture.size);
            EXPECT_EQ(be32(ihdr + 4), (unsigned long)picture.size);
            picture.imageBits = ihdr[9] == 6 ? 4 * ihdr[8] : 0;
        } else if (picture.data.size() >= sizeof(BITMAPINFOHEADER)) {
            BITMAPINFOHEADER header;
            memcpy(&header, picture.data.data(), sizeof header);
            EXPECT_EQ(header.biWidth, picture.size);
            EXPECT_EQ(header.biHeight, 2 * picture.size) << "colour and mask";
            picture.imageBits = header.biBitCount;
            size_t pixels = sizeof header + 4u * picture.size * picture.size;
            EXPECT_GE(picture.data.size(), pixels) << "a picture of " << picture.size << " cut short";
            if (picture.data.size() < pixels) {
                picture.imageBits = 0;
            }
        }
        pictures.push_back(picture);
    }
    return pictures;
}

bool opaque(unsigned long argb) { return (argb >> 24) == 0xFF; }

// Whether the colour is the emblem's dark blue ring (31, 58, 104) or pupil.
bool emblemBlue(unsigned long argb) { return (argb & 0xFFFFFF) == 0x1F3A68; }

// Whether the colour is mostly red: the removal badge.
bool reddish(unsigned long argb) {
    int r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
    return r > 150 && g < 90 && b < 90;
}

} // namespace

TEST(ProgramIcons, ViewerAndUninstallerCarryTheEmblemIn32BitsAtEverySize) {
    for (const char* file : {OV_OVIEW_EXE, OV_OVREMOVE_EXE}) {
        SCOPED_TRACE(file);
        Image image(file);
        ASSERT_TRUE(image.module);
        std::vector<IconPicture> pictures = firstIconGroup(image);
        std::set<int> sizes;
        for (const IconPicture& picture : pictures) {
            SCOPED_TRACE(picture.size);
            sizes.insert(picture.size);
            EXPECT_EQ(picture.groupBits, 32);
            EXPECT_EQ(picture.imageBits, 32);
            EXPECT_EQ(picture.png, picture.size == 256) << "PNG for 256 pixels, bitmaps below";
            // The system makes an icon of every picture.
            HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(picture.data.data()),
                                                  (DWORD)picture.data.size(), TRUE, 0x00030000, picture.size,
                                                  picture.size, 0);
            EXPECT_TRUE(icon) << "not an icon Windows can show";
            if (icon) {
                DestroyIcon(icon);
            }
            if (!picture.png && picture.imageBits == 32) {
                // The emblem: a clear corner, and its dark blue ring at the
                // top, just inside the edge.
                EXPECT_EQ(picture.pixel(0, 0) >> 24, 0u) << "the top left corner is clear";
                unsigned long ring = picture.pixel(picture.size / 2, picture.size / 12);
                EXPECT_TRUE(opaque(ring) && emblemBlue(ring)) << std::hex << ring;
            }
        }
        EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 256}));
    }
}

TEST(ProgramIcons, UninstallersIconIsTheViewersMarkedAsARemoval) {
    Image viewer(OV_OVIEW_EXE), uninstaller(OV_OVREMOVE_EXE);
    ASSERT_TRUE(viewer.module && uninstaller.module);
    std::vector<IconPicture> viewerPictures = firstIconGroup(viewer);
    std::vector<IconPicture> uninstallerPictures = firstIconGroup(uninstaller);
    ASSERT_EQ(viewerPictures.size(), uninstallerPictures.size());
    for (size_t i = 0; i < viewerPictures.size(); i++) {
        const IconPicture& a = viewerPictures[i];
        const IconPicture& b = uninstallerPictures[i];
        ASSERT_EQ(a.size, b.size);
        if (a.png || a.imageBits != 32 || b.imageBits != 32) {
            continue;
        }
        SCOPED_TRACE(a.size);
        // The same emblem, and a red badge in the lower right corner only.
        int changedOutside = 0, redInBadge = 0, redInViewer = 0;
        for (int y = 0; y < a.size; y++) {
            for (int x = 0; x < a.size; x++) {
                bool badgeQuarter = x >= a.size * 2 / 5 && y >= a.size * 2 / 5;
                changedOutside += !badgeQuarter && a.pixel(x, y) != b.pixel(x, y);
                redInBadge += badgeQuarter && reddish(b.pixel(x, y));
                redInViewer += reddish(a.pixel(x, y));
            }
        }
        EXPECT_EQ(changedOutside, 0);
        EXPECT_GE(redInBadge, a.size * a.size / 16) << "a badge of a visible size";
        EXPECT_EQ(redInViewer, 0);
    }
}

namespace {

struct ProgramManifest {
    const char* file;
    const char* name;
    const char* level;
} const kManifests[] = {
    {OV_INSTALLER, OV_PACKAGE_ID ".Installer", "requireAdministrator"},
    {OV_OVIEW_EXE, OV_PACKAGE_ID ".Viewer", "asInvoker"},
    {OV_OVREMOVE_EXE, OV_PACKAGE_ID ".Uninstall", "requireAdministrator"},
};

// Windows 7, 8, 8.1, and 10 and 11.
const char* const kSupportedSystems[] = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
};

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        n++;
    }
    return n;
}

} // namespace

TEST(ProgramManifests, EachProgramStatesItsRightsTheSupportedSystemsAndTheProductVersion) {
    for (const ProgramManifest& program : kManifests) {
        SCOPED_TRACE(program.file);
        Image image(program.file);
        ASSERT_TRUE(image.module);
        std::vector<unsigned char> bytes = image.bytes(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1));
        ASSERT_FALSE(bytes.empty()) << "no manifest of the program's own (RT_MANIFEST 1)";
        std::string manifest(bytes.begin(), bytes.end());

        EXPECT_EQ(count(manifest, "<requestedExecutionLevel "), 1u);
        EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"" + std::string(program.level) + "\""),
                  std::string::npos)
            << manifest;
        EXPECT_NE(manifest.find("<assemblyIdentity type=\"win32\" name=\"" + std::string(program.name) +
                                "\" version=\"" OV_VERSION_TEXT "\""),
                  std::string::npos)
            << manifest;
        EXPECT_NE(manifest.find("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">"),
                  std::string::npos);
        EXPECT_EQ(count(manifest, "<supportedOS "), 4u);
        for (const char* system : kSupportedSystems) {
            EXPECT_EQ(count(manifest, std::string("<supportedOS Id=\"") + system + "\"/>"), 1u) << system;
        }

        // The system's own reader takes it (a manifest it cannot read stops
        // the program from starting at all).
        std::string path = wineHostPath(program.file);
        ACTCTXA context = {};
        context.cbSize = sizeof context;
        context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        context.lpSource = path.c_str();
        context.lpResourceName = MAKEINTRESOURCEA(1);
        HANDLE handle = CreateActCtxA(&context);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE) << "error " << GetLastError();
        if (handle != INVALID_HANDLE_VALUE) {
            ReleaseActCtx(handle);
        }
    }
}

namespace {

std::wstring setting(HANDLE context, const wchar_t* space, const wchar_t* name) {
    wchar_t value[128] = L"";
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, space, name, value, 128, &written)) {
        return L"(none)";
    }
    return value;
}

// The encoded identity of the activation context's assembly number index
// (1 is the program's own, its dependencies follow), or an empty text.
std::wstring assemblyIdentity(HANDLE context, DWORD index) {
    alignas(8) unsigned char buffer[4096];
    SIZE_T needed = 0;
    if (!QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, buffer, sizeof buffer,
                      &needed)) {
        return L"";
    }
    const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION* info =
        reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer);
    return info->lpAssemblyEncodedAssemblyIdentity ? info->lpAssemblyEncodedAssemblyIdentity : L"";
}

} // namespace

// As the system reads each manifest: aware of each monitor's DPI (in its
// second form where the system has it) in the namespace of Windows 10 1607,
// per monitor for Windows 8.1 and of the system's DPI before, in that of
// Windows Vista; and bound to version 6 of the common controls.
TEST(ProgramManifests, EachProgramFollowsTheDisplaysScalingAndTakesTheThemedControls) {
    for (const ProgramManifest& program : kManifests) {
        SCOPED_TRACE(program.file);
        std::string path = wineHostPath(program.file);
        ACTCTXA request = {};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = path.c_str();
        request.lpResourceName = MAKEINTRESOURCEA(1);
        HANDLE context = CreateActCtxA(&request);
        ASSERT_NE(context, INVALID_HANDLE_VALUE) << "error " << GetLastError();
        EXPECT_EQ(setting(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
                  L"PerMonitorV2, PerMonitor");
        EXPECT_EQ(setting(context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
        std::wstring controls = assemblyIdentity(context, 2);
        EXPECT_NE(controls.find(L"Microsoft.Windows.Common-Controls"), std::wstring::npos);
        EXPECT_NE(controls.find(L"version=\"6."), std::wstring::npos);
        EXPECT_NE(controls.find(L"publicKeyToken=\"6595b64144ccf1df\""), std::wstring::npos);
        ReleaseActCtx(context);
    }
}
