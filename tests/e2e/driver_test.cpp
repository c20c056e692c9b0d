// The driver's own checks: what the installer's tests cannot show, namely
// that its waits give up and kill, that it tells boxes apart, and that its
// PNG files are sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "pngwrite.h"

namespace {

std::string fixture(const char* mode) {
    return "\"" + wineHostPath(OV_E2E_FIXTURE) + "\" " + mode;
}

std::string screenshotPath(const char* name) {
    CreateDirectoryA(wineHostPath(OV_SCREENSHOT_DIR).c_str(), nullptr);
    return wineHostPath(OV_SCREENSHOT_DIR) + "\\" + name;
}

uint32_t bigEndianAt(const std::vector<unsigned char>& b, size_t at) {
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}

} // namespace

TEST(Driver, ReadsAnOkBoxAndPressesOk) {
    DrivenProgram program;
    ASSERT_TRUE(program.start(fixture("box-ok"))) << program.failure;
    HWND box = program.waitForMessageBox(kWaitWindow);
    ASSERT_TRUE(box) << program.failure;

    MessageBoxContents shown = readMessageBox(box);
    EXPECT_EQ(shown.caption, "Fixture Notice");
    EXPECT_EQ(shown.text, "First line\nsecond line");
    EXPECT_TRUE(hasOnlyOkButton(shown));
    EXPECT_FALSE(shown.icon);
    EXPECT_EQ(shown.owner, nullptr);
    EXPECT_TRUE(saveScreenshot({box}, screenshotPath("fixture-box.png")));

    pressOk(box);
    DWORD code = 0;
    ASSERT_TRUE(program.waitForExit(kWaitExit, &code)) << program.failure;
    EXPECT_EQ(code, 7u);
}

TEST(Driver, TellsABoxWithMoreButtonsAndAnIcon) {
    DrivenProgram program;
    ASSERT_TRUE(program.start(fixture("box-question"))) << program.failure;
    HWND box = program.waitForMessageBox(kWaitWindow);
    ASSERT_TRUE(box) << program.failure;

    MessageBoxContents shown = readMessageBox(box);
    EXPECT_FALSE(hasOnlyOkButton(shown));
    EXPECT_EQ(shown.buttons.size(), 2u);
    EXPECT_TRUE(shown.icon);

    pressOk(box);
    DWORD code = 0;
    ASSERT_TRUE(program.waitForExit(kWaitExit, &code)) << program.failure;
    EXPECT_EQ(code, (DWORD)IDOK);
}

TEST(Driver, AFailedWaitKillsTheProgram) {
    DrivenProgram waiting;
    ASSERT_TRUE(waiting.start(fixture("hang"))) << waiting.failure;
    EXPECT_EQ(waiting.waitForCaption("Never Shown", 300), nullptr);
    EXPECT_FALSE(waiting.running());
    EXPECT_NE(waiting.failure.find("was killed"), std::string::npos) << waiting.failure;

    DrivenProgram hung;
    ASSERT_TRUE(hung.start(fixture("hang"))) << hung.failure;
    DWORD code = 0;
    EXPECT_FALSE(hung.waitForExit(300, &code));
    EXPECT_FALSE(hung.running());
}

TEST(Driver, AWaitForAWindowEndsWhenTheProgramEnds) {
    DrivenProgram program;
    ASSERT_TRUE(program.start(fixture("nothing"))) << program.failure;
    EXPECT_EQ(program.waitForMessageBox(kWaitWindow), nullptr);
    EXPECT_NE(program.failure.find("exit code 3"), std::string::npos) << program.failure;
}

TEST(Driver, CannotStartAMissingProgram) {
    DrivenProgram program;
    EXPECT_FALSE(program.start("Z:\\no\\such\\program.exe"));
    EXPECT_FALSE(program.running());
    EXPECT_FALSE(program.waitForExit(100, nullptr));
}

TEST(PngWriter, ChecksumsMatchKnownValues) {
    const std::string digits = "123456789";
    EXPECT_EQ(crc32Of((const unsigned char*)digits.data(), digits.size()), 0xCBF43926u);
    const std::string word = "Wikipedia";
    EXPECT_EQ(adler32Of((const unsigned char*)word.data(), word.size()), 0x11E60398u);
    // Chunk checksums run on: two halves give the value of the whole.
    uint32_t first = crc32Of((const unsigned char*)digits.data(), 4);
    EXPECT_EQ(crc32Of((const unsigned char*)digits.data() + 4, 5, first), 0xCBF43926u);
}

TEST(PngWriter, SplitsLargeRowsIntoStoredBlocks) {
    // 200 x 120 RGB with its filter bytes is 72,120 bytes: two stored blocks.
    const int w = 200, h = 120;
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    for (size_t i = 0; i < rgb.size(); i++) {
        rgb[i] = (unsigned char)(i * 7 + i / 600);
    }
    std::vector<unsigned char> png = encodePng(w, h, rgb);

    ASSERT_GT(png.size(), 8u + 25u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(bigEndianAt(png, 16), (uint32_t)w);
    EXPECT_EQ(bigEndianAt(png, 20), (uint32_t)h);
    size_t idat = 8 + 25;
    EXPECT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    size_t z = idat + 8;
    EXPECT_EQ(png[z + 2], 0); // first block, not the last
    EXPECT_EQ(png[z + 3] | png[z + 4] << 8, 65535);
    size_t second = z + 2 + 5 + 65535;
    EXPECT_EQ(png[second], 1); // the last block
    EXPECT_EQ(png[second + 1] | png[second + 2] << 8, 72120 - 65535);
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");

    // The picture and its raw bytes go to the screenshots folder, where the
    // build's check decodes the PNG with an independent decoder and compares.
    ASSERT_TRUE(writePng(screenshotPath("pattern.png"), w, h, rgb));
    FILE* raw = fopen(screenshotPath("pattern.rgb").c_str(), "wb");
    ASSERT_TRUE(raw);
    EXPECT_EQ(fwrite(rgb.data(), 1, rgb.size(), raw), rgb.size());
    fclose(raw);
}

TEST(PngWriter, RefusesAPictureOfTheWrongSize) {
    std::vector<unsigned char> rgb(10);
    EXPECT_FALSE(writePng(screenshotPath("wrong.png"), 2, 2, rgb));
    EXPECT_FALSE(writePng(screenshotPath("empty.png"), 0, 0, {}));
}
