// The folder chooser with the shell's dialog replaced; the item lists, the
// path conversion and the allocator are the shell's own.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend.h"
#include "installerstate.h"
#include "msgboxes.h"
#include "oscalls.h"
#include "override.h"
#include "scratch.h"

namespace {

// Wraps the shell's allocator to see what is freed through it.
struct CountingMalloc : IMalloc {
    // Holds the reference that SetUp takes and TearDown gives back. Calls are forwarded to it
    // because the item lists come from the shell's allocator and have to be freed by the same one.
    IMalloc* real = nullptr;
    // Addresses only: the blocks are gone by the time a test compares them.
    std::vector<void*> freed;
    int releases = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The object is static, so reference counts never decide its lifetime and fixed answers will
    // do.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override {
        releases++;
        return 1;
    }
    void* STDMETHODCALLTYPE Alloc(SIZE_T size) override { return real->Alloc(size); }
    void* STDMETHODCALLTYPE Realloc(void* p, SIZE_T size) override { return real->Realloc(p, size); }
    void STDMETHODCALLTYPE Free(void* p) override {
        freed.push_back(p);
        real->Free(p);
    }
    SIZE_T STDMETHODCALLTYPE GetSize(void* p) override { return real->GetSize(p); }
    int STDMETHODCALLTYPE DidAlloc(void* p) override { return real->DidAlloc(p); }
    void STDMETHODCALLTYPE HeapMinimize() override { real->HeapMinimize(); }
};

CountingMalloc countingMalloc;
HRESULT WINAPI giveCountingMalloc(IMalloc** out) {
    *out = &countingMalloc;
    return S_OK;
}
HRESULT WINAPI noMalloc(IMalloc** out) {
    *out = nullptr;
    return E_FAIL;
}

BROWSEINFOW seenSettings;
// Kept apart from seenSettings, whose copied title pointer may dangle once chooseFolder has
// returned.
std::string seenTitle;
int browseCalls;
LPITEMIDLIST browseAnswer; // what the user "chose"; null is a cancel

LPITEMIDLIST WINAPI fakeBrowse(LPBROWSEINFOW settings) {
    browseCalls++;
    seenSettings = *settings;
    seenTitle.clear();
    for (const WCHAR* t = settings->lpszTitle; t && *t; t++) {
        seenTitle += (char)*t; // the title is plain ASCII
    }
    // The item list now belongs to chooseFolder, which is expected to free it through the shell's
    // allocator.
    return browseAnswer;
}

// The caller owns the returned list. Tests hand it on through browseAnswer, so chooseFolder frees
// it, except where the allocator is withheld.
LPITEMIDLIST specialFolderItem(int csidl) {
    LPITEMIDLIST item = nullptr;
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, csidl, &item), S_OK);
    return item;
}

std::string windowsFolder() {
    char path[MAX_PATH];
    GetWindowsDirectoryA(path, sizeof path);
    return path;
}

// Looks at the whole buffer, not just its first character, so remains of an earlier path behind a
// leading zero are caught too.
bool chosenFolderIsCleared() {
    for (char c : installerState.chosenFolder) {
        if (c) {
            return false;
        }
    }
    return true;
}

struct FolderChooserTest : testing::Test {
    Override<decltype(os.shBrowseForFolderW)> browse{os.shBrowseForFolderW, fakeBrowse};
    Override<decltype(os.shGetMalloc)> allocator{os.shGetMalloc, giveCountingMalloc};
    HWND owner = reinterpret_cast<HWND>(0x1234);

    void SetUp() override {
        // Called directly, not through os, so it yields the real allocator and not the counting
        // one. The globals outlive a test and are reset here; a null browseAnswer makes cancel the
        // default.
        SHGetMalloc(&countingMalloc.real);
        countingMalloc.freed.clear();
        countingMalloc.releases = 0;
        browseCalls = 0;
        browseAnswer = nullptr;
    }
    void TearDown() override { countingMalloc.real->Release(); }
};

} // namespace

TEST_F(FolderChooserTest, AsksTheShellForAFolderOrFileFromTheDesktopDown) {
    chooseFolder(owner);
    ASSERT_EQ(browseCalls, 1);
    EXPECT_EQ(seenSettings.hwndOwner, owner);
    EXPECT_EQ(seenSettings.pidlRoot, nullptr);
    EXPECT_EQ(seenSettings.pszDisplayName, nullptr);
    EXPECT_EQ(seenTitle, "Select target folder");
    EXPECT_EQ(seenSettings.ulFlags, 0x4051u);
    EXPECT_EQ(seenSettings.lpfn, nullptr);
    EXPECT_EQ(seenSettings.lParam, 0);
}

TEST_F(FolderChooserTest, ChosenFolderIsReturnedAndItsItemListFreed) {
    browseAnswer = specialFolderItem(CSIDL_WINDOWS);
    const char* result = chooseFolder(owner);
    ASSERT_EQ(result, installerState.chosenFolder);
    EXPECT_STRCASEEQ(result, windowsFolder().c_str());
    // Exactly one free, of the very list the dialog returned: a second would corrupt the heap, a
    // missing one would leak the list.
    EXPECT_EQ(countingMalloc.freed, std::vector<void*>{browseAnswer});
    EXPECT_EQ(countingMalloc.releases, 1);
}

TEST_F(FolderChooserTest, CancelAfterAChoiceGivesNothingAndClearsTheEarlierChoice) {
    browseAnswer = specialFolderItem(CSIDL_WINDOWS);
    // Fills the buffer first, so that the cancel has something to clear.
    ASSERT_NE(chooseFolder(owner), nullptr);
    browseAnswer = nullptr;
    EXPECT_EQ(chooseFolder(owner), nullptr);
    EXPECT_TRUE(chosenFolderIsCleared());
    EXPECT_EQ(countingMalloc.freed.size(), 1u) << "nothing to free after a cancel";
}

TEST_F(FolderChooserTest, ItemWithoutFileSystemPathCountsAsCancel) {
    // A virtual folder yields an item list but no path. The list still has to be freed, although
    // the result is the same as for a cancel.
    browseAnswer = specialFolderItem(CSIDL_DRIVES); // "My Computer"
    EXPECT_EQ(chooseFolder(owner), nullptr);
    EXPECT_TRUE(chosenFolderIsCleared());
    EXPECT_EQ(countingMalloc.freed, std::vector<void*>{browseAnswer});
}

TEST_F(FolderChooserTest, WithoutTheShellAllocatorTheChoiceStillCounts) {
    Override<decltype(os.shGetMalloc)> none{os.shGetMalloc, noMalloc};
    browseAnswer = specialFolderItem(CSIDL_WINDOWS);
    EXPECT_STRCASEEQ(chooseFolder(owner), windowsFolder().c_str());
    EXPECT_TRUE(countingMalloc.freed.empty());
    // chooseFolder had no allocator to free the list with, so the test does it; the shell's item
    // lists live in COM task memory.
    CoTaskMemFree(browseAnswer);
}

// The shell hands the path over as wide text. One that the 8-bit code page
// holds comes back unchanged; one with letters it lacks is refused with the
// folder refusal's caption, never mapped to near letters.
TEST_F(FolderChooserTest, APathTheCodePageCannotHoldIsRefusedNotChanged) {
    struct Case {
        const WCHAR* name;
        bool accepted;
    } cases[] = {
        {L"S:\\chooser caf\u00e9", true},             // in the Western code page
        {L"S:\\chooser \u0141\u00f3d\u017a", false},   // L with stroke, z with acute: best fit would drop them
        {L"S:\\chooser \u041f\u0440\u0438", false},    // Cyrillic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.accepted ? "accepted" : "refused") << " case");
        // The folder has to exist for the shell to turn its path into an item list; one left by an
        // earlier run will do.
        ASSERT_TRUE(CreateDirectoryW(c.name, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        browseAnswer = ILCreateFromPathW(c.name);
        ASSERT_NE(browseAnswer, nullptr);
        MessageBoxRecorder boxes;
        const char* result = chooseFolder(owner);
        if (c.accepted) {
            char expected[MAX_PATH];
            // Computed with the active code page, as the bytes depend on it: é is the single byte
            // E9 in code page 1252.
            WideCharToMultiByte(CP_ACP, 0, c.name, -1, expected, sizeof expected, nullptr, nullptr);
            EXPECT_STREQ(result, expected);
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_TRUE(chosenFolderIsCleared());
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].caption, "Wrong Installation Path");
            EXPECT_EQ(boxes.boxes[0].text,
                      "The name of this folder has letters that this installer cannot use.\n\n"
                      "Please choose another folder.");
        }
        // Freed in both outcomes. The record grows across the cases, so the latest entry is the
        // one to check.
        EXPECT_EQ(countingMalloc.freed.back(), (void*)browseAnswer);
        RemoveDirectoryW(c.name);
    }
}
