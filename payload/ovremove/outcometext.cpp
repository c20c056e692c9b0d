/*
 * Turns the lists of a RemovalOutcome into text for a buffer of fixed size. Each piece goes
 * through put, which advances one shared length and cuts what does not fit, so the text stays
 * terminated however long the lists are.
 */
#include "outcometext.h"

#include <wchar.h>

// Appends text to out (len wide characters used), cut where out is full.
static void put(wchar_t* out, int size, int* len, const wchar_t* text) {
    // One place is kept for the terminator: with size 6, "Removed:" becomes "Remov". The size must
    // be at least 1, which the public functions check first.
    while (*text && *len + 1 < size) {
        out[(*len)++] = *text++;
    }
    out[*len] = L'\0';
}

static void addSection(wchar_t* out, int size, int* len, const wchar_t* heading, const ItemList& list) {
    if (list.count == 0) {
        return;
    }
    if (*len > 0) {
        put(out, size, len, L"\n\n");
    }
    put(out, size, len, heading);
    put(out, size, len, L"\n");
    put(out, size, len, list.text);
}

bool removalComplete(const RemovalOutcome& outcome) {
    // Folders kept, found elsewhere or belonging to another installation do not make a removal
    // incomplete.
    return outcome.failed.count == 0 && outcome.unexamined.count == 0;
}

void outcomeLists(const RemovalOutcome& outcome, wchar_t* out, int size) {
    if (size <= 0) {
        return;
    }
    out[0] = L'\0';
    int len = 0;
    addSection(out, size, &len, L"Removed:", outcome.removed);
    addSection(out, size, &len,
               L"Could not be removed (close Orvel View Demo if it runs, then delete these by hand):", outcome.failed);
    // Only what is known to be ours is to be deleted by hand.
    addSection(out, size, &len, L"Left in place, because they could not be examined:", outcome.unexamined);
    addSection(out, size, &len, L"Left in place, because they hold other files:", outcome.kept);
    addSection(out, size, &len, L"Left in place, because they are neither the installation's folder nor a folder "
               L"above it:", outcome.elsewhere);
    if (outcome.others.count > 0) {
        // The words before the folder take 58 characters, so 80 extra leave room for the longest
        // path, the colon and the terminator.
        wchar_t heading[kPathSize + 80];
        int n = 0;
        put(heading, (int)(sizeof heading / sizeof heading[0]), &n,
            L"Left in place, because they belong to the installation in ");
        put(heading, (int)(sizeof heading / sizeof heading[0]), &n, outcome.otherFolder);
        put(heading, (int)(sizeof heading / sizeof heading[0]), &n, L":");
        addSection(out, size, &len, heading, outcome.others);
    }
}

void outcomeText(const RemovalOutcome& outcome, wchar_t* out, int size) {
    if (size <= 0) {
        return;
    }
    out[0] = L'\0';
    int len = 0;
    put(out, size, &len,
        removalComplete(outcome) ? L"Orvel View Demo has been removed." : L"Orvel View Demo could not be removed completely.");
    if (len + 2 < size) {
        wchar_t* rest = out + len;
        // The lists are written two places past the headline, whose terminator stays at rest[0].
        // With size 100 and the 33-character headline they start at index 35 and have 65 places.
        // Only when they hold something do two newlines replace the terminator and join both
        // parts; otherwise the text ends after the headline.
        outcomeLists(outcome, rest + 2, size - len - 2);
        if (rest[2] != L'\0') {
            rest[0] = L'\n';
            rest[1] = L'\n';
        }
    }
}
