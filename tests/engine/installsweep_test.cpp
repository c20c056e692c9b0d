// Every platform call of an installation fails in turn: the one that the
// install button runs (folder rules, probe, installation) and the unattended
// run (/S) of the program. Into a fresh folder each is counted once without
// faults: K calls. Then for every n from 1 to
// K it runs again from the same fresh start with call n failing, alone and
// then together with every call after it. Each run
// must end handled, leave nothing written short or wrong, and a run without
// faults after it must complete the installation over what it left.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "calltrace.h"
#include "exitcodes.h"
#include "faults.h"
#include "frontend.h"
#include "install.h"
#include "installcheck.h"
#include "installerstate.h"
#include "installtool.h"
#include "msgboxes.h"
#include "override.h"
#include "payload.h"
#include "scratch.h"
#include "targetrules.h"
#include "usermessages.h"
#include "winstate.h"

namespace {

enum Outcome { kInstalled, kRefused, kFailed };
const char* const kOutcomeNames[] = {"installed", "refused with a message", "failed with a message"};

// What the install button does with the folder in its field. Only an
// installation that returns 0 goes on to the page that says "Installation
// done.".
Outcome pressInstall(const std::string& folder) {
    snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", folder.c_str());
    installerState.desktopIcon = true;
    int rc = runInstallation();
    return rc == kInstallExitInstalled ? kInstalled : isRefusal(rc) ? kRefused : kFailed;
}

// The process's OLE stays as the test runner set it up.
HRESULT WINAPI oleStarts(LPVOID) {
    return S_OK;
}
void WINAPI oleStays() {}

// The installer program as a deployment tool starts it, in this process.
int runUnattended(const std::string& arguments) {
    Override<decltype(os.oleUninitialize)> ole{os.oleUninitialize, oleStays};
    std::string line = "ovinstall.exe " + arguments;
    wchar_t wide[4096];
    if (MultiByteToWideChar(CP_ACP, 0, line.c_str(), -1, wide, 4096) <= 0) {
        ADD_FAILURE() << "the command line does not convert";
        return -1;
    }
    return runInstaller(GetModuleHandleA(nullptr), wide);
}

bool isExitCode(int code) {
#define OV_IS_CODE(name, value, response, meaning) value == code ||
    return OV_INSTALL_EXIT_CODES(OV_IS_CODE) false;
#undef OV_IS_CODE
}

std::string format(const char* fmt, const std::string& value) {
    char buf[2048];
    snprintf(buf, sizeof buf, fmt, value.c_str());
    return buf;
}

const char kInstallCaption[] = "Error - Installation Failed";
const char* const kUninstallValues[] = {"",          "DisplayIcon",     "DisplayName", "DisplayVersion",
                                        "Publisher", "UninstallString", "URLInfoAbout"};

struct InstallSweep : testing::Test {
    std::string root = "S:\\ovsweep";
    std::string target = root + "\\Orvel App";
    std::string viewer = target + "\\oview.exe";
    std::string uninstaller = target + "\\ovremove.exe";
    std::string viewerBytes = payloadText(viewerPayload);
    std::string uninstallerBytes = payloadText(uninstallerPayload);

    // The correct installation, as a run without faults leaves it.
    std::map<std::string, std::string> values;    // uninstall entry
    std::map<std::string, LinkInfo> links;        // by the link's file name
    std::string desktopLinkName = "desktop";
    bool allUsers = false; // the desktop link is the all-users one (an unattended run)

    std::string desktopLink() const { return allUsers ? commonDesktopLink() : userDesktopLink(); }

    void SetUp() override { startFresh(); }
    void TearDown() override { startFresh(); }

    void startFresh() {
        installTool.asAdmin = 0;
        setUnattended(false);
        removeInstallationTraces();
        removeTree(root);
        removeTree(root + "-log");
        CreateDirectoryA((root + "-log").c_str(), nullptr);
    }

    std::string probeMessage() const {
        return format("Please make sure that the folder\n\n%s\n\ncan be written to. You may need administrator "
                      "rights.\n\nOn Windows XP: run the installer using \"Run As\" as Administrator.",
                      target);
    }
    static std::string cannotFullyWrite(const std::string& file) {
        return format("Cannot fully write to:\n%s\nMaybe the disk is full?\nPlease cleanup the target volume\nor try "
                      "a different folder.",
                      file);
    }

    // Every message an installation may show, by caption.
    std::set<std::pair<std::string, std::string>> productMessages() const {
        std::set<std::pair<std::string, std::string>> m;
        m.insert({"Wrong Installation Path", "Install path must start with a drive letter,\nfor example: C:\\ D:\\ E:\\\n"});
        m.insert({"Cannot write into Installation Path", probeMessage()});
        // The folder's letters cannot be counted when the text does not convert.
        m.insert({"Wrong Installation Path", "The name of this folder has letters that this installer cannot use.\n\n"
                                             "Please choose another folder."});
        for (const char* rc : {"", ", RC=11"}) {
            m.insert({kInstallCaption, format("Cannot store install path (missing access rights%s).\n\nOn Windows XP, "
                                              "make sure to run this installer\nusing \"Run As\" with an "
                                              "Administrator account.\n",
                                              rc)});
        }
        m.insert({kInstallCaption, format("Cannot install to:\n%s\nPlease try a different folder.", target)});
        // Unattended only: the page goes on to its completion.
        m.insert({kInstallCaption, format("Cannot register the uninstaller:\n%s\nThe programs are installed, but "
                                          "the list of installed programs may not show them.",
                                          uninstaller)});
        // The lock: its name refused (held by someone), or not made at all.
        m.insert({"Cannot write into Installation Path",
                  "Another installation of Orvel View Demo is running.\n\nPlease press the install button again "
                  "when it has finished."});
        m.insert({kInstallCaption, "Cannot start the installation: the system could not make the lock that keeps "
                                   "other installations of Orvel View Demo out."});
        for (const std::string& file : {viewer, uninstaller}) {
            m.insert({kInstallCaption, format("Cannot write file:\n%s\nPlease try a different folder.", file)});
            m.insert({kInstallCaption, cannotFullyWrite(file)});
        }
        return m;
    }

    // The shortcut files the installer may make, with the name their
    // correct form is kept under.
    std::vector<std::pair<std::string, std::string>> linkPlaces() const {
        std::vector<std::pair<std::string, std::string>> places;
        for (const std::string& folder : {commonStartMenuFolder(), userStartMenuFolder()}) {
            places.push_back({folder + "\\Orvel View Demo.lnk", "Orvel View Demo.lnk"});
            places.push_back({folder + "\\Uninstall Orvel View Demo.lnk", "Uninstall Orvel View Demo.lnk"});
        }
        places.push_back({userDesktopLink(), desktopLinkName});
        places.push_back({commonDesktopLink(), desktopLinkName});
        return places;
    }

    // A run's log.
    std::string logPath = root + "-log\\install.log";
    std::string unattendedArguments() const { return "/S /LOG=\"" + logPath + "\" /D=" + target; }

    // The calls of a run without faults, which must succeed without a box;
    // the installation it leaves is what every later run is compared with.
    // Empty when that run failed.
    template <typename Run> std::vector<const char*> cleanRunCalls(Run succeeds) {
        std::vector<const char*> calls;
        {
            MessageBoxRecorder boxes;
            FaultInjector faults;
            bool ok = succeeds();
            EXPECT_TRUE(ok) << "the run without faults";
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
            if (ok && boxes.boxes.empty()) {
                calls = faults.names;
            }
        }
        keepCorrectInstallation();
        return calls;
    }

    void keepCorrectInstallation() {
        std::string data;
        for (const char* name : kUninstallValues) {
            ASSERT_TRUE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, name, &data)) << name;
            values[name] = data;
        }
        LinkInfo link;
        ASSERT_TRUE(readLink(commonStartMenuFolder() + "\\Orvel View Demo.lnk", &link));
        ASSERT_EQ(link.target, viewer);
        links["Orvel View Demo.lnk"] = link;
        ASSERT_TRUE(readLink(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk", &link));
        ASSERT_EQ(link.target, uninstaller);
        links["Uninstall Orvel View Demo.lnk"] = link;
        ASSERT_TRUE(readLink(desktopLink(), &link));
        ASSERT_EQ(link.workDir, target);
        links[desktopLinkName] = link;
    }

    // When every call after the failing one fails too, deleting a file that
    // was written short fails as well: it may stay then, but only under the
    // message that names it.
    // The programs of an earlier installation an update goes over, by path;
    // none for a fresh installation.
    std::map<std::string, std::string> earlier;
    bool isEarlierBuild(const std::string& bytes) const {
        for (const auto& e : earlier) {
            if (bytes == e.second) {
                return true;
            }
        }
        return false;
    }

    bool deletesFail = false;
    std::vector<std::string> leftBefore; // files beside the programs, left by the run before this one
    std::string shown; // the text of the run's message, if it showed one

    bool anyMessage = false; // an unattended run: its message is in the log, which may have lost it
    bool shortFileAllowed(const std::string& message) const {
        return deletesFail && (shown == message || anyMessage);
    }

    // Whether log holds one of the product's messages, word for word.
    bool logHoldsAMessage(const std::string& log) const {
        for (const auto& m : productMessages()) {
            std::string text;
            for (char c : m.second) {
                text += c == '\n' ? std::string("\r\n") : std::string(1, c);
            }
            if (log.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // What is there is right, whatever is missing: no program written short,
    // no record or shortcut with a wrong value.
    void expectNothingWrong() {
        for (const auto& file : {std::make_pair(viewer, &viewerBytes), std::make_pair(uninstaller, &uninstallerBytes)}) {
            if (fileExists(file.first) && !shortFileAllowed(cannotFullyWrite(file.first))) {
                std::string bytes = readFile(file.first);
                EXPECT_TRUE(bytes == *file.second || (isEarlierBuild(bytes) && bytes == earlier.at(file.first)))
                    << file.first << " is neither its payload nor the earlier installation's program";
            }
        }
        // Beside the programs, a probe file (digits and ".exe") or a
        // program under its new name ("*.new") stays only when deleting it
        // failed, or an earlier run left it so (no run touches it again);
        // a probe file is whole then.
        for (const std::string& name : leftovers()) {
            if (std::find(leftBefore.begin(), leftBefore.end(), name) != leftBefore.end()) {
                continue;
            }
            std::string path = target + "\\" + name;
            if (isProbeFileName(name)) {
                if (!shortFileAllowed(probeMessage())) {
                    EXPECT_EQ(readFile(path), "[temporary]\r\n");
                }
            } else {
                // A program under its new name, or the earlier one kept for putting back.
                ASSERT_TRUE(name.size() == 12 && (name.compare(8, 4, ".new") == 0 || name.compare(8, 4, ".old") == 0))
                    << "not the installation's: " << name;
                std::string bytes = readFile(path);
                bool whole = bytes == viewerBytes || bytes == uninstallerBytes || isEarlierBuild(bytes);
                EXPECT_TRUE(whole || shortFileAllowed(cannotFullyWrite(viewer)) ||
                            shortFileAllowed(cannotFullyWrite(uninstaller)))
                    << name << " is neither program whole";
            }
        }
        std::string data;
        if (readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &data)) {
            EXPECT_EQ(data, target);
        }
        for (const char* name : kUninstallValues) {
            if (readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, name, &data)) {
                EXPECT_EQ(data, values[name]) << "uninstall value \"" << name << "\"";
            }
        }
        for (const auto& place : linkPlaces()) {
            if (fileExists(place.first)) {
                LinkInfo link;
                ASSERT_TRUE(readLink(place.first, &link)) << place.first;
                const LinkInfo& right = links[place.second];
                EXPECT_EQ(link.target, right.target) << place.first;
                EXPECT_EQ(link.workDir, right.workDir) << place.first;
                EXPECT_EQ(link.arguments, right.arguments) << place.first;
            }
        }
    }

    // A run ends installed without a word, or not installed with exactly one
    // of the product's messages.
    void expectHandled(Outcome outcome, const MessageBoxRecorder& boxes) {
        if (outcome == kInstalled) {
            EXPECT_TRUE(boxes.boxes.empty()) << "a message, and then \"Installation done.\": "
                                             << boxes.boxes[0].text;
            EXPECT_TRUE(readFile(viewer) == viewerBytes);
            EXPECT_TRUE(readFile(uninstaller) == uninstallerBytes);
            std::string data;
            EXPECT_TRUE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &data));
            // The uninstall entry's values are each tried and their failures
            // only ORed into a code the installation does not act on, no
            // shortcut's failure is reported, and neither is an access list
            // that could not be set: a failed call may leave any of them out.
            // expectNothingWrong sees that those present are right.
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << kOutcomeNames[outcome];
            const ShownBox& box = boxes.boxes[0];
            EXPECT_EQ(productMessages().count({box.caption, box.text}), 1u)
                << "not one of the product's messages: \"" << box.caption << "\": " << box.text;
            EXPECT_EQ(box.caption == kInstallCaption, outcome == kFailed) << box.caption;
            EXPECT_EQ(box.owner, nullptr);
            EXPECT_EQ(box.type, (UINT)MB_OK);
        }
        expectNothingWrong();
    }

    // The names in the target beside the two programs.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const std::string& name : namesIn(target)) {
            if (name != "oview.exe" && name != "ovremove.exe") {
                names.push_back(name);
            }
        }
        return names;
    }

    // After a run without faults the installation is complete and correct.
    // A probe file that a failed run could not delete stays: the probe writes
    // only new files and cannot tell its own from a user's.
    void expectComplete() {
        EXPECT_TRUE(readFile(viewer) == viewerBytes);
        EXPECT_TRUE(readFile(uninstaller) == uninstallerBytes);
        EXPECT_EQ(leftovers(), leftBefore) << "a run without faults leaves nothing beside the programs";
        std::string data;
        EXPECT_TRUE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &data) && data == target);
        for (const char* name : kUninstallValues) {
            EXPECT_TRUE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, name, &data) && data == values[name])
                << "uninstall value \"" << name << "\"";
        }
        EXPECT_TRUE(fileExists(commonStartMenuFolder() + "\\Orvel View Demo.lnk"));
        EXPECT_TRUE(fileExists(commonStartMenuFolder() + "\\Uninstall Orvel View Demo.lnk"));
        EXPECT_TRUE(fileExists(desktopLink()));
        expectNothingWrong();
    }
};

} // namespace

TEST_F(InstallSweep, EveryCallFailingInTurnIsHandled) {
    std::vector<const char*> calls = cleanRunCalls([&] { return pressInstall(target) == kInstalled; });
    const int k = (int)calls.size();
    ASSERT_GT(k, 0);

    for (bool andEveryLater : {false, true}) {
        const char* mode = andEveryLater ? "and every call after it" : "alone";
        int outcomes[3] = {0, 0, 0};
        for (int n = 1; n <= k; n++) {
            SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(k) + " fails " + mode + ": " +
                         calls[n - 1]);
            startFresh();
            Outcome outcome;
            {
                MessageBoxRecorder boxes;
                FaultInjector faults;
                faults.failCall(n, andEveryLater);
                outcome = pressInstall(target);
                deletesFail = andEveryLater;
                shown = boxes.boxes.empty() ? "" : boxes.boxes[0].text;
                ASSERT_GE(faults.failed, 1) << "the run took another way before call " << n;
                ASSERT_EQ(faults.nameOf(n), calls[n - 1]) << "the run took another way before call " << n;
                outcomes[outcome]++;
                expectHandled(outcome, boxes);
            }
            deletesFail = false;
            {
                leftBefore = leftovers();
                MessageBoxRecorder boxes;
                EXPECT_EQ(pressInstall(target), kInstalled) << "again without faults";
                EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
                expectComplete();
                leftBefore.clear();
            }
            if (HasFatalFailure()) {
                return;
            }
        }
        printf("installation: K = %d calls; call n failing %s: %d %s, %d %s, %d %s\n", k, mode,
               outcomes[kInstalled], kOutcomeNames[kInstalled], outcomes[kRefused], kOutcomeNames[kRefused],
               outcomes[kFailed], kOutcomeNames[kFailed]);
    }
}

// The log's own calls: when one of them fails, a line is lost, and with it
// perhaps the line that names the failure; nothing else may change.
bool isLogCall(const std::string& call) {
    return call == "createFileW" || call == "writeFile" || call == "wideCharToMultiByte" ||
           call == "multiByteToWideChar";
}

TEST_F(InstallSweep, UnattendedRunEndsWithAnExitCodeAndNamesTheFailingCall) {
    allUsers = true;
    Override<decltype(os.oleInitialize)> ole{os.oleInitialize, oleStarts};
    std::vector<const char*> calls =
        cleanRunCalls([&] { return runUnattended(unattendedArguments()) == kInstallExitInstalled; });
    const int k = (int)calls.size();
    ASSERT_GT(k, 0) << readFile(logPath);

    for (bool andEveryLater : {false, true}) {
        const char* mode = andEveryLater ? "and every call after it" : "alone";
        std::map<int, int> codes;
        for (int n = 1; n <= k; n++) {
            SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(k) + " fails " + mode + ": " +
                         calls[n - 1]);
            startFresh();
            int code;
            {
                MessageBoxRecorder boxes;
                FaultInjector faults;
                faults.failCall(n, andEveryLater);
                code = runUnattended(unattendedArguments());
                deletesFail = andEveryLater;
                ASSERT_GE(faults.failed, 1) << "the run took another way before call " << n;
                ASSERT_EQ(faults.nameOf(n), calls[n - 1]) << "the run took another way before call " << n;
                EXPECT_TRUE(boxes.boxes.empty()) << "a box in an unattended run: " << boxes.boxes[0].text;
            }
            codes[code]++;
            EXPECT_TRUE(isExitCode(code)) << code;
            std::string log = readFile(logPath);
            if (code == kInstallExitInstalled) {
                EXPECT_TRUE(readFile(viewer) == viewerBytes);
                EXPECT_TRUE(readFile(uninstaller) == uninstallerBytes);
            }
            if (!andEveryLater) {
                if (code != kInstallExitInstalled) {
                    // The log's name is converted to be checked: that conversion
                    // failing refuses the name, and the log says so.
                    bool nameRefused = code == kInstallExitBadCommandLine &&
                                       log.find("not understood: /LOG= names a file") != std::string::npos;
                    EXPECT_TRUE(code == kInstallExitNoOle || logHoldsAMessage(log) || nameRefused)
                        << "exit code " << code << " without one of the product's messages:\n" << log;
                }
                const char* known = tracedCallName(calls[n - 1]);
                std::string named = std::string("call failed: ") + (known ? known : calls[n - 1]) + ", error ";
                bool logged = log.find(named) != std::string::npos;
                EXPECT_TRUE(logged || (isLogCall(calls[n - 1]) && code == kInstallExitInstalled))
                    << "the log does not name " << named << ":\n" << log;
            }
            shown = "";
            anyMessage = code == kInstallExitDiskFull || code == kInstallExitNotWritable;
            expectNothingWrong();
            anyMessage = false;
            deletesFail = false;
            leftBefore = leftovers();
            EXPECT_EQ(runUnattended(unattendedArguments()), kInstallExitInstalled)
                << "again without faults:\n" << readFile(logPath);
            expectComplete();
            leftBefore.clear();
            if (HasFatalFailure()) {
                return;
            }
        }
        printf("unattended run: K = %d calls; call n failing %s:", k, mode);
        for (const auto& c : codes) {
            printf(" exit code %d: %d runs;", c.first, c.second);
        }
        printf("\n");
    }
}

// An update over a working installation, every call failing in turn: what
// does not end installed leaves that installation exactly as it was, its
// programs, records and links, and no file beside them. Only when every
// call after the failing one fails too may a program that was already
// replaced stay new (putting the old one back fails then as well), and a
// file under a new name stay, whole.
TEST_F(InstallSweep, AnUpdateThatFailsAnywhereLeavesTheWorkingInstallation) {
    std::string olderViewer = viewerBytes + "an earlier build";
    std::string olderUninstaller = uninstallerBytes + "an earlier build";
    earlier = {{viewer, olderViewer}, {uninstaller, olderUninstaller}};
    std::string installDir;
    auto prepare = [&] {
        startFresh();
        ASSERT_EQ(pressInstall(target), kInstalled);
        writeFile(viewer, olderViewer);
        writeFile(uninstaller, olderUninstaller);
        ASSERT_TRUE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &installDir));
    };
    ASSERT_NO_FATAL_FAILURE(prepare());
    std::vector<const char*> calls = cleanRunCalls([&] { return pressInstall(target) == kInstalled; });
    const int k = (int)calls.size();
    ASSERT_GT(k, 0);

    for (bool andEveryLater : {false, true}) {
        const char* mode = andEveryLater ? "and every call after it" : "alone";
        int outcomes[3] = {0, 0, 0};
        for (int n = 1; n <= k; n++) {
            SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(k) + " fails " + mode + ": " +
                         calls[n - 1]);
            ASSERT_NO_FATAL_FAILURE(prepare());
            Outcome outcome;
            {
                MessageBoxRecorder boxes;
                FaultInjector faults;
                faults.failCall(n, andEveryLater);
                outcome = pressInstall(target);
                ASSERT_EQ(faults.nameOf(n), calls[n - 1]) << "the run took another way before call " << n;
                deletesFail = andEveryLater;
                shown = boxes.boxes.empty() ? "" : boxes.boxes[0].text;
                outcomes[outcome]++;
                expectHandled(outcome, boxes);
            }
            if (outcome != kInstalled) {
                std::string v = readFile(viewer);
                std::string u = readFile(uninstaller);
                EXPECT_TRUE(v == olderViewer || (andEveryLater && v == viewerBytes)) << "the working viewer changed";
                EXPECT_TRUE(u == olderUninstaller || (andEveryLater && u == uninstallerBytes))
                    << "the working uninstaller changed";
                std::string data;
                EXPECT_TRUE(readRegString(HKEY_CURRENT_USER, kInstallDirKey, "InstallDir", &data) && data == installDir);
                for (const char* name : kUninstallValues) {
                    EXPECT_TRUE(readRegString(HKEY_LOCAL_MACHINE, kUninstallKey, name, &data) && data == values[name])
                        << "uninstall value \"" << name << "\"";
                }
                for (const char* link : {"\\Orvel View Demo.lnk", "\\Uninstall Orvel View Demo.lnk"}) {
                    EXPECT_TRUE(fileExists(commonStartMenuFolder() + link)) << link;
                }
                EXPECT_TRUE(fileExists(desktopLink()));
                if (!andEveryLater) {
                    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "a file beside the programs";
                }
            }
            deletesFail = false;
            if (HasFatalFailure()) {
                return;
            }
        }
        printf("update: K = %d calls; call n failing %s: %d %s, %d %s, %d %s\n", k, mode, outcomes[kInstalled],
               kOutcomeNames[kInstalled], outcomes[kRefused], kOutcomeNames[kRefused], outcomes[kFailed],
               kOutcomeNames[kFailed]);
    }
}
