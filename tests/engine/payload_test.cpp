/*
 * Checks that each program embedded in the installer equals its input file byte for byte, and that
 * asking twice gives the same address and size.
 */
#include <gtest/gtest.h>

#include <string>

#include "payload.h"
#include "payloadfiles.h"
#include "scratch.h"

static void expectStoredWhole(const unsigned char* (*payload)(int*), const char* inputFile) {
    int size = -1;
    const unsigned char* bytes = payload(&size);
    int againSize = -1;
    const unsigned char* again = payload(&againSize);
    EXPECT_EQ(again, bytes) << "handed out in place, at one address";
    EXPECT_EQ(againSize, size);

    std::string input = readFile(inputFile);
    // Stops before the comparison, since an empty payload would match an empty input and the test
    // would pass without comparing a byte.
    ASSERT_FALSE(input.empty()) << "cannot read " << inputFile;
    ASSERT_EQ((size_t)size, input.size()) << inputFile;
    EXPECT_TRUE(std::string((const char*)bytes, (size_t)size) == input) << "bytes differ from " << inputFile;
}

TEST(Payload, ViewerIsTheInputFileByteForByte) {
    expectStoredWhole(viewerPayload, OV_VIEWER_TEST_PATH);
}

TEST(Payload, UninstallerIsTheInputFileByteForByte) {
    expectStoredWhole(uninstallerPayload, OV_UNINSTALLER_TEST_PATH);
}
