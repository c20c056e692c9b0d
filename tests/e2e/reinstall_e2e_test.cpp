// Installing again while the installed viewer runs: the installer asks to
// close it before it writes or records anything, keeps its page open, and
// installs at the next press once the viewer is closed.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "driver.h"
#include "installcheck.h"
#include "installersession.h"
#include "payload.h"
#include "scratch.h"
#include "winstate.h"

namespace {

const std::string kRoot = "S:\\reinstall";
const std::string kTarget = kRoot + "\\ovdemo";

std::string timeText(const FILETIME& t) {
    char text[32];
    snprintf(text, sizeof text, "%08lx%08lx", t.dwHighDateTime, t.dwLowDateTime);
    return text;
}

std::string fileState(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return "<missing>";
    }
    return "created " + timeText(data.ftCreationTime) + ", written " + timeText(data.ftLastWriteTime);
}

// When the key's values were last set, and the value itself. (Windows
// stamps the key also when a value is set again to the data it holds; Wine
// only when the data changes.)
std::string recordState(HKEY root, const char* key, const char* name) {
    HKEY h;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS) {
        return "<missing>";
    }
    FILETIME written = {};
    RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &written);
    RegCloseKey(h);
    std::string value;
    return "written " + timeText(written) + ": " + (readRegString(root, key, name, &value) ? value : "<no value>");
}

// Everything of the installation that a write or a new record would change.
std::map<std::string, std::string> installationState() {
    std::string viewer = kTarget + "\\oview.exe";
    std::string uninstaller = kTarget + "\\ovremove.exe";
    return {
        {"viewer", fileState(viewer)},
        {"viewer bytes", readFile(viewer) == payloadText(viewerPayload) ? "the payload" : "other"},
        {"uninstaller", fileState(uninstaller)},
        {"uninstaller bytes", readFile(uninstaller) == payloadText(uninstallerPayload) ? "the payload" : "other"},
        {"uninstall entry", recordState(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString")},
        {"install-path record", recordState(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir")},
        {"uninstall link", fileState(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk")},
        {"viewer link", fileState(commonStartMenuFolder() + "\\Orvel View Demo.lnk")},
        {"desktop link", fileState(userDesktopLink())},
    };
}

struct ReinstallE2E : InstallerSession {
    ReinstallE2E() { ownFolders = {kRoot}; }
};

} // namespace

TEST_F(ReinstallE2E, WhileTheViewerRunsAsksToCloseItAndWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(open());
    installTo(kTarget);
    ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());

    // The installed viewer, open on a file, holds its own file while it runs.
    std::string document = kRoot + "\\notes.txt";
    writeFile(document, "notes\r\n");
    DrivenProgram viewer;
    ASSERT_TRUE(viewer.start("\"" + kTarget + "\\oview.exe\" \"" + document + "\"")) << viewer.failure;
    HWND viewerWindow =
        viewer.waitForWindow([](HWND w) { return className(w) == "OrvelViewMain"; }, "viewer", kWaitWindow);
    ASSERT_TRUE(viewerWindow) << viewer.failure;
    std::map<std::string, std::string> before = installationState();

    ASSERT_NO_FATAL_FAILURE(open());
    installTo(kTarget);
    expectBox(kCannotWriteCaption,
              "The file\n\n" + kTarget +
                  "\\oview.exe\n\nis in use by a running program.\n\nPlease close Orvel View Demo, then press the "
                  "install button again.",
              "in-use.png");
    EXPECT_TRUE(isMainPage(page));
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(windowText(item(kFolderField)), kTarget);
    EXPECT_EQ(installationState(), before) << "something was written or recorded";

    // Closed, the next press installs.
    PostMessageA(viewerWindow, WM_CLOSE, 0, 0);
    DWORD viewerExit = 99;
    ASSERT_TRUE(viewer.waitForExit(kWaitExit, &viewerExit)) << viewer.failure;
    EXPECT_EQ(viewerExit, 0u);
    click(item(kInstallSelected));
    ASSERT_NO_FATAL_FAILURE(finishOnCompletionPage());
    expectInstalled(kTarget, kUserDesktop);
}
