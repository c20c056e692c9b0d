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
    ReleaseInstall() { ownFolders = {kFolder}; }
};

TEST_F(ReleaseInstall, InstallsTheReleasedProgramsByteForByte) {
    ASSERT_NO_FATAL_FAILURE(open());
    installTo(kFolder);
    ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());

    for (const char* name : {"oview.exe", "ovremove.exe"}) {
        std::string released = readFile(wineHostPath(OV_RELEASE_CARRIED) + "\\" + name);
        ASSERT_FALSE(released.empty()) << name << " is missing from the release";
        EXPECT_TRUE(readFile(std::string(kFolder) + "\\" + name) == released)
            << "the installed " << name << " differs from the released one";
    }
}

} // namespace
