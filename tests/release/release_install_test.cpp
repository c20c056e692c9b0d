// The installer of a release, installed under Wine as a user installs it:
// the programs it leaves in the folder are the released files byte for byte
// (signed ones, when the release was signed). tests/release/release_test
// runs it once the release is made.
#include <gtest/gtest.h>

#include <string>

#include "driver.h"
#include "installcheck.h"
#include "installersession.h"
#include "scratch.h"

namespace {

const char kFolder[] = "S:\\ovrelease";

struct ReleaseInstall : InstallerSession {
    static void cleanUp() {
        removeInstallationTraces();
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tamberlin"); // only when nothing else is under it
        removeTree(kFolder);
    }

    void SetUp() override {
        InstallerSession::SetUp();
        cleanUp();
    }

    void TearDown() override {
        InstallerSession::TearDown();
        cleanUp();
    }
};

TEST_F(ReleaseInstall, InstallsTheReleasedProgramsByteForByte) {
    ASSERT_NO_FATAL_FAILURE(open());
    installTo(kFolder);
    HWND done = waitForCompletionPage();
    ASSERT_TRUE(done) << installer.failure;
    click(control(done, kDoneOk));
    expectExitCode0();

    for (const char* name : {"oview.exe", "ovremove.exe"}) {
        std::string released = readFile(wineHostPath(OV_RELEASE_CARRIED) + "\\" + name);
        ASSERT_FALSE(released.empty()) << name << " is missing from the release";
        EXPECT_TRUE(readFile(std::string(kFolder) + "\\" + name) == released)
            << "the installed " << name << " differs from the released one";
    }
}

} // namespace
