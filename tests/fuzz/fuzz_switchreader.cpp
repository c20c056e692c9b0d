// readSwitches on any command line of either program. The first byte picks
// the program, the rest is the text after the program's name (bytes of 0x80
// and above stand for letters outside ASCII). On every line: nothing is read
// past the terminator, values are whole pieces of the line with no quote in
// them and fit their buffers, the words noted lie inside the line, and
// "-asadmin" is a prefix test. On lines without quotes, hand-over switches
// or too long a value, the outcome agrees with a small reference that splits
// at blanks.
#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include <memory>
#include <string>
#include <vector>

#include "fuzzcheck.h"
#include "switchreader.h"

// The fuzz entry cuts longer input to this many characters instead of rejecting it.
static const size_t kMostChars = 4096;

static bool blank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

static std::wstring upperAscii(std::wstring s) {
    for (wchar_t& c : s) {
        if (c >= L'a' && c <= L'z') {
            c = (wchar_t)(c - L'a' + L'A');
        }
    }
    return s;
}

static std::wstring trimEnd(std::wstring s) {
    while (!s.empty() && blank(s.back())) {
        s.pop_back();
    }
    return s;
}

// What reference() expects of a line. When comparable is false it gave up part way, so the other
// fields are incomplete and must not be compared.
struct Reference {
    bool comparable = true;
    bool asAdmin = false, silent = false, help = false, noDesktopIcon = false;
    bool hasFolder = false, hasLog = false;
    std::wstring folder, logPath;
    std::vector<std::wstring> unread;
};

// The reader's rules for a line with no quote in it.
static Reference reference(const std::wstring& args, int program) {
    Reference r;
    size_t p = 0;
    // Case counts here, and only at the very start of the line. The rest of the word is skipped
    // with the switch: "-asadminfoo /S" sets asAdmin and goes on at index 11, the blank before
    // "/S", so "foo" is not noted as unread.
    if (program == kInstallerSwitches && args.compare(0, 8, L"-asadmin") == 0) {
        r.asAdmin = true;
        while (p < args.size() && !blank(args[p])) {
            p++;
        }
    }
    while (p < args.size()) {
        while (p < args.size() && blank(args[p])) {
            p++;
        }
        if (p == args.size()) {
            break;
        }
        // Five characters are enough to recognise both "/D=" and "/LOG=". Near the end of the line
        // substr simply returns fewer.
        std::wstring head = upperAscii(args.substr(p, 5));
        if (program == kInstallerSwitches && head.compare(0, 3, L"/D=") == 0) {
            // The folder takes all that is left of the line, blanks included, so it has to be the
            // last switch. A blank directly followed by '/' means that another switch comes after
            // it, and the folder is then refused.
            std::wstring value = trimEnd(args.substr(p + 3));
            size_t cut = std::wstring::npos;
            for (size_t i = 0; i + 1 < value.size(); i++) {
                if (blank(value[i]) && value[i + 1] == L'/') {
                    cut = i;
                    break;
                }
            }
            if (!value.empty() && cut == std::wstring::npos && value.size() < (size_t)kPathSize) {
                r.hasFolder = true;
                r.folder = value;
                break;
            }
            if (value.size() >= (size_t)kPathSize && cut == std::wstring::npos) {
                r.comparable = false; // the bound is the unit test's
                return r;
            }
            // Reached with an empty value or with a switch behind it. For "/D=C:\a /S" cut is 4
            // and next is 7, so "/D=C:\a" is noted as unread and reading goes on at " /S". Without
            // a cut the sum lies beyond the line, and the min below brings it back to the end.
            size_t next = p + 3 + (cut == std::wstring::npos ? args.size() : cut);
            next = std::min(next, args.size());
            r.unread.push_back(trimEnd(args.substr(p, next - p)));
            p = next;
            continue;
        }
        // Unlike the folder, a log path may have switches after it. It ends only at a blank
        // directly before '/', so "/LOG=C:\a b /S" gives "C:\a b" and still reads "/S". A later
        // /LOG= replaces an earlier one.
        if (head == L"/LOG=") {
            size_t end = p + 5;
            while (end < args.size() && !(blank(args[end]) && end + 1 < args.size() && args[end + 1] == L'/')) {
                end++;
            }
            std::wstring value = trimEnd(args.substr(p + 5, end - p - 5));
            if (value.size() >= (size_t)kPathSize) {
                r.comparable = false;
                return r;
            }
            // "/LOG= /S" stops at once at index 5: the bare "/LOG=" is noted as unread and no log
            // is set.
            if (value.empty()) {
                r.unread.push_back(trimEnd(args.substr(p, end - p)));
            } else {
                r.hasLog = true;
                r.logPath = value;
            }
            p = end;
            continue;
        }
        size_t end = p;
        while (end < args.size() && !blank(args[end])) {
            end++;
        }
        std::wstring word = args.substr(p, end - p);
        std::wstring name = upperAscii(word);
        // These are matched as typed, not through name: "/WAITFOR" in capitals is just an unread
        // word and stays comparable.
        if (program == kUninstallerSwitches && (word == L"/removefrom" || word == L"/waitfor" || word == L"/result")) {
            r.comparable = false;
            return r;
        }
        if (name == L"/S") {
            r.silent = true;
        } else if (name == L"/?" || name == L"/HELP") {
            r.help = true;
        } else if (program == kInstallerSwitches && name == L"/NODESKTOPICON") {
            r.noDesktopIcon = true;
        } else {
            r.unread.push_back(word);
        }
        p = end;
    }
    return r;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    int program = (data[0] & 1) ? kUninstallerSwitches : kInstallerSwitches;
    std::wstring args;
    // A zero byte ends the text, since the line is passed as a terminated string. Bytes from 0x80
    // on become 0x380 to 0x3FF, clear of blanks, quotes and slashes.
    for (size_t i = 1; i < size && args.size() < kMostChars && data[i] != 0; i++) {
        args += data[i] < 0x80 ? (wchar_t)data[i] : (wchar_t)(0x300 + data[i]);
    }
    // The blank inside the quoted program name makes sure that the name is skipped by its quotes
    // and not up to the first blank.
    std::wstring whole = L"\"C:\\a b\\prog.exe\" " + args;
    // In a block of exactly its size, so that a read past the end stops the run.
    std::unique_ptr<wchar_t[]> line(new wchar_t[whole.size() + 1]);
    wmemcpy(line.get(), whole.c_str(), whole.size() + 1);

    // Kept from one input to the next, so anything readSwitches fails to reset shows up as a wrong
    // result on a later line.
    static SwitchesRead read;
    bool understood = readSwitches(line.get(), program, &read);
    FUZZ_CHECK(understood == (read.notUnderstood == 0 && !read.copyBroken), "result and notes disagree");
    // Taken before args loses its leading blanks below, because it is worked out from the full
    // length.
    size_t argsStart = whole.size() - args.size();
    // The start-up code's rule: blanks and control characters after the name go.
    size_t first = 0;
    while (first < args.size() && args[first] <= L' ') {
        first++;
    }
    args = args.substr(first);
    FUZZ_CHECK(std::wstring(argumentsOf(line.get())) == args, "arguments found elsewhere");
    FUZZ_CHECK(read.asAdmin == (program == kInstallerSwitches && args.compare(0, 8, L"-asadmin") == 0),
               "-asadmin is a prefix test");
    const wchar_t* values[] = {read.hasFolder ? read.folder : nullptr, read.hasLog ? read.logPath : nullptr};
    for (const wchar_t* value : values) {
        if (!value) {
            continue;
        }
        // The bounded length turns a missing terminator into n == kPathSize, which fails the check
        // instead of reading on.
        size_t n = wcsnlen(value, kPathSize);
        FUZZ_CHECK(n > 0 && n < (size_t)kPathSize, "a value of %zu characters", n);
        FUZZ_CHECK(!wcschr(value, L'"'), "a value holds a quote");
        // Being one unbroken piece of the line rules out a value glued together around a quote:
        // a"b" must not turn into ab.
        FUZZ_CHECK(args.find(value) != std::wstring::npos, "a value is no piece of the line");
    }
    // The count goes on past the words that are kept, so the loop needs both bounds.
    for (int i = 0; i < read.notUnderstood && i < kMostNotedWords; i++) {
        LineWord w = read.unread[i];
        // Positions count from the start of the whole line, program name included.
        FUZZ_CHECK(w.start >= (int)argsStart && w.length >= 0 && (size_t)(w.start + w.length) <= whole.size(),
                   "a noted word outside the arguments");
        wchar_t shown[kShownWordSize];
        FUZZ_CHECK(unreadWordText(line.get(), read, i, shown, kShownWordSize), "a noted word that cannot be shown");
        FUZZ_CHECK(wcsnlen(shown, kShownWordSize) < (size_t)kShownWordSize, "a shown word not terminated");
    }

    // The checks above hold for every line; those below only where the reference knows the rules.
    if (args.find(L'"') != std::wstring::npos) {
        return 0;
    }
    Reference want = reference(args, program);
    if (!want.comparable) {
        return 0;
    }
    FUZZ_CHECK(read.silent == want.silent && read.help == want.help && read.noDesktopIcon == want.noDesktopIcon,
               "switches read as %d%d%d, expected %d%d%d", read.silent, read.help, read.noDesktopIcon, want.silent,
               want.help, want.noDesktopIcon);
    FUZZ_CHECK(read.hasFolder == want.hasFolder && (!want.hasFolder || want.folder == read.folder), "the folder");
    FUZZ_CHECK(read.hasLog == want.hasLog && (!want.hasLog || want.logPath == read.logPath), "the log");
    // The full count is compared, even where fewer words were kept; the loop below then compares
    // the text of those that were.
    FUZZ_CHECK(read.notUnderstood == (int)want.unread.size(), "%d words not understood, expected %zu",
               read.notUnderstood, want.unread.size());
    for (int i = 0; i < read.notUnderstood && i < kMostNotedWords; i++) {
        LineWord w = read.unread[i];
        std::wstring noted(line.get() + w.start, (size_t)w.length);
        FUZZ_CHECK(noted == want.unread[(size_t)i], "word %d noted otherwise", i);
    }
    return 0;
}
