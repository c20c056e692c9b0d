// completeTargetFolder and startsWithDriveLetter on what the folder field can
// hold: at most 551 characters in the state's 562-byte buffer. The text is
// normalised, then only a bare drive or a drive root may change, nothing past the new terminator may be
// written, and the drive-letter test agrees with a small reference.
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fuzzcheck.h"
#include "targetrules.h"

static const size_t kFolderBytes = 562;     // the state's target folder buffer
static const size_t kFieldChars = 551;      // most the folder field hands over
static const size_t kMaxCompletedChars = kFieldChars + 7;
static const char kUntouched = '#';

static bool refDriveAndColon(const std::string& t) {
    return t.size() >= 2 && ((t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z')) && t[1] == ':';
}

static bool refStartsWithDriveLetter(const std::string& t) {
    return refDriveAndColon(t) && t.size() >= 3 && t[2] == '\\';
}

// Windows' resolution of the names after "X:\": '/' is '\', empty names and
// "." go, ".." takes back one name, trailing dots go unless the name is dots only;
// a text that ended in a separator keeps one after its last name.
static std::string refNormalise(const std::string& t) {
    if (!refStartsWithDriveLetter(t)) {
        return t;
    }
    std::string rest = t.substr(3);
    for (char& c : rest) {
        if (c == '/') {
            c = '\\';
        }
    }
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t sep = rest.find('\\', start);
        std::string name = rest.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        if (name.empty() || name == ".") {
        } else if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else {
            if (name.find_first_not_of('.') != std::string::npos) {
                while (name.back() == '.') {
                    name.pop_back();
                }
            }
            names.push_back(name);
        }
        if (sep == std::string::npos) {
            break;
        }
        start = sep + 1;
    }
    std::string out = t.substr(0, 3);
    for (size_t i = 0; i < names.size(); i++) {
        out += (i ? "\\" : "") + names[i];
    }
    if (!names.empty() && !rest.empty() && rest.back() == '\\') {
        out += "\\";
    }
    return out;
}

static std::string refComplete(std::string t) {
    t = refNormalise(t);
    if (refDriveAndColon(t) && t.size() == 2) {
        return t + "\\ovdemo";
    }
    if (refDriveAndColon(t) && t.size() == 3 && t[2] == '\\') {
        return t + "ovdemo";
    }
    return t;
}

// The drive-letter test on a text in a block of exactly its size, so that a
// look past the terminator stops the run.
static bool exactStartsWithDriveLetter(const std::string& t) {
    std::unique_ptr<char[]> text(new char[t.size() + 1]);
    memcpy(text.get(), t.c_str(), t.size() + 1);
    return startsWithDriveLetter(text.get());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The field's text ends at its first zero byte and is cut to 551 characters.
    size_t len = 0;
    while (len < size && len < kFieldChars && data[len] != 0) {
        len++;
    }
    std::string typed((const char*)data, len);

    std::unique_ptr<char[]> folder(new char[kFolderBytes]);
    memset(folder.get(), kUntouched, kFolderBytes);
    memcpy(folder.get(), typed.c_str(), len + 1);

    completeTargetFolder(folder.get());

    const char* end = (const char*)memchr(folder.get(), '\0', kFolderBytes);
    FUZZ_CHECK(end != nullptr, "completed folder not terminated");
    size_t doneLen = (size_t)(end - folder.get());
    std::string done(folder.get(), doneLen);
    FUZZ_CHECK(doneLen <= kMaxCompletedChars, "completed folder of %zu characters", doneLen);
    std::string want = refComplete(typed);
    FUZZ_CHECK(done == want, "\"%s\" completed to \"%s\", expected \"%s\"", typed.c_str(), done.c_str(), want.c_str());
    for (size_t i = std::max(len, doneLen) + 1; i < kFolderBytes; i++) {
        FUZZ_CHECK(folder[i] == kUntouched, "byte %zu written past the completed text", i);
    }

    FUZZ_CHECK(exactStartsWithDriveLetter(typed) == refStartsWithDriveLetter(typed), "drive-letter test on \"%s\"",
               typed.c_str());
    FUZZ_CHECK(exactStartsWithDriveLetter(done) == refStartsWithDriveLetter(done), "drive-letter test on \"%s\"",
               done.c_str());
    return 0;
}
