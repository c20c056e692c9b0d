// The driver's own checks: what the installer's tests cannot show, namely
// that its waits give up and kill, that it tells boxes apart, that its
// pictures show what was drawn and that its PNG files are sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver.h"
#include "pngwrite.h"

namespace {

std::string fixture(const char* mode) {
    return "\"" + wineHostPath(OV_E2E_FIXTURE) + "\" " + mode;
}

// Starts the fixture in mode and waits for the message box it shows.
HWND boxOf(DrivenProgram& program, const char* mode) {
    return program.start(fixture(mode)) ? program.waitForMessageBox(kWaitWindow) : nullptr;
}

std::string screenshotPath(const char* name) {
    CreateDirectoryA(wineHostPath(OV_SCREENSHOT_DIR).c_str(), nullptr);
    return wineHostPath(OV_SCREENSHOT_DIR) + "\\" + name;
}

} // namespace

TEST(Driver, ReadsAnOkBoxAndPressesOk) {
    DrivenProgram program;
    HWND box = boxOf(program, "box-ok");
    ASSERT_TRUE(box) << program.failure;

    MessageBoxContents shown = readMessageBox(box);
    EXPECT_EQ(shown.caption, "Fixture Notice");
    EXPECT_EQ(shown.text, "First line\nsecond line");
    EXPECT_TRUE(hasOnlyOkButton(shown));
    EXPECT_FALSE(shown.icon);
    EXPECT_EQ(shown.owner, nullptr);

    pressOk(box);
    DWORD code = 0;
    ASSERT_TRUE(program.waitForExit(kWaitExit, &code)) << program.failure;
    EXPECT_EQ(code, 7u);
}

TEST(Driver, TellsABoxWithMoreButtonsAndAnIcon) {
    DrivenProgram program;
    HWND box = boxOf(program, "box-question");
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

// Only Wine's failure to set up a process (error 1359, under load) is tried
// once more; every other failure is the program's or the test's, as it is.
TEST(Driver, TriesAStartOnceMoreOnlyWhenWineCouldNotSetUpTheProcess) {
    struct Case {
        DWORD firstError;
        bool secondStarts;
        bool started;
        int tries;
    } cases[] = {
        {ERROR_INTERNAL_ERROR, true, true, 2},
        {ERROR_INTERNAL_ERROR, false, false, 2},
        {ERROR_FILE_NOT_FOUND, true, false, 1},
        {ERROR_ACCESS_DENIED, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstError);
        int tries = 0;
        bool started = startsAfterWinesHiccup(
            [&] {
                tries++;
                if (tries == 1 || !c.secondStarts) {
                    SetLastError(c.firstError);
                    return false;
                }
                return true;
            },
            "a stand-in");
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(tries, c.tries);
    }
}

TEST(Driver, CannotStartAMissingProgram) {
    DrivenProgram program;
    EXPECT_FALSE(program.start("Z:\\no\\such\\program.exe"));
    EXPECT_FALSE(program.running());
    EXPECT_FALSE(program.waitForExit(100, nullptr));
}

TEST(Driver, TellsAPictureThatLacksAFrameOrAControl) {
    DrivenProgram program;
    HWND box = boxOf(program, "box-ok");
    ASSERT_TRUE(box) << program.failure;
    ASSERT_EQ(saveScreenshot({box}, screenshotPath("fixture-box.png")), "");
    Picture shown;
    RECT frame = {};
    ASSERT_TRUE(GetWindowRect(box, &frame));
    ASSERT_TRUE(captureScreen(frame, &shown));
    EXPECT_EQ(missingFromPicture(shown, {box}), "");

    // The same box, once all grey and once with its OK button not yet drawn.
    Picture blank = shown;
    std::fill(blank.rgb.begin(), blank.rgb.end(), (unsigned char)0xC0);
    EXPECT_NE(missingFromPicture(blank, {box}).find("caption"), std::string::npos);
    Picture noButton = shown;
    RECT button = {};
    ASSERT_TRUE(GetWindowRect(control(box, IDOK), &button));
    size_t stride = (size_t)(frame.right - frame.left) * 3;
    for (LONG y = button.top; y < button.bottom; y++) {
        unsigned char* row = &noButton.rgb[(size_t)(y - frame.top) * stride + (size_t)(button.left - frame.left) * 3];
        std::fill(row, row + (size_t)(button.right - button.left) * 3, (unsigned char)0xC0);
    }
    EXPECT_NE(missingFromPicture(noButton, {box}).find("\"OK\" (Button"), std::string::npos);
    // A picture that does not reach the whole box.
    Picture part = shown;
    part.place.right -= 1;
    part.rgb.resize(part.rgb.size() - (size_t)(frame.bottom - frame.top) * 3);
    EXPECT_NE(missingFromPicture(part, {box}).find("not wholly"), std::string::npos);

    pressOk(box);
    ASSERT_TRUE(program.waitForExit(kWaitExit, nullptr)) << program.failure;
}

TEST(PngWriter, WritesPixelsThatAnotherDecoderReadsBack) {
    const int w = 200, h = 120;
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    for (size_t i = 0; i < rgb.size(); i++) {
        rgb[i] = (unsigned char)(i * 7 + i / 600);
    }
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
    EXPECT_FALSE(writePng("Z:\\no\\such\\folder\\p.png", 1, 1, {1, 2, 3}));
}
