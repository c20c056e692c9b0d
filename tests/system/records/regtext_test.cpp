/*
 * Checks writeRegText by its return code and by the exact bytes it leaves in the registry.
 * readValue fetches those bytes with direct Windows calls, so it neither depends on the os table
 * nor disturbs the call counts. For the failure test, hooks placed in that table refuse a call or
 * record it and pass it on, and the file-level counters and handles tell whether the key was
 * closed.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "oscalls.h"
#include "override.h"
#include "regtext.h"
#include "winstate.h"

// Registry values written, read back through the real registry.

static const char kTestKey[] = "Software\\OvTestTool";

// On failure data is empty, whereas a stored empty text still has its one terminator byte, so the
// two can be told apart.
struct RegValue {
    LONG rc;
    DWORD type;
    std::string data;  // raw bytes, terminator included
};

// A key that can't be opened gives the same ERROR_FILE_NOT_FOUND as a value missing from an
// existing key, so callers check one code for both.
static RegValue readValue(HKEY root, const std::string& subKey, const char* name) {
    RegValue v{ERROR_FILE_NOT_FOUND, REG_NONE, ""};
    HKEY key;
    if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return v;
    }
    // Enough for the short texts here; a larger value would come back as an error with data left
    // empty.
    char buf[1024];
    DWORD size = sizeof buf;
    v.rc = RegQueryValueExA(key, name, nullptr, &v.type, (BYTE*)buf, &size);
    if (v.rc == ERROR_SUCCESS) {
        // Assigned by length, since assigning as a C string would drop the terminator that the
        // tests compare.
        v.data.assign(buf, size);
    }
    RegCloseKey(key);
    return v;
}

class WriteRegText : public testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    // Clears both roots, as one test writes under the machine's. Results are ignored because the
    // key is usually missing already.
    static void clean() {
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
        RegDeleteKeyA(HKEY_CURRENT_USER, kTestKey);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kTestKey);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTestKey);
    }
};

TEST_F(WriteRegText, StoresTextWithItsTerminatorInANewKeyPath) {
    const std::string deep = std::string(kTestKey) + "\\Missing\\Parents\\Key";
    // Makes sure that no level of the path exists, so the first write has to create them all; the
    // later rounds find the key there.
    ASSERT_FALSE(regKeyExists(HKEY_CURRENT_USER, kTestKey));
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"", "default value"},  // the key's default value
        {"InstallDir", "c:\\app\\ovdemo"},
        {"Empty", ""},          // one byte: the terminator
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writeRegText(HKEY_CURRENT_USER, deep.c_str(), c.name, c.text), kRegWritten) << c.name;
        RegValue v = readValue(HKEY_CURRENT_USER, deep, c.name);
        ASSERT_EQ(v.rc, ERROR_SUCCESS) << "value \"" << c.name << "\"";
        EXPECT_EQ(v.type, (DWORD)REG_SZ) << c.name;
        // The appended zero makes the comparison cover the stored size: "Empty" must be exactly
        // one byte.
        EXPECT_EQ(v.data, std::string(c.text) + '\0') << c.name;
    }
    // The default value really is the unnamed one.
    RegValue unnamed = readValue(HKEY_CURRENT_USER, deep, nullptr);
    EXPECT_EQ(unnamed.data, std::string("default value") + '\0');
}

// The second text for "First" is shorter than the first, so a leftover tail would show: 20 bytes
// must become 6.
TEST_F(WriteRegText, RewriteReplacesOnlyThatValue) {
    ASSERT_EQ(writeRegText(HKEY_CURRENT_USER, kTestKey, "First", "a longer first text"), kRegWritten);
    ASSERT_EQ(writeRegText(HKEY_CURRENT_USER, kTestKey, "Second", "second"), kRegWritten);
    ASSERT_EQ(writeRegText(HKEY_CURRENT_USER, kTestKey, "First", "short"), kRegWritten);
    EXPECT_EQ(readValue(HKEY_CURRENT_USER, kTestKey, "First").data, std::string("short") + '\0');
    EXPECT_EQ(readValue(HKEY_CURRENT_USER, kTestKey, "Second").data, std::string("second") + '\0');
}

TEST_F(WriteRegText, WritesUnderTheGivenRoot) {
    ASSERT_EQ(writeRegText(HKEY_LOCAL_MACHINE, kTestKey, "Machine", "yes"), kRegWritten);
    EXPECT_EQ(readValue(HKEY_LOCAL_MACHINE, kTestKey, "Machine").data, std::string("yes") + '\0');
    EXPECT_FALSE(regKeyExists(HKEY_CURRENT_USER, kTestKey));
}

// Call records of the registry boundary.
static int setCalls;
// The hooks have fixed Windows signatures, so what they see goes into these statics, which each
// case resets.
static int closeCalls;
static HKEY createdKey;
static HKEY closedKey;

// Leaves the caller's key handle unset, so a writer that closed it anyway would be caught by the
// close count.
static LONG WINAPI failCreate(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY, LPDWORD) {
    return ERROR_ACCESS_DENIED;
}
static LONG WINAPI recordCreate(HKEY root, LPCSTR sub, DWORD res, LPSTR cls, DWORD opt, REGSAM sam,
                                LPSECURITY_ATTRIBUTES sa, PHKEY key, LPDWORD disp) {
    LONG rc = osDefaults.regCreateKeyEx(root, sub, res, cls, opt, sam, sa, key, disp);
    // Keeps the handle given out, to be compared later with the one closed.
    createdKey = rc == ERROR_SUCCESS ? *key : nullptr;
    return rc;
}
// Counts the attempt before refusing it, so a failed write still shows as one value tried.
static LONG WINAPI failSet(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD) {
    setCalls++;
    return ERROR_ACCESS_DENIED;
}
static LONG WINAPI recordSet(HKEY key, LPCSTR name, DWORD res, DWORD type, const BYTE* data, DWORD size) {
    setCalls++;
    return osDefaults.regSetValueEx(key, name, res, type, data, size);
}
// Really closes the key as well, so recording does not itself leak handles.
static LONG WINAPI recordClose(HKEY key) {
    closeCalls++;
    closedKey = key;
    return osDefaults.regCloseKey(key);
}

// The successful case must stay last: the key is not cleared between cases, and a value stored
// earlier would break the check that a failure leaves none.
TEST_F(WriteRegText, FailuresGiveTheirCodesAndLeaveNoKeyOpen) {
    Override<decltype(os.regCloseKey)> close(os.regCloseKey, recordClose);
    struct Case {
        const char* what;
        decltype(os.regCreateKeyEx) create;
        decltype(os.regSetValueEx) set;
        int expected;
        int sets;     // values tried
        bool keyMade; // and then closed, once
    } cases[] = {
        {"key not created", failCreate, recordSet, kRegKeyFailed, 0, false},
        {"value not set", recordCreate, failSet, kRegValueFailed, 1, true},
        {"value written", recordCreate, recordSet, kRegWritten, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCalls = closeCalls = 0;
        createdKey = closedKey = nullptr;
        Override<decltype(os.regCreateKeyEx)> create(os.regCreateKeyEx, c.create);
        Override<decltype(os.regSetValueEx)> set(os.regSetValueEx, c.set);
        EXPECT_EQ(writeRegText(HKEY_CURRENT_USER, kTestKey, "Name", "text"), c.expected);
        EXPECT_EQ(setCalls, c.sets);
        // Once a key is made it must be closed exactly once, even when setting the value fails;
        // with no key made, nothing may be closed.
        EXPECT_EQ(closeCalls, c.keyMade ? 1 : 0);
        if (c.keyMade) {
            EXPECT_NE(createdKey, nullptr);
            EXPECT_EQ(closedKey, createdKey) << "the key it made is the key it closed";
        }
        RegValue stored = readValue(HKEY_CURRENT_USER, kTestKey, "Name");
        if (c.expected == kRegWritten) {
            EXPECT_EQ(stored.data, std::string("text") + '\0');
        } else {
            EXPECT_EQ(stored.rc, ERROR_FILE_NOT_FOUND);
        }
    }
}
