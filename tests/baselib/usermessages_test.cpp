// What either program tells the user: shown in a box and logged alike;
// unattended, logged with no box; a question shown and never logged. A text
// that names a path keeps every letter in its Unicode box and in the log.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "msgboxes.h"
#include "usermessages.h"

namespace {

// Sends messages through tellUser, tellText and askUser and checks both places they can reach: the
// log, caught by keepLogged, and the box, caught by the recorder in the fixture. The log callback
// is a plain function, so what it catches goes into the shared list logged. SetUp empties that
// list and connects the callback; TearDown disconnects it and ends unattended mode, so that no
// test affects the next.
struct Logged {
    std::string caption;
    std::wstring text;
};
std::vector<Logged> logged;

// Both texts are copied into strings, so an entry stays valid after the caller's buffers are gone.
void keepLogged(const char* caption, const wchar_t* text) {
    logged.push_back({caption, text});
}

struct UserMessagesTest : testing::Test {
    MessageBoxRecorder boxes;
    void SetUp() override {
        logged.clear();
        logMessagesTo(keepLogged);
    }
    // Runs after a failed ASSERT too, so a test that stops halfway does not leave the next one
    // unattended.
    void TearDown() override {
        logMessagesTo(nullptr);
        setUnattended(false);
    }
};

// Code page 1252 lacks two of these letters, so a detour through 8-bit text there would show.
const wchar_t kPath[] = L"C:\\\u0141\u00f3d\u017a\\ov";

} // namespace

TEST_F(UserMessagesTest, WhatIsToldIsLoggedAndShownUnlessUnattended) {
    struct Case {
        const char* what;
        void (*tell)();
        const wchar_t* text; // as logged, and as shown
        bool wide;           // in a Unicode box
    } cases[] = {
        {"an 8-bit format", [] { tellUser("Caption", MB_OK, "page %d of %s", 2, "caf\xE9"); }, L"page 2 of caf\u00e9",
         false},
        {"a whole 8-bit text", [] { tellText("Caption", MB_OK | MB_ICONERROR, "100% whole"); }, L"100% whole", false},
        {"a wide format naming a path", [] { tellUser("Caption", MB_OK, L"Its file\n%ls\\oview.exe", kPath); },
         L"Its file\nC:\\\u0141\u00f3d\u017a\\ov\\oview.exe", true},
    };
    for (bool quiet : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (quiet ? ", unattended" : ", with a box"));
            // One fixture serves all six rounds, so both lists are emptied before each message.
            logged.clear();
            boxes.boxes.clear();
            setUnattended(quiet);
            c.tell();
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0].caption, "Caption");
            EXPECT_TRUE(logged[0].text == c.text) << utf8Text(logged[0].text.c_str());
            if (quiet) {
                EXPECT_TRUE(boxes.boxes.empty());
                continue;
            }
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].wide, c.wide);
            EXPECT_EQ(boxes.boxes[0].caption, "Caption");
            EXPECT_EQ(boxes.boxes[0].owner, nullptr);
            if (c.wide) {
                EXPECT_EQ(boxes.boxes[0].text, utf8Text(c.text));
            }
        }
    }
}

TEST_F(UserMessagesTest, AQuestionIsShownButNeverLogged) {
    // The recorder's answer comes back unchanged, though a Yes/No box has no OK button.
    EXPECT_EQ(askUser("Caption", MB_YESNO | MB_ICONQUESTION, L"Remove it from\n%ls?", kPath), IDOK);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].wide);
    EXPECT_EQ(boxes.boxes[0].text, utf8Text((std::wstring(L"Remove it from\n") + kPath + L"?").c_str()));
    EXPECT_EQ(boxes.boxes[0].type, (UINT)(MB_YESNO | MB_ICONQUESTION));

    setUnattended(true);
    // Zero is no button's number, so a caller can tell it from an answer.
    EXPECT_EQ(askUser("Caption", MB_YESNO, L"Remove it from\n%ls?", kPath), 0) << "nobody could answer";
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(logged.empty());
}

TEST_F(UserMessagesTest, AMessageIsCutAtItsBound) {
    std::string narrow(2 * kMessageChars, 'n');
    std::wstring wide(2 * kWideMessageChars, L'w');
    tellUser("Caption", MB_OK, "%s", narrow.c_str());
    tellUser("Caption", MB_OK, L"%ls", wide.c_str());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, narrow.substr(0, kMessageChars));
    // A 'w' is one byte in UTF-8, so bytes and letters count alike here.
    EXPECT_EQ(boxes.boxes[1].text, std::string(kWideMessageChars, 'w'));
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1].text.size(), (size_t)kWideMessageChars);
}
