// The lock that installations and removals share. Wine offers no private
// namespaces, so the namespace calls are played here at the platform
// boundary: a stand-in namespace whose objects are real mutexes under
// names of this test's own. What a real holder does (another process that
// keeps the lock's name) is a mutex of that name made here directly; the
// programs' answers are then read from the installer's sequence and the
// uninstaller's claim.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <memory>
#include <string>
#include <vector>

#include "cases.h"
#include "exitcodes.h"
#include "faults.h"
#include "install.h"
#include "installerstate.h"
#include "msgboxes.h"
#include "oscalls.h"
#include "override.h"
#include "productlock.h"
#include "removallock.h"
#include "usermessages.h"

namespace {

const wchar_t kNamespacePrefix[] = L"Tamberlin.OrvelViewDemo";
const wchar_t kGlobalLock[] = L"Global\\Tamberlin.OrvelViewDemo.Lock";
const wchar_t kGlobalRemovingMark[] = L"Global\\Tamberlin.OrvelViewDemo.Removing";

// ---- the stand-in namespace ----

struct Namespace {
    std::vector<DWORD> createErrors; // what each create gives, in turn: 0 made, else its error
    std::vector<DWORD> openErrors;   // the same for each open
    size_t creates = 0;
    size_t opens = 0;
    int handles = 0;    // namespace handles given out and not closed
    int boundaries = 0; // boundary descriptors made and not deleted
    std::string sid;    // the SID put into the boundary
    std::string access; // the namespace's security descriptor
    std::vector<std::wstring> mutexNames; // as the code names them
};
Namespace* current;

HANDLE WINAPI boundaryCreate(LPCWSTR, ULONG) {
    current->boundaries++;
    return (HANDLE)(intptr_t)0x1000;
}
BOOL WINAPI boundaryAddSid(HANDLE*, PSID sid) {
    char* text = nullptr;
    if (ConvertSidToStringSidA(sid, &text)) {
        current->sid = text;
        LocalFree(text);
    }
    return TRUE;
}
VOID WINAPI boundaryDelete(HANDLE) {
    current->boundaries--;
}
HANDLE giveOrFail(const std::vector<DWORD>& errors, size_t* calls, DWORD otherwise) {
    DWORD error = *calls < errors.size() ? errors[*calls] : otherwise;
    (*calls)++;
    if (error != 0) {
        SetLastError(error);
        return nullptr;
    }
    current->handles++;
    return (HANDLE)(intptr_t)0x2000;
}
HANDLE WINAPI namespaceCreate(LPSECURITY_ATTRIBUTES sa, LPVOID, LPCWSTR prefix) {
    EXPECT_EQ(std::wstring(prefix), kNamespacePrefix);
    char* text = nullptr;
    if (sa && ConvertSecurityDescriptorToStringSecurityDescriptorA(sa->lpSecurityDescriptor, SDDL_REVISION_1,
                                                                   DACL_SECURITY_INFORMATION, &text, nullptr)) {
        current->access = text;
        LocalFree(text);
    }
    return giveOrFail(current->createErrors, &current->creates, 0);
}
HANDLE WINAPI namespaceOpen(LPVOID, LPCWSTR prefix) {
    EXPECT_EQ(std::wstring(prefix), kNamespacePrefix);
    return giveOrFail(current->openErrors, &current->opens, 0);
}
BOOLEAN WINAPI namespaceClose(HANDLE, ULONG) {
    current->handles--;
    return TRUE;
}

// A name in the stand-in namespace ("Tamberlin.OrvelViewDemo\Lock") as the
// real mutex that plays it.
std::wstring realName(const std::wstring& name) {
    std::wstring prefix = std::wstring(kNamespacePrefix) + L"\\";
    return name.rfind(prefix, 0) == 0 ? L"Local\\ovtest.namespace." + name.substr(prefix.size()) : name;
}
HANDLE WINAPI mutexCreate(LPSECURITY_ATTRIBUTES sa, BOOL owner, LPCWSTR name) {
    current->mutexNames.push_back(name);
    return CreateMutexW(sa, owner, realName(name).c_str());
}
HANDLE WINAPI mutexOpen(DWORD access, BOOL inherit, LPCWSTR name) {
    return OpenMutexW(access, inherit, realName(name).c_str());
}

// While it lives, the platform table offers private namespaces.
struct StandInNamespace : Namespace {
    Override<decltype(os.createBoundaryDescriptorW)> a{os.createBoundaryDescriptorW, boundaryCreate};
    Override<decltype(os.addSidToBoundaryDescriptor)> b{os.addSidToBoundaryDescriptor, boundaryAddSid};
    Override<decltype(os.deleteBoundaryDescriptor)> c{os.deleteBoundaryDescriptor, boundaryDelete};
    Override<decltype(os.createPrivateNamespaceW)> d{os.createPrivateNamespaceW, namespaceCreate};
    Override<decltype(os.openPrivateNamespaceW)> e{os.openPrivateNamespaceW, namespaceOpen};
    Override<decltype(os.closePrivateNamespace)> f{os.closePrivateNamespace, namespaceClose};
    Override<decltype(os.createMutexW)> g{os.createMutexW, mutexCreate};
    Override<decltype(os.openMutexW)> h{os.openMutexW, mutexOpen};
    StandInNamespace() { current = this; }
    ~StandInNamespace() { current = nullptr; }
};

// What another process holding a name looks like from here: an object of
// that name that this process did not make through the lock.
struct Holder {
    HANDLE h;
    explicit Holder(const std::wstring& name, const char* access = nullptr) {
        PSECURITY_DESCRIPTOR sd = nullptr;
        if (access) {
            ConvertStringSecurityDescriptorToSecurityDescriptorA(access, SDDL_REVISION_1, &sd, nullptr);
        }
        SECURITY_ATTRIBUTES sa = {sizeof sa, sd, FALSE};
        h = CreateMutexW(access ? &sa : nullptr, FALSE, realName(name).c_str());
        LocalFree(sd);
    }
    ~Holder() { CloseHandle(h); }
};

// Whether an object of name exists now (the lock is held).
bool held(const std::wstring& name) {
    HANDLE h = CreateMutexW(nullptr, FALSE, realName(name).c_str());
    bool there = h && GetLastError() == ERROR_ALREADY_EXISTS;
    if (h) {
        CloseHandle(h);
    }
    return there;
}

bool namespacesOffered() {
    HANDLE boundary = os.createBoundaryDescriptorW(L"probe", 0);
    if (!boundary) {
        return GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
    }
    os.deleteBoundaryDescriptor(boundary);
    return true;
}

struct LockTest : testing::Test {
    void TearDown() override { releaseProductLock(); }
};

// ---- the namespace: made, opened, refused ----

struct NamespaceCase {
    const char* name;
    std::vector<DWORD> createErrors;
    std::vector<DWORD> openErrors;
    LockResult result;
    friend void PrintTo(const NamespaceCase& c, std::ostream* out) { *out << c.name; }
};

const NamespaceCase kNamespaceCases[] = {
    {"MadeHere", {0}, {}, kLockTaken},
    {"MadeByAnotherHolderIsOpened", {ERROR_ALREADY_EXISTS}, {0}, kLockTaken},
    {"GoneBeforeItsOpenIsMadeAgain", {ERROR_ALREADY_EXISTS, 0}, {ERROR_FILE_NOT_FOUND}, kLockTaken},
    // Outside the boundary: a standard user, or an administrator who has not
    // been elevated.
    {"MakingRefusedWithoutAdministratorsRights", {ERROR_ACCESS_DENIED}, {}, kLockNeedsAdministrator},
    {"OpenRefusedWithoutAdministratorsRights", {ERROR_ALREADY_EXISTS}, {ERROR_ACCESS_DENIED}, kLockNeedsAdministrator},
    {"NotMade", {ERROR_NOT_ENOUGH_MEMORY}, {}, kLockFailed},
    {"NotOpened", {ERROR_ALREADY_EXISTS}, {ERROR_NOT_ENOUGH_MEMORY}, kLockFailed},
    {"VanishingEveryTime",
     {ERROR_ALREADY_EXISTS, ERROR_ALREADY_EXISTS, ERROR_ALREADY_EXISTS, ERROR_ALREADY_EXISTS},
     {ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
     kLockFailed},
};

struct NamespaceTest : LockTest, testing::WithParamInterface<NamespaceCase> {};

TEST_P(NamespaceTest, TakesTheLockInsideOnlyWhenItIsOpen) {
    const NamespaceCase& c = GetParam();
    StandInNamespace ns;
    ns.createErrors = c.createErrors;
    ns.openErrors = c.openErrors;
    LockTaker holder = kLockForRemoval;
    EXPECT_EQ(takeProductLock(kLockForInstallation, &holder), c.result);
    EXPECT_EQ(ns.sid, "S-1-5-32-544") << "the boundary: the Administrators group";
    if (ns.creates > 0) {
        EXPECT_EQ(ns.access, "D:P(A;;GA;;;BA)(A;;GA;;;SY)");
    }
    EXPECT_EQ(ns.boundaries, 0) << "the boundary descriptor is deleted";
    if (c.result == kLockTaken) {
        ASSERT_FALSE(ns.mutexNames.empty());
        EXPECT_EQ(ns.mutexNames[0], L"Tamberlin.OrvelViewDemo\\Lock");
        EXPECT_TRUE(held(L"Tamberlin.OrvelViewDemo\\Lock"));
        EXPECT_TRUE(held(L"Tamberlin.OrvelViewDemo\\Installing")) << "the mark says who holds it";
        EXPECT_EQ(ns.handles, 1) << "the namespace stays open while the lock is held";
    } else {
        EXPECT_TRUE(ns.mutexNames.empty()) << "no lock outside the namespace";
        EXPECT_EQ(ns.handles, 0);
    }
    releaseProductLock();
    EXPECT_EQ(ns.handles, 0);
    EXPECT_FALSE(held(L"Tamberlin.OrvelViewDemo\\Lock"));
    EXPECT_FALSE(held(L"Tamberlin.OrvelViewDemo\\Installing"));
}

INSTANTIATE_TEST_SUITE_P(Cases, NamespaceTest, testing::ValuesIn(kNamespaceCases), ByCaseName());

// Without private namespaces (here: Wine) the lock has its global name.
TEST_F(LockTest, WithoutNamespacesTheGlobalNameIsTheLock) {
    if (namespacesOffered()) {
        GTEST_SKIP() << "this system offers private namespaces";
    }
    LockTaker holder = kLockForRemoval;
    ASSERT_EQ(takeProductLock(kLockForInstallation, &holder), kLockTaken);
    EXPECT_TRUE(held(kGlobalLock));
    releaseProductLock();
    EXPECT_FALSE(held(kGlobalLock));
}

// ---- held by another: busy, and by whom ----

struct HolderCase {
    const char* name;
    LockTaker taker;
    const wchar_t* mark; // the mark the other holder keeps, or null
    LockTaker holder;
    friend void PrintTo(const HolderCase& c, std::ostream* out) { *out << c.name; }
};

const HolderCase kHolderCases[] = {
    {"InstallationBesideAnInstallation", kLockForInstallation, L"Tamberlin.OrvelViewDemo\\Installing",
     kLockForInstallation},
    {"InstallationBesideARemoval", kLockForInstallation, L"Tamberlin.OrvelViewDemo\\Removing", kLockForRemoval},
    {"RemovalBesideAnInstallation", kLockForRemoval, L"Tamberlin.OrvelViewDemo\\Installing", kLockForInstallation},
    {"RemovalBesideARemoval", kLockForRemoval, L"Tamberlin.OrvelViewDemo\\Removing", kLockForRemoval},
    // A holder whose mark is not there (yet): each says its own.
    {"InstallationBesideAnUnmarkedHolder", kLockForInstallation, nullptr, kLockForInstallation},
    {"RemovalBesideAnUnmarkedHolder", kLockForRemoval, nullptr, kLockForRemoval},
};

struct HolderTest : LockTest, testing::WithParamInterface<HolderCase> {};

TEST_P(HolderTest, IsBusyAndSaysWhoHoldsIt) {
    const HolderCase& c = GetParam();
    StandInNamespace ns;
    Holder lock(L"Tamberlin.OrvelViewDemo\\Lock");
    std::unique_ptr<Holder> mark(c.mark ? new Holder(c.mark) : nullptr);
    LockTaker holder = c.taker == kLockForInstallation ? kLockForRemoval : kLockForInstallation;
    EXPECT_EQ(takeProductLock(c.taker, &holder), kLockBusy);
    EXPECT_EQ(holder, c.holder);
    EXPECT_EQ(ns.handles, 0) << "a busy lock keeps nothing open";
}

INSTANTIATE_TEST_SUITE_P(Cases, HolderTest, testing::ValuesIn(kHolderCases), ByCaseName());

// A name that may not be opened, or that is another kind of object, is
// someone else's: held, never free.
struct RefusedCase {
    const char* name;
    DWORD error;
    LockResult result;
    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
};
const RefusedCase kRefusedCases[] = {
    {"AccessDenied", ERROR_ACCESS_DENIED, kLockBusy},
    {"AnotherKindOfObject", ERROR_INVALID_HANDLE, kLockBusy},
    {"NoMemory", ERROR_NOT_ENOUGH_MEMORY, kLockFailed},
};
DWORD refusedError;
HANDLE WINAPI refusedMutex(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR) {
    SetLastError(refusedError);
    return nullptr;
}

struct RefusedTest : LockTest, testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, ARefusedOpenIsNeverFree) {
    refusedError = GetParam().error;
    for (bool inNamespace : {false, true}) {
        SCOPED_TRACE(inNamespace ? "in the namespace" : "as the system offers it");
        std::unique_ptr<StandInNamespace> ns(inNamespace ? new StandInNamespace : nullptr);
        Override<decltype(os.createMutexW)> refused{os.createMutexW, refusedMutex};
        LockTaker holder;
        EXPECT_EQ(takeProductLock(kLockForInstallation, &holder), GetParam().result);
        EXPECT_EQ(takeProductLock(kLockForRemoval, &holder), GetParam().result);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedTest, testing::ValuesIn(kRefusedCases), ByCaseName());

// A real holder of the name that shuts everyone out, where the name is the
// global one: any user could make it so. Busy, not free.
TEST_F(LockTest, AGlobalNameHeldWithAListThatShutsUsOutIsBusy) {
    if (namespacesOffered()) {
        GTEST_SKIP() << "this system offers private namespaces: no other user can hold the lock";
    }
    Holder squatter(kGlobalLock, "D:P");
    ASSERT_TRUE(squatter.h);
    LockTaker holder;
    EXPECT_EQ(takeProductLock(kLockForInstallation, &holder), kLockBusy);
    EXPECT_EQ(holder, kLockForInstallation);
}

// The uninstaller's copy holds the lock that its uninstaller holds.
TEST_F(LockTest, TheCopyJoinsTheLockOfItsUninstaller) {
    StandInNamespace ns;
    Holder original(L"Tamberlin.OrvelViewDemo\\Lock");
    LockTaker holder;
    EXPECT_EQ(takeProductLock(kLockForRemoval, &holder), kLockBusy);
    EXPECT_EQ(joinProductLock(), kLockTaken);
    EXPECT_TRUE(held(L"Tamberlin.OrvelViewDemo\\Removing"));
    CloseHandle(original.h);
    original.h = nullptr;
    EXPECT_TRUE(held(L"Tamberlin.OrvelViewDemo\\Lock")) << "the copy holds it on after its uninstaller ended";
    releaseProductLock();
    EXPECT_FALSE(held(L"Tamberlin.OrvelViewDemo\\Lock"));
}

// ---- what the two programs say and end with ----

struct AnswerCase {
    const char* name;
    std::vector<DWORD> createErrors; // the namespace's
    const wchar_t* mark;             // held beside the lock; null: the lock is free
    int installExit;
    const char* installCaption;
    const char* installText;
    int removeExit;
    const char* removeText;
    friend void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }
};

const char kCannotWrite[] = "Cannot write into Installation Path";
const char kInstallFailed[] = "Error - Installation Failed";
const char kInstallBusy[] =
    "Another installation of Orvel View Demo is running.\n\nPlease press the install button again when it has "
    "finished.";
const char kRemovalBusy[] = "Orvel View Demo is being removed already.\n\nPlease wait until that removal has finished.";

const AnswerCase kAnswerCases[] = {
    {"WhileAnInstallationRuns", {0}, L"Tamberlin.OrvelViewDemo\\Installing", kInstallExitBusy, kCannotWrite,
     kInstallBusy, kRemoveExitBusy,
     "Orvel View Demo is being installed.\n\nPlease wait until the installation has finished, then start the "
     "removal again."},
    {"WhileARemovalRuns", {0}, L"Tamberlin.OrvelViewDemo\\Removing", kInstallExitBusy, kCannotWrite,
     "Orvel View Demo is being removed.\n\nPlease press the install button again when the removal has finished.",
     kRemoveExitBusy, kRemovalBusy},
    {"WithoutAdministratorsRights", {ERROR_ACCESS_DENIED}, nullptr, kInstallExitFailed, kInstallFailed,
     "Orvel View Demo can be installed by an administrator only.\n\nPlease start the installer again with "
     "administrator rights.",
     kRemoveExitFailed,
     "Orvel View Demo can be removed by an administrator only.\n\nPlease start the uninstaller again with "
     "administrator rights."},
    {"WhenTheLockCannotBeMade", {ERROR_NOT_ENOUGH_MEMORY}, nullptr, kInstallExitFailed, kInstallFailed,
     "Cannot start the installation: the system could not make the lock that keeps other installations of Orvel "
     "View Demo out.",
     kRemoveExitFailed,
     "Cannot start the removal: the system could not make the lock that keeps installations and other removals "
     "of Orvel View Demo out."},
};

struct AnswerTest : LockTest, testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, NeitherProgramRunsWithoutTheLock) {
    const AnswerCase& c = GetParam();
    StandInNamespace ns;
    ns.createErrors = c.createErrors;
    std::unique_ptr<Holder> lock(c.mark ? new Holder(L"Tamberlin.OrvelViewDemo\\Lock") : nullptr);
    std::unique_ptr<Holder> mark(c.mark ? new Holder(c.mark) : nullptr);
    {
        MessageBoxRecorder boxes;
        setUnattended(false);
        snprintf(installerState.targetFolder, sizeof installerState.targetFolder, "%s", "S:\\ovlock\\never");
        EXPECT_EQ(runInstallation(), c.installExit);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, c.installCaption);
        EXPECT_EQ(boxes.boxes[0].text, c.installText);
        EXPECT_EQ(GetFileAttributesA("S:\\ovlock"), INVALID_FILE_ATTRIBUTES) << "the probe ran";
    }
    ns.creates = 0;
    {
        MessageBoxRecorder boxes;
        setUnattended(false);
        int code = -1;
        EXPECT_FALSE(takeRemovalLock(&code));
        EXPECT_EQ(code, c.removeExit);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "Orvel View Demo Uninstall");
        EXPECT_EQ(boxes.boxes[0].text, c.removeText);
    }
    EXPECT_EQ(ns.handles, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerTest, testing::ValuesIn(kAnswerCases), ByCaseName());

// ---- every call failing in turn ----

// Taking the lock with each of its calls failing, alone and with every later
// one: it is taken only when it is really held, and whatever failed leaves
// nothing open that would keep the next take out.
TEST_F(LockTest, EveryCallFailingInTurnLeavesNoLockThatIsNotHeld) {
    for (bool inNamespace : {true, false}) {
        SCOPED_TRACE(inNamespace ? "in a namespace" : "as the system offers it");
        std::unique_ptr<StandInNamespace> ns(inNamespace ? new StandInNamespace : nullptr);
        const std::wstring lockName = inNamespace ? L"Tamberlin.OrvelViewDemo\\Lock" : kGlobalLock;
        if (!inNamespace && namespacesOffered()) {
            continue; // the real namespace cannot be watched from here
        }
        int k = 0;
        {
            FaultInjector faults;
            LockTaker holder;
            ASSERT_EQ(takeProductLock(kLockForInstallation, &holder), kLockTaken);
            k = faults.calls;
            releaseProductLock();
        }
        ASSERT_GT(k, 0);
        for (bool andEveryLater : {false, true}) {
            for (int n = 1; n <= k; n++) {
                SCOPED_TRACE("call " + std::to_string(n) + (andEveryLater ? " and every later one" : " alone"));
                LockResult result;
                {
                    FaultInjector faults;
                    faults.failCall(n, andEveryLater);
                    LockTaker holder;
                    result = takeProductLock(kLockForInstallation, &holder);
                }
                EXPECT_EQ(result == kLockTaken, held(lockName));
                releaseProductLock();
                if (ns) {
                    EXPECT_EQ(ns->handles, 0);
                    EXPECT_EQ(ns->boundaries, 0);
                }
                LockTaker holder;
                EXPECT_EQ(takeProductLock(kLockForInstallation, &holder), kLockTaken) << "after the failure";
                releaseProductLock();
            }
        }
    }
}

} // namespace
