// Every platform call of a removal fails in turn. A complete installation,
// with a file of the user's in its folder, is removed once without faults to
// count the removal's K calls; then, for every n from 1 to K, the same
// installation is made again and removed with call n failing. The user's
// file must never be touched, nothing the installer did not make may go, what
// the removal reports must match the disk and the registry, and a removal
// without faults after it must take the rest.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <stdio.h>

#include <set>
#include <string>
#include <vector>

#include "exitcodes.h"
#include "faults.h"
#include "install.h"
#include "installcheck.h"
#include "installerstate.h"
#include "installtool.h"
#include "msgboxes.h"
#include "removallog.h"
#include "removalrun.h"
#include "removalsteps.h"
#include "scratch.h"
#include "shortcuts.h"
#include "usermessages.h"
#include "winstate.h"

namespace {

const char kUsersText[] = "the user's own notes";

// A removal's two steps one after the other, with what both did.
void removeInstallation(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out) {
    removeAllButTheUninstaller(folder, ownPath, out);
    static RemovalOutcome rest;
    removeTheUninstaller(folder, ownPath, &rest);
    addOutcome(out, rest);
}

std::vector<std::string> lines(const ItemList& list) {
    std::vector<std::string> items;
    char narrow[kItemListSize * 2];
    WideCharToMultiByte(CP_ACP, 0, list.text, -1, narrow, sizeof narrow, nullptr, nullptr);
    std::string text = narrow;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

bool regValueThere(HKEY root, const std::string& key, const std::string& name) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) {
        return false;
    }
    LONG rc = RegQueryValueExA(h, name.c_str(), nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

// One thing the installer made, under the name the removal reports it by.
struct Made {
    std::string name;
    bool (*there)(const Made&);
    std::string path; // file or folder; for the registry: the key
    std::string value;
    HKEY root;
    bool folderWithUsersFile; // stays, for the user's file in it
    int holder;               // index of an item that accounts for it when it stays, or -1
};

bool fileThere(const Made& m) {
    return fileExists(m.path);
}
bool folderThere(const Made& m) {
    return folderExists(m.path);
}
bool keyThere(const Made& m) {
    return regKeyExists(m.root, m.path);
}
bool valueThere(const Made& m) {
    return regValueThere(m.root, m.path, m.value);
}
// A Start menu whose folder the removal could not find: it can only say so.
bool notAThing(const Made&) {
    return false;
}

struct RemovalSweep : testing::Test {
    std::string root = "S:\\ovremovesweep";
    std::string target = root + "\\Orvel App";
    std::string usersFile = target + "\\notes.txt";
    std::string besideFile = root + "\\beside.txt"; // outside the installation
    // The temporary copy of the uninstaller that removes the installation.
    std::wstring ownCopy = L"S:\\ovremovesweep\\ovremove-copy.exe";
    std::wstring wideTarget = L"S:\\ovremovesweep\\Orvel App";
    std::vector<Made> made;

    void SetUp() override {
        std::string machine = "HKEY_LOCAL_MACHINE\\";
        std::string user = "HKEY_CURRENT_USER\\";
        std::string dirKey = kInstallDirKey;
        std::string makerKey = dirKey.substr(0, dirKey.rfind('\\'));
        made = {
            {target + "\\oview.exe", fileThere, target + "\\oview.exe", "", nullptr, false, -1},
            {target + "\\ovremove.exe", fileThere, target + "\\ovremove.exe", "", nullptr, false, -1},
            {target, folderThere, target, "", nullptr, true, -1},
            // made by the installation too, and kept by the folder it holds
            {root, folderThere, root, "", nullptr, true, 2},
        };
        int unfound = (int)made.size();
        made.push_back({kAllUsersStartMenu, notAThing, "", "", nullptr, false, -1});
        made.push_back({kUserStartMenu, notAThing, "", "", nullptr, false, -1});
        made.push_back({kAllUsersDesktop, notAThing, "", "", nullptr, false, -1});
        int unfoundDesktop = (int)made.size();
        made.push_back({kUserDesktop, notAThing, "", "", nullptr, false, -1});
        // Where the installation would have put its links without rights to
        // the all-users one: not there, but a removal that cannot tell names it.
        made.push_back({userStartMenuFolder(), folderThere, userStartMenuFolder(), "", nullptr, false, -1});
        std::string menu = commonStartMenuFolder();
        made.push_back(
            {menu + "\\Orvel View Demo.lnk", fileThere, menu + "\\Orvel View Demo.lnk", "", nullptr, false, unfound});
        made.push_back({menu + "\\Uninstall Orvel View Demo.lnk", fileThere, menu + "\\Uninstall Orvel View Demo.lnk",
                        "", nullptr, false, unfound});
        made.push_back({menu, folderThere, menu, "", nullptr, false, unfound});
        made.push_back({userDesktopLink(), fileThere, userDesktopLink(), "", nullptr, false, unfoundDesktop});
        made.push_back({machine + kUninstallKey, keyThere, kUninstallKey, "", HKEY_LOCAL_MACHINE, false, -1});
        int value = (int)made.size();
        made.push_back({user + dirKey + "\\InstallDir", valueThere, dirKey, "InstallDir", HKEY_CURRENT_USER, false, -1});
        made.push_back({user + dirKey, keyThere, dirKey, "", HKEY_CURRENT_USER, false, value});
        made.push_back({user + makerKey, keyThere, makerKey, "", HKEY_CURRENT_USER, false, value + 1});
        startFresh();
    }
    void TearDown() override { startFresh(); }

    void startFresh() {
        installTool.asAdmin = 0;
        removeInstallationTraces();
        deleteRegTree(HKEY_CURRENT_USER, made.back().path);
        removeTree(root);
    }

    // A complete installation as the installer makes it, with a file of the
    // user's in its folder and another one beside it.
    void install() {
        startFresh();
        MessageBoxRecorder boxes;
        snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", target.c_str());
        installerState.desktopIcon = true;
        ASSERT_EQ(installOnly(), 0);
        ASSERT_TRUE(boxes.boxes.empty());
        writeFile(usersFile, kUsersText);
        writeFile(besideFile, kUsersText);
        ASSERT_TRUE(CopyFileW((wideTarget + L"\\ovremove.exe").c_str(), ownCopy.c_str(), FALSE));
        for (const Made& m : made) {
            ASSERT_TRUE(m.there(m) || m.there == notAThing || m.path == userStartMenuFolder()) << m.name;
        }
    }

    const Made* find(const std::string& name) const {
        for (const Made& m : made) {
            if (_stricmp(m.name.c_str(), name.c_str()) == 0) {
                return &m;
            }
        }
        return nullptr;
    }

    // What the removal says matches what is there, and it touched nothing
    // that was not the installer's.
    void expectTrueReport(const RemovalOutcome& out) {
        EXPECT_EQ(readFile(usersFile), kUsersText);
        EXPECT_EQ(readFile(besideFile), kUsersText);
        for (int csidl : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS, CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY}) {
            EXPECT_TRUE(folderExists(specialFolder(csidl))) << specialFolder(csidl);
        }

        std::set<const Made*> listed;
        // What could not be examined may be there or not.
        enum { kGone, kThere, kEither };
        struct {
            const ItemList* list;
            const char* what;
            int state;
        } reports[] = {{&out.removed, "removed", kGone},
                       {&out.failed, "could not be removed", kThere},
                       {&out.unexamined, "not examined", kEither},
                       {&out.kept, "left in place", kThere}};
        for (const auto& r : reports) {
            for (const std::string& name : lines(*r.list)) {
                const Made* m = find(name);
                if (!m) {
                    ADD_FAILURE() << "reported as " << r.what << ", but not the installer's: " << name;
                    continue;
                }
                EXPECT_TRUE(listed.insert(m).second) << "reported twice: " << name;
                if (m->there == notAThing) {
                    EXPECT_EQ(r.list, &out.unexamined) << name;
                    continue;
                }
                if (r.state != kEither) {
                    EXPECT_EQ(m->there(*m), r.state == kThere) << "reported as " << r.what << ": " << name;
                }
            }
        }
        // What is still there is reported, unless something inside it keeps
        // it there, or its Start menu was reported as not found.
        for (const Made& m : made) {
            bool kept = m.holder >= 0 && (made[m.holder].there(made[m.holder]) || listed.count(&made[m.holder]));
            if (m.there(m) && !kept) {
                EXPECT_TRUE(listed.count(&m)) << "still there, but reported nowhere: " << m.name;
            }
        }
    }

    // A removal without faults leaves the folder with the user's file and
    // nothing else of the installation.
    void expectRemovedButTheUsersFile(const RemovalOutcome& out) {
        EXPECT_EQ(out.failed.count, 0) << out.failed.text;
        EXPECT_EQ(out.unexamined.count, 0) << out.unexamined.text;
        for (const Made& m : made) {
            EXPECT_EQ(m.there(m), m.folderWithUsersFile) << m.name;
        }
        expectTrueReport(out);
    }
};

} // namespace

TEST_F(RemovalSweep, EveryCallFailingInTurnIsHandled) {
    install();
    static RemovalOutcome outcome;
    std::vector<const char*> calls;
    {
        FaultInjector faults;
        removeInstallation(wideTarget.c_str(), ownCopy.c_str(), &outcome);
        calls = faults.names;
    }
    expectRemovedButTheUsersFile(outcome);
    const int k = (int)calls.size();
    ASSERT_GT(k, 0);

    // Call n fails alone. With every later call failing too, no query can
    // tell what is there any more, and the report can only guess.
    int complete = 0;
    for (int n = 1; n <= k; n++) {
        SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(k) + " fails: " + calls[n - 1]);
        install();
        if (HasFatalFailure()) {
            return;
        }
        {
            FaultInjector faults;
            faults.failCall(n);
            removeInstallation(wideTarget.c_str(), ownCopy.c_str(), &outcome);
            ASSERT_EQ(faults.failed, 1) << "the run took another way before call " << n;
            ASSERT_EQ(faults.nameOf(n), calls[n - 1]) << "the run took another way before call " << n;
        }
        complete += outcome.failed.count == 0 && outcome.unexamined.count == 0;
        expectTrueReport(outcome);
        removeInstallation(wideTarget.c_str(), ownCopy.c_str(), &outcome);
        expectRemovedButTheUsersFile(outcome);
    }
    printf("removal: K = %d calls; with one failing: %d complete, %d reporting what could not be removed\n", k,
           complete, k - complete);
}

namespace {

#define OV_CODE_OF(name, code, response, meaning) code,
const int kRemoveExitCodes[] = {OV_REMOVE_EXIT_CODES(OV_CODE_OF)};
#undef OV_CODE_OF

bool inTheTable(int code) {
    for (int c : kRemoveExitCodes) {
        if (c == code) {
            return true;
        }
    }
    return false;
}

// The exit code the log names last, or -1.
int loggedCode(const std::string& log) {
    std::string text = fileExists(log) ? readFile(log) : "";
    size_t at = text.rfind("Exit code: ");
    return at == std::string::npos ? -1 : atoi(text.c_str() + at + 11);
}

// Unattended for its life, with a log.
struct Unattended {
    RemovalArgs args = {};
    explicit Unattended(const std::wstring& log) {
        args.quiet = true;
        wcsncpy(args.logPath, log.c_str(), kPathSize - 1);
        setUnattended(true);
    }
    ~Unattended() {
        setUnattended(false);
        setLogFile(L"");
    }
    // As a run of the uninstaller: the log is opened at its start and
    // closed at its end.
    int run(const std::wstring& folder, const std::wstring& ownPath) {
        setLogFile(args.logPath);
        int code = runRemoval(folder.c_str(), ownPath.c_str(), args);
        setLogFile(L"");
        return code;
    }
};

} // namespace

// The removal as deployment tools run it (/S /LOG=file): whatever call
// fails, it ends with a code of the table, shows no box, and its log names
// that code when it could be written; a following run removes the rest.
TEST_F(RemovalSweep, UnattendedRemovalWithEveryCallFailingInTurn) {
    std::string log = root + "\\remove.log";
    Unattended unattended(std::wstring(log.begin(), log.end()));
    auto expectRemoved = [&](const char* when) {
        for (const Made& m : made) {
            EXPECT_EQ(m.there(m), m.folderWithUsersFile) << when << ": " << m.name;
        }
        EXPECT_EQ(readFile(usersFile), kUsersText);
    };

    install();
    std::vector<const char*> calls;
    {
        MessageBoxRecorder boxes;
        FaultInjector faults;
        EXPECT_EQ(unattended.run(wideTarget, ownCopy), kRemoveExitRemoved);
        calls = faults.names;
        EXPECT_TRUE(boxes.boxes.empty());
    }
    expectRemoved("without faults");
    EXPECT_EQ(loggedCode(log), 0);
    const int k = (int)calls.size();
    ASSERT_GT(k, 0);

    std::set<int> seen;
    for (int n = 1; n <= k; n++) {
        SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(k) + " fails: " + calls[n - 1]);
        install();
        if (HasFatalFailure()) {
            return;
        }
        removeTree(log);
        MessageBoxRecorder boxes;
        int code = -1;
        {
            FaultInjector faults;
            faults.failCall(n);
            code = unattended.run(wideTarget, ownCopy);
            ASSERT_EQ(faults.nameOf(n), calls[n - 1]) << "the run took another way before call " << n;
        }
        EXPECT_TRUE(inTheTable(code)) << code;
        seen.insert(code);
        int logged = loggedCode(log);
        EXPECT_TRUE(logged == code || logged == -1) << "the log says " << logged << ", the run " << code;
        EXPECT_EQ(unattended.run(wideTarget, ownCopy), kRemoveExitRemoved);
        expectRemoved("after a following run");
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    }
    std::string codes;
    for (int c : seen) {
        codes += " " + std::to_string(c);
    }
    printf("unattended removal: K = %d calls; exit codes seen:%s\n", k, codes.c_str());
}

// With nobody unattended, the removal ends on its report: one wide box, whose
// paths keep every letter, with the uninstaller's caption.
TEST_F(RemovalSweep, AnAttendedRemovalEndsOnItsReportInAWideBox) {
    install();
    MessageBoxRecorder boxes;
    RemovalArgs args = {};
    EXPECT_EQ(runRemoval(wideTarget.c_str(), ownCopy.c_str(), args), kRemoveExitRemoved);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const ShownBox& report = boxes.boxes[0];
    EXPECT_TRUE(report.wide);
    EXPECT_EQ(report.caption, "Orvel View Demo Uninstall");
    EXPECT_EQ(report.type, (UINT)(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(report.text.rfind("Orvel View Demo has been removed.\n\nRemoved:\n", 0), 0u) << report.text;
    EXPECT_NE(report.text.find("\n" + target + "\\oview.exe\n"), std::string::npos) << report.text;
}
