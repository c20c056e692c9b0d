/*
 * Composes two command lines from lists of text pieces, and reads a command line back into
 * RemovalArgs. What buildCopyCommand writes is later taken apart through parseCommandLine, so a
 * change to flags or quoting has to suit readSwitches as well. Both builders check their names
 * first and then hand an array of pieces to compose, which writes the whole text or leaves the
 * output empty, so a caller never gets half a command.
 */
#include "cmdline.h"

#include <string.h>

#include "productnames.h"
#include "switchreader.h"

const wchar_t kRemoveFromFlag[] = OV_WIDE(OV_COPY_FOLDER_FLAG);
const wchar_t kWaitForFlag[] = OV_WIDE(OV_COPY_WAIT_FLAG);
const wchar_t kResultFlag[] = OV_WIDE(OV_COPY_RESULT_FLAG);
const wchar_t kLogHandleFlag[] = OV_WIDE(OV_COPY_LOG_FLAG);
static const wchar_t kQuietSwitch[] = OV_WIDE(OV_REMOVE_QUIET_SWITCH);
static const wchar_t kLogSwitch[] = OV_WIDE(OV_REMOVE_LOG_SWITCH);

// Appends the given texts to out (size wide characters); false, with out
// empty, when they do not fit.
static bool compose(wchar_t* out, int size, const wchar_t* const* parts, int count) {
    size_t len = 0;
    out[0] = L'\0';
    for (int i = 0; i < count; i++) {
        size_t add = wcslen(parts[i]);
        // The equal case is refused too, because the terminator needs a place: a size of 8 takes
        // at most 7 characters.
        if (len + add >= (size_t)size) {
            out[0] = L'\0';
            return false;
        }
        wmemcpy(out + len, parts[i], add);
        len += add;
        out[len] = L'\0';
    }
    return true;
}

// A 64-bit number's 20 digits and the terminator, with room to spare.
static const int kDecimalSize = 24;

// The digits come out lowest first and are then reversed: 405 is collected as 5, 0, 4. The loop
// body runs before its test, so 0 gives "0" and not an empty text.
static void decimal(unsigned long long value, wchar_t* out) {
    wchar_t digits[kDecimalSize];
    int n = 0;
    do {
        digits[n++] = (wchar_t)(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; i++) {
        out[i] = digits[n - 1 - i];
    }
    out[n] = L'\0';
}

// A path that can stand between two quotes on a command line.
static bool quotable(const wchar_t* path) {
    size_t len = wcslen(path);
    return !wcschr(path, L'"') && (len == 0 || path[len - 1] != L'\\');
}

bool buildCopyCommand(wchar_t* out, int size, const wchar_t* copyPath, const RemovalArgs& args) {
    if (size <= 0) {
        return false;
    }
    out[0] = L'\0';
    // A path ending in a backslash would turn its closing quote into a
    // literal one for the usual command-line rules.
    if (wcschr(copyPath, L'"') || !quotable(args.folder) || !quotable(args.logPath)) {
        return false;
    }
    wchar_t waitFor[kDecimalSize];
    decimal(args.waitFor, waitFor);
    wchar_t result[kDecimalSize];
    decimal(args.result, result);
    wchar_t logHandle[kDecimalSize];
    decimal(args.logHandle, logHandle);
    // A zero log handle means none, and its flag is then left out together with the number;
    // waitFor and result are written even when they are 0.
    bool handle = args.logHandle != 0;
    bool log = args.logPath[0] != L'\0';
    // Optional pieces turn into empty texts, so the array keeps its length. With waitFor 120,
    // result 124, no log and quiet set, the line ends in the wait flag, 120, the result flag, 124
    // and the quiet switch.
    const wchar_t* parts[] = {L"\"", copyPath, L"\" ", kRemoveFromFlag, L" \"", args.folder, L"\" ", kWaitForFlag,
                              L" ", waitFor, L" ", kResultFlag, L" ", result, handle ? L" " : L"",
                              handle ? kLogHandleFlag : L"", handle ? L" " : L"", handle ? logHandle : L"",
                              args.quiet ? L" " : L"",
                              args.quiet ? kQuietSwitch : L"", log ? L" " : L"", log ? kLogSwitch : L"",
                              log ? L"\"" : L"", args.logPath, log ? L"\"" : L""};
    return compose(out, size, parts, (int)(sizeof parts / sizeof parts[0]));
}

// The words not understood, one a line, as the log names them.
static void listUnread(const wchar_t* cmdLine, const SwitchesRead& read, wchar_t* out, int size) {
    out[0] = L'\0';
    wchar_t word[kShownWordSize];
    for (int i = 0; unreadWordText(cmdLine, read, i, word, kShownWordSize); i++) {
        const wchar_t* parts[] = {out, out[0] ? L"\n" : L"", word};
        // The longer list is built in a buffer of its own, because out is one of the parts and
        // compose empties its target before reading them. When a word no longer fits, out keeps
        // those before it.
        wchar_t joined[kUnreadTextSize];
        if (size > kUnreadTextSize || !compose(joined, size, parts, 3)) {
            break;
        }
        wmemcpy(out, joined, wcslen(joined) + 1);
    }
}

int parseCommandLine(const wchar_t* cmdLine, RemovalArgs* args) {
    memset(args, 0, sizeof *args);
    // Static, so the result is shared between calls and only one parse may run at a time.
    static SwitchesRead read;
    readSwitches(cmdLine, kUninstallerSwitches, &read);
    if (read.isCopy || read.copyBroken) {
        // Only the uninstaller writes a copy's line: anything amiss in it
        // is no request of the user's.
        if (read.copyBroken || read.notUnderstood != 0) {
            // Nothing has been copied yet, so args is still all zero here.
            return kBadCopyStart;
        }
        wmemcpy(args->folder, read.copyFolder, wcslen(read.copyFolder) + 1);
        args->waitFor = read.waitFor;
        args->result = read.result;
        args->logHandle = read.logHandle;
    }
    args->quiet = read.silent;
    args->help = read.help;
    if (read.hasLog) {
        wmemcpy(args->logPath, read.logPath, wcslen(read.logPath) + 1);
    }
    args->notUnderstood = read.notUnderstood;
    listUnread(cmdLine, read, args->unread, kUnreadTextSize);
    return read.isCopy ? kCopyStart : kPlainStart;
}

// A backslash passes, since the two program paths need it; buildCleanupCommand refuses it
// separately for the file and folder names.
static bool isPlainName(const wchar_t* text) {
    return wcspbrk(text, L"\"%^&|<>!") == nullptr && text[0] != L'\0';
}

bool buildCleanupCommand(wchar_t* out, int size, const wchar_t* cmdExe, const wchar_t* pingExe,
                         const wchar_t* folderName, const wchar_t* fileName) {
    if (size <= 0) {
        return false;
    }
    out[0] = L'\0';
    bool inFolder = folderName[0] != L'\0';
    if (!isPlainName(cmdExe) || !isPlainName(pingExe) || !isPlainName(fileName) || wcschr(fileName, L'\\') ||
        (inFolder && (!isPlainName(folderName) || wcschr(folderName, L'\\')))) {
        return false;
    }
    // "folder\file" or "file"; then, for a folder, " & rd "folder"".
    const wchar_t* folderPart = inFolder ? folderName : L"";
    const wchar_t* sep = inFolder ? L"\\" : L"";
    const wchar_t* rd = inFolder ? L" & rd \"" : L"";
    const wchar_t* rdEnd = inFolder ? L"\"" : L"";
    // The text after /c starts with set and not with a quote, so cmd keeps the quotes around the
    // names. Each & runs the next command whether or not the one before succeeded, so the second
    // round is reached even if the first del fails. rd has no /s and therefore leaves a folder
    // that still holds something.
    const wchar_t* parts[] = {L"\"", cmdExe, L"\" /d /q /c set /p w= & del /f /q \"", folderPart, sep, fileName, L"\"",
                              rd, folderPart, rdEnd, L" & \"", pingExe, L"\" -n 3 127.0.0.1 & del /f /q \"",
                              folderPart, sep, fileName, L"\"", rd, folderPart, rdEnd};
    return compose(out, size, parts, (int)(sizeof parts / sizeof parts[0]));
}
