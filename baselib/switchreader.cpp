#include "switchreader.h"

#include <string.h>

#include "productnames.h"

namespace {

const wchar_t kAsAdmin[] = L"-asadmin";
const size_t kAsAdminLength = 8;

// A stretch [begin, end) of the command line.
struct Span {
    const wchar_t* begin;
    const wchar_t* end;
};

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

wchar_t upper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? (wchar_t)(c - L'a' + L'A') : c;
}

// Whether [p, end) begins with name, letters in any case.
bool startsWithName(const wchar_t* p, const wchar_t* end, const char* name) {
    for (; *name; name++, p++) {
        if (p >= end || upper(*p) != (wchar_t)*name) {
            return false;
        }
    }
    return true;
}

bool isName(Span word, const char* name) {
    return (size_t)(word.end - word.begin) == strlen(name) && startsWithName(word.begin, word.end, name);
}

// Exactly name, letters in their case: the hand-over switches.
bool isExactName(Span word, const wchar_t* name) {
    size_t length = wcslen(name);
    return (size_t)(word.end - word.begin) == length && wmemcmp(word.begin, name, length) == 0;
}

bool holdsQuote(Span s) {
    return wmemchr(s.begin, L'"', (size_t)(s.end - s.begin)) != nullptr;
}

// Where reading goes on after a word that could not be read: at the next
// blank followed by a slash after from, or at the end.
const wchar_t* resumePoint(const wchar_t* from, const wchar_t* end) {
    for (const wchar_t* p = from; p + 1 < end; p++) {
        if (isBlank(*p) && p[1] == L'/') {
            return p;
        }
    }
    return end;
}

// The end of the word at p: the next blank outside quotes. *open tells
// whether a quote was left open (the word then runs to the end).
const wchar_t* wordEnd(const wchar_t* p, const wchar_t* end, bool* open) {
    bool quoted = false;
    for (; p < end && (quoted || !isBlank(*p)); p++) {
        if (*p == L'"') {
            quoted = !quoted;
        }
    }
    *open = quoted;
    return p;
}

// Copies a value into out (size characters); false when it is empty, holds
// a quote or does not fit.
bool takeValue(Span value, wchar_t* out, int size) {
    size_t length = (size_t)(value.end - value.begin);
    if (length == 0 || length >= (size_t)size || holdsQuote(value)) {
        return false;
    }
    wmemcpy(out, value.begin, length);
    out[length] = L'\0';
    return true;
}

Span trimEnd(Span s) {
    while (s.end > s.begin && isBlank(s.end[-1])) {
        s.end--;
    }
    return s;
}

// Removes one pair of quotes around s; false when a quote is opened and not
// closed (or closed and not opened).
bool unquote(Span* s, bool mustBeQuoted) {
    bool opens = s->end > s->begin && *s->begin == L'"';
    bool closes = s->end - s->begin >= 2 && s->end[-1] == L'"';
    if (mustBeQuoted && !closes) {
        return false;
    }
    if (mustBeQuoted) {
        s->end--;
        return true;
    }
    if (opens != closes) {
        return false;
    }
    if (opens) {
        s->begin++;
        s->end--;
    }
    return true;
}

struct Reader {
    const wchar_t* line;
    const wchar_t* end;
    int program;
    SwitchesRead* out;

    void note(const wchar_t* begin, const wchar_t* stop) {
        Span word = trimEnd({begin, stop});
        if (out->notUnderstood < kMostNotedWords) {
            out->unread[out->notUnderstood] = {(int)(word.begin - line), (int)(word.end - word.begin)};
        }
        out->notUnderstood++;
    }

    // /D=: the rest of the line. Returns where reading goes on.
    const wchar_t* readFolder(const wchar_t* start, const wchar_t* name, bool wholeQuoted) {
        Span value = trimEnd({name + 3, end});
        Span inner = value;
        bool readable = unquote(&inner, wholeQuoted);
        // "C:\a /b" would be a folder "a " (a name ending in a blank): what
        // follows the blank is another switch.
        for (const wchar_t* p = inner.begin; readable && p + 1 < inner.end; p++) {
            readable = !(isBlank(*p) && p[1] == L'/');
        }
        if (readable && takeValue(inner, out->folder, kPathSize)) {
            out->hasFolder = true;
            return end;
        }
        const wchar_t* next = resumePoint(name, end);
        note(start, next);
        return next;
    }

    // /LOG=: quoted, or running to the next switch.
    const wchar_t* readLog(const wchar_t* start, const wchar_t* name, bool wholeQuoted) {
        const wchar_t* v = name + 5;
        Span value = {v, v};
        const wchar_t* after;
        bool readable = true;
        if (wholeQuoted || (v < end && *v == L'"')) {
            const wchar_t* from = wholeQuoted ? v : v + 1;
            const wchar_t* close = from;
            while (close < end && *close != L'"') {
                close++;
            }
            readable = close < end;
            value = {from, close};
            after = readable ? close + 1 : end;
            readable = readable && (after == end || isBlank(*after));
        } else {
            after = v;
            while (after < end && !(isBlank(*after) && after + 1 < end && (after[1] == L'/' || after[1] == L'"'))) {
                after++;
            }
            value = trimEnd({v, after});
        }
        if (readable && takeValue(value, out->logPath, kPathSize)) {
            out->hasLog = true;
            return after;
        }
        const wchar_t* next = resumePoint(name, end);
        note(start, next);
        return next;
    }

    // The value word of a hand-over switch at p: quoted (it may be empty)
    // or up to the next blank; false when there is none.
    bool handOverValue(const wchar_t** p, Span* value) {
        const wchar_t* q = *p;
        while (q < end && isBlank(*q)) {
            q++;
        }
        if (q == end) {
            return false;
        }
        if (*q == L'"') {
            const wchar_t* close = q + 1;
            while (close < end && *close != L'"') {
                close++;
            }
            if (close == end || (close + 1 < end && !isBlank(close[1]))) {
                return false;
            }
            *value = {q + 1, close};
            *p = close + 1;
            return true;
        }
        bool open = false;
        const wchar_t* stop = wordEnd(q, end, &open);
        *value = {q, stop};
        *p = stop;
        return !open && !holdsQuote(*value);
    }

    bool number(Span value, unsigned long long* parsed) {
        if (value.begin == value.end) {
            return false;
        }
        unsigned long long v = 0;
        for (const wchar_t* c = value.begin; c < value.end; c++) {
            if (*c < L'0' || *c > L'9') {
                return false;
            }
            unsigned long long next = v * 10 + (unsigned long long)(*c - L'0');
            if (next / 10 != v) {
                return false; // overflow
            }
            v = next;
        }
        *parsed = v;
        return true;
    }

    // A hand-over switch (the uninstaller's, exactly as it writes them);
    // false when word is none. p moves past its value.
    bool handOver(Span word, const wchar_t** p) {
        static const wchar_t kFolderFlag[] = OV_WIDE(OV_COPY_FOLDER_FLAG);
        static const wchar_t kWaitFlag[] = OV_WIDE(OV_COPY_WAIT_FLAG);
        static const wchar_t kResultFlag[] = OV_WIDE(OV_COPY_RESULT_FLAG);
        static const wchar_t kLogFlag[] = OV_WIDE(OV_COPY_LOG_FLAG);
        bool isFolder = isExactName(word, kFolderFlag);
        bool isWait = isExactName(word, kWaitFlag);
        bool isLog = isExactName(word, kLogFlag);
        if (!isFolder && !isWait && !isLog && !isExactName(word, kResultFlag)) {
            return false;
        }
        Span value = {};
        bool ok = handOverValue(p, &value);
        if (isFolder) {
            out->isCopy = true;
            size_t length = (size_t)(value.end - value.begin);
            ok = ok && length < (size_t)kPathSize && !holdsQuote(value);
            if (ok) {
                wmemcpy(out->copyFolder, value.begin, length);
                out->copyFolder[length] = L'\0';
            }
        } else {
            ok = ok && number(value, isWait ? &out->waitFor : isLog ? &out->logHandle : &out->result);
        }
        if (!ok) {
            out->copyBroken = true;
            *p = end; // nothing after a broken hand-over is ours either
        }
        return true;
    }

    void run(const wchar_t* p) {
        if (program == kInstallerSwitches && (size_t)(end - p) >= kAsAdminLength &&
            wmemcmp(p, kAsAdmin, kAsAdminLength) == 0) {
            out->asAdmin = true;
            while (p < end && !isBlank(*p)) {
                p++; // letters directly after it belong to it
            }
        }
        for (;;) {
            while (p < end && isBlank(*p)) {
                p++;
            }
            if (p == end) {
                return;
            }
            const wchar_t* start = p;
            bool wholeQuoted = p[0] == L'"' && p + 1 < end && p[1] == L'/';
            const wchar_t* name = wholeQuoted ? p + 1 : p;
            if (program == kInstallerSwitches && startsWithName(name, end, "/D=")) {
                p = readFolder(start, name, wholeQuoted);
                continue;
            }
            if (startsWithName(name, end, OV_REMOVE_LOG_SWITCH)) {
                p = readLog(start, name, wholeQuoted);
                continue;
            }
            bool open = false;
            const wchar_t* stop = wordEnd(p, end, &open);
            if (open) {
                p = resumePoint(start, end);
                note(start, p);
                continue;
            }
            Span word = {name, stop};
            if (wholeQuoted && !unquote(&word, true)) {
                word = {start, stop}; // a quote inside, not around it
            }
            p = stop;
            if (isName(word, OV_REMOVE_QUIET_SWITCH)) {
                out->silent = true;
            } else if (isName(word, "/?") || isName(word, "/HELP")) {
                out->help = true;
            } else if (program == kInstallerSwitches && isName(word, "/NODESKTOPICON")) {
                out->noDesktopIcon = true;
            } else if (program == kUninstallerSwitches && !wholeQuoted && handOver(word, &p)) {
                // read
            } else {
                note(start, stop);
            }
        }
    }
};

} // namespace

const wchar_t* argumentsOf(const wchar_t* commandLine) {
    const wchar_t* p = commandLine;
    if (!p) {
        return L"";
    }
    // As the start-up code finds the arguments: a quoted name to its closing
    // quote, else to the first blank or control character.
    if (*p == L'"') {
        p++;
        while (*p && *p != L'"') {
            p++;
        }
        if (*p == L'"') {
            p++;
        }
    } else {
        while (*p > L' ') {
            p++;
        }
    }
    while (*p && *p <= L' ') {
        p++;
    }
    return p;
}

bool readSwitches(const wchar_t* commandLine, int program, SwitchesRead* out) {
    memset(out, 0, sizeof *out);
    if (!commandLine) {
        return true;
    }
    const wchar_t* arguments = argumentsOf(commandLine);
    size_t length = 0;
    while (arguments[length] && length <= (size_t)kCommandLineLimit) {
        length++;
    }
    Reader reader = {commandLine, arguments + length, program, out};
    if (length > (size_t)kCommandLineLimit) {
        // Longer than the system passes: read none of it, but /S still
        // makes the run unattended, which then ends at once.
        reader.note(arguments, arguments + kShownWordSize);
        for (const wchar_t* p = arguments; *p; p++) {
            if ((p == arguments || isBlank(p[-1])) && (p[0] == L'/' && upper(p[1]) == L'S') &&
                (isBlank(p[2]) || p[2] == L'\0')) {
                out->silent = true;
            }
        }
        return false;
    }
    reader.run(arguments);
    return out->notUnderstood == 0 && !out->copyBroken;
}

bool unreadWordText(const wchar_t* commandLine, const SwitchesRead& read, int index, wchar_t* out, int size) {
    if (size <= 0) {
        return false;
    }
    out[0] = L'\0';
    if (index < 0 || index >= read.notUnderstood || index >= kMostNotedWords) {
        return false;
    }
    LineWord word = read.unread[index];
    const wchar_t* begin = commandLine + word.start;
    if (word.length < size) {
        wmemcpy(out, begin, (size_t)word.length);
        out[word.length] = L'\0';
        return true;
    }
    static const wchar_t kCut[] = L"...";
    int keep = size - 1 - 3;
    if (keep < 0) {
        keep = 0;
    }
    wmemcpy(out, begin, (size_t)keep);
    int n = keep;
    for (int i = 0; kCut[i] && n < size - 1; i++) {
        out[n++] = kCut[i];
    }
    out[n] = L'\0';
    return true;
}
