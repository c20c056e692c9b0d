#include "outcometext.h"

#include <stdio.h>

static void addSection(char* out, int size, int* len, const char* heading, const ItemList& list) {
    if (list.count == 0 || *len < 0 || *len >= size) {
        return;
    }
    *len += snprintf(out + *len, (size_t)(size - *len), "%s%s\n%s", *len > 0 ? "\n\n" : "", heading, list.text);
}

bool removalComplete(const RemovalOutcome& outcome) {
    return outcome.failed.count == 0 && outcome.unexamined.count == 0;
}

void outcomeLists(const RemovalOutcome& outcome, char* out, int size) {
    if (size <= 0) {
        return;
    }
    out[0] = '\0';
    int len = 0;
    addSection(out, size, &len, "Removed:", outcome.removed);
    addSection(out, size, &len,
               "Could not be removed (close Orvel View Demo if it runs, then delete these by hand):", outcome.failed);
    // Only what is known to be ours is to be deleted by hand.
    addSection(out, size, &len, "Left in place, because they could not be examined:", outcome.unexamined);
    addSection(out, size, &len, "Left in place, because they hold other files:", outcome.kept);
    addSection(out, size, &len, "Left in place, because they are neither the installation's folder nor a folder "
               "above it:", outcome.elsewhere);
    if (outcome.others.count > 0 && len >= 0 && len < size) {
        char shown[kNarrowPathSize];
        displayText(outcome.otherFolder, shown, sizeof shown);
        char heading[kNarrowPathSize + 80];
        snprintf(heading, sizeof heading, "Left in place, because they belong to the installation in %s:", shown);
        addSection(out, size, &len, heading, outcome.others);
    }
}

void outcomeText(const RemovalOutcome& outcome, char* out, int size) {
    if (size <= 0) {
        return;
    }
    const char* headline = removalComplete(outcome) ? "Orvel View Demo has been removed."
                                                    : "Orvel View Demo could not be removed completely.";
    int len = snprintf(out, (size_t)size, "%s", headline);
    if (len >= 0 && len + 2 < size) {
        char* rest = out + len;
        outcomeLists(outcome, rest + 2, size - len - 2);
        if (rest[2] != '\0') {
            rest[0] = '\n';
            rest[1] = '\n';
        }
    }
}
