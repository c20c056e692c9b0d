#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "installtool.h"
#include "oscalls.h"
#include "override.h"
#include "winstate.h"

// ---- special folders, resolved by Wine's real shell ----

static const char kWineProgramFiles[] = "C:\\Program Files";

// Wraps the shell's allocator to see what is freed and whether every
// reference taken is given back.
struct CountingMalloc : IMalloc {
    IMalloc* inner = nullptr;
    // References to this wrapper alone, as AddRef and Release do not reach inner. Zero after a
    // call means that the code under test gave back what countingGetMalloc handed out.
    LONG refs = 0;
    int frees = 0;
    void* lastFreed = nullptr;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    void* STDMETHODCALLTYPE Alloc(SIZE_T n) override { return inner->Alloc(n); }
    void* STDMETHODCALLTYPE Realloc(void* p, SIZE_T n) override { return inner->Realloc(p, n); }
    void STDMETHODCALLTYPE Free(void* p) override {
        frees++;
        lastFreed = p;
        inner->Free(p);
    }
    SIZE_T STDMETHODCALLTYPE GetSize(void* p) override { return inner->GetSize(p); }
    int STDMETHODCALLTYPE DidAlloc(void* p) override { return inner->DidAlloc(p); }
    void STDMETHODCALLTYPE HeapMinimize() override { inner->HeapMinimize(); }
};

static CountingMalloc countingMalloc;
static int mallocRequests;
static LPITEMIDLIST locatedItems;

static HRESULT WINAPI countingGetMalloc(IMalloc** out) {
    mallocRequests++;
    countingMalloc.AddRef();
    *out = &countingMalloc;
    return S_OK;
}
static HRESULT WINAPI failGetMalloc(IMalloc** out) {
    mallocRequests++;
    *out = nullptr;
    return E_FAIL;
}
static HRESULT WINAPI recordLocation(HWND owner, int csidl, LPITEMIDLIST* items) {
    HRESULT hr = osDefaults.shGetSpecialFolderLocation(owner, csidl, items);
    locatedItems = hr == S_OK ? *items : nullptr;
    return hr;
}
static HRESULT WINAPI failLocation(HWND, int, LPITEMIDLIST* items) {
    *items = nullptr;
    return E_FAIL;
}
// S_FALSE passes the SUCCEEDED macro, so this case separates a check for S_OK from a check for
// mere success. There is no list behind it.
static HRESULT WINAPI notOkLocation(HWND, int, LPITEMIDLIST* items) {
    *items = nullptr;
    return S_FALSE;
}
static BOOL WINAPI failPath(PCIDLIST_ABSOLUTE, LPSTR out) {
    out[0] = 'x';  // a failing call may leave anything behind
    out[1] = '\0';
    return FALSE;
}

// Holds the counting allocator and the location recorder as members, so they are in place before
// SetUp runs and until after TearDown.
class SpecialFolder : public testing::Test {
protected:
    void SetUp() override {
        // Asked of osDefaults because os.shGetMalloc is already replaced: going through os would
        // make inner the wrapper itself, and a forwarded call would recurse without end.
        ASSERT_EQ(osDefaults.shGetMalloc(&countingMalloc.inner), S_OK);
        reset();
    }
    void TearDown() override { countingMalloc.inner->Release(); }
    static void reset() {
        countingMalloc.refs = 0;
        countingMalloc.frees = 0;
        countingMalloc.lastFreed = nullptr;
        mallocRequests = 0;
        locatedItems = nullptr;
    }
    InstallTool tool{};
    Override<decltype(os.shGetMalloc)> malloc{os.shGetMalloc, countingGetMalloc};
    Override<decltype(os.shGetSpecialFolderLocation)> location{os.shGetSpecialFolderLocation, recordLocation};
};

// The shell writes the path without being told the buffer's size and may use MAX_PATH characters,
// so a capacity of 259 is refused and 260 is accepted.
TEST_F(SpecialFolder, NeedsRoomForMaxPath) {
    char out[MAX_PATH] = "junk";
    EXPECT_EQ(tool.getSpecialFolder(CSIDL_PROGRAM_FILES, out, MAX_PATH - 1), kFolderCapacity);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(locatedItems, nullptr);

    char none[1] = {'#'};  // a buffer of no capacity is not written at all
    EXPECT_EQ(tool.getSpecialFolder(CSIDL_PROGRAM_FILES, none, 0), kFolderCapacity);
    EXPECT_EQ(none[0], '#');

    EXPECT_EQ(tool.getSpecialFolder(CSIDL_PROGRAM_FILES, out, MAX_PATH), kToolOk);
    EXPECT_STREQ(out, kWineProgramFiles);
    EXPECT_EQ(countingMalloc.frees, 1);
    EXPECT_EQ(countingMalloc.lastFreed, (void*)locatedItems);
    EXPECT_EQ(countingMalloc.refs, 0) << "allocator not released";
}

// Fails one step of the lookup at a time. A list that was obtained must be freed even when no path
// came of it, and the buffer must end empty when the path is missing. With no allocator the path
// is still delivered, together with kFolderNoAllocator.
TEST_F(SpecialFolder, FailuresGiveTheirCodesAndFreeTheItemList) {
    // Despite their names, realLocation and realMalloc are the recording functions; realPath alone
    // is the untouched default.
    decltype(os.shGetSpecialFolderLocation) realLocation = recordLocation;
    decltype(os.shGetPathFromIDList) realPath = osDefaults.shGetPathFromIDList;
    decltype(os.shGetMalloc) realMalloc = countingGetMalloc;
    struct Case {
        const char* what;
        int csidl;
        decltype(os.shGetSpecialFolderLocation) location;
        decltype(os.shGetPathFromIDList) path;
        decltype(os.shGetMalloc) getMalloc;
        int expected;
        const char* out;
        bool listObtained;
    } cases[] = {
        {"not located", CSIDL_PROGRAM_FILES, failLocation, realPath, realMalloc, kFolderNotLocated, "", false},
        {"located but not S_OK", CSIDL_PROGRAM_FILES, notOkLocation, realPath, realMalloc, kFolderNotLocated, "", false},
        {"no file-system path (My Computer)", CSIDL_DRIVES, realLocation, realPath, realMalloc, kFolderNoPath, "", true},
        {"path not given", CSIDL_PROGRAM_FILES, realLocation, failPath, realMalloc, kFolderNoPath, "", true},
        {"no shell allocator", CSIDL_PROGRAM_FILES, realLocation, realPath, failGetMalloc, kFolderNoAllocator,
         kWineProgramFiles, true},
    };
    for (const Case& c : cases) {
        reset();
        Override<decltype(os.shGetSpecialFolderLocation)> l(os.shGetSpecialFolderLocation, c.location);
        Override<decltype(os.shGetPathFromIDList)> p(os.shGetPathFromIDList, c.path);
        Override<decltype(os.shGetMalloc)> m(os.shGetMalloc, c.getMalloc);
        char out[MAX_PATH] = "junk";
        EXPECT_EQ(tool.getSpecialFolder(c.csidl, out, sizeof out), c.expected) << c.what;
        EXPECT_STREQ(out, c.out) << c.what;
        EXPECT_EQ(countingMalloc.refs, 0) << c.what << ": allocator not released";
        // One free is expected when there is both a list and an allocator to free it with. The
        // last case has a list but no allocator, so it expects 0.
        if (c.listObtained && c.getMalloc == realMalloc) {
            EXPECT_EQ(countingMalloc.frees, 1) << c.what;
            EXPECT_EQ(countingMalloc.lastFreed, (void*)locatedItems) << c.what;
        } else {
            EXPECT_EQ(countingMalloc.frees, 0) << c.what;
        }
    }
}

// Without a buffer the result points into the tool itself, so it lasts as long as the tool, and
// the next such call writes over it.
TEST_F(SpecialFolder, ProgramFilesDirWithoutBufferIsTheToolsField) {
    const char* first = tool.getProgramFilesDir(nullptr, 0);
    EXPECT_EQ(first, tool.programFilesDir);
    EXPECT_STREQ(first, kWineProgramFiles);

    strcpy(tool.programFilesDir, "stale");
    const char* second = tool.getProgramFilesDir(nullptr, 0);
    EXPECT_EQ(second, tool.programFilesDir);
    EXPECT_STREQ(second, kWineProgramFiles);
}

TEST_F(SpecialFolder, ProgramFilesDirIntoCallerBufferLeavesTheFieldAlone) {
    strcpy(tool.programFilesDir, "kept");
    char out[512] = "junk";
    EXPECT_EQ(tool.getProgramFilesDir(out, sizeof out), out);
    EXPECT_STREQ(out, kWineProgramFiles);
    EXPECT_STREQ(tool.programFilesDir, "kept");
}

TEST_F(SpecialFolder, ProgramFilesDirIsEmptyWhenItCannotBeResolved) {
    Override<decltype(os.shGetSpecialFolderLocation)> l(os.shGetSpecialFolderLocation, failLocation);
    strcpy(tool.programFilesDir, "stale");
    EXPECT_STREQ(tool.getProgramFilesDir(nullptr, 0), "");
    char out[512] = "junk";
    EXPECT_STREQ(tool.getProgramFilesDir(out, sizeof out), "");
}

TEST_F(SpecialFolder, HasProgramFilesDirLeavesTheFieldAlone) {
    strcpy(tool.programFilesDir, "kept");
    EXPECT_TRUE(tool.hasProgramFilesDir());
    EXPECT_STREQ(tool.programFilesDir, "kept");

    Override<decltype(os.shGetSpecialFolderLocation)> l(os.shGetSpecialFolderLocation, failLocation);
    EXPECT_FALSE(tool.hasProgramFilesDir());
    EXPECT_STREQ(tool.programFilesDir, "kept");
}

// Uses the global installTool rather than a fresh one, so it needs to run before other code in the
// process sets the flag, and it leaves the flag set. The second call shows that the flag stays 1
// instead of counting up.
TEST(InstallToolAdmin, StartsClearAndOnceSetStaysSet) {
    EXPECT_EQ(installTool.isAsAdmin(), 0);
    installTool.setAsAdmin();
    installTool.setAsAdmin();
    EXPECT_EQ(installTool.isAsAdmin(), 1);
}
