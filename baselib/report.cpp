/*
 * Formats each error into one static buffer, hands it to errorSink or prints it to stderr, then
 * counts it and runs the epilogue. The buffer is reused by the next report, so a sink that needs
 * the text for longer must copy it.
 */
#include "report.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "console.h"
#include "libopts.h"

ErrorSinkFn errorSink;
bool waitonerr;
bool errorSeen;
int errorCount;

// One spare position beyond the terminator, so that the console path can
// add its line feed to a report that filled the buffer.
static char reportBuffer[kReportBufferChars + 2];

int printTrace(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vfprintf(stdout, fmt, args);
    va_end(args);
    return 0;
}

void cutAtLineEnd(char* text) {
    char* end = strchr(text, '\n');
    if (end) {
        *end = '\0';
    }
    // Only a carriage return before the cut is still found: "one\r\ntwo" ends as "one".
    end = strchr(text, '\r');
    if (end) {
        *end = '\0';
    }
}

void errorEpilogue() {
    if (libOptions.echoonerr) {
        if (libOptions.cmdWordCount >= 1) {
            fputs("[cmd]: ", stderr);
            for (int i = 0; i < libOptions.cmdWordCount; i++) {
                fprintf(stderr, "%s ", libOptions.cmdWords[i]);
            }
            fputs("\n", stderr);
        } else {
            printTrace("cmd  : [none]\n");
        }
    }
    if (waitonerr) {
        printTrace("Press ENTER to continue.\n");
        for (;;) {
            int c = getchar();
            // End of input also ends the wait; without that test a closed standard input would
            // loop forever.
            if (c == '\n' || c == EOF) {
                break;
            }
        }
    }
}

int reportError(const char* fmt, ...) {
    // Silenced errors leave errorSeen and errorCount as they were, and skip the epilogue.
    if (libOptions.noerr) {
        return 0;
    }
    va_list args;
    va_start(args, fmt);
    // Keeps at most 4096 characters, with the terminator at index 4096. An added line feed takes
    // that index and moves the terminator to 4097, the buffer's last.
    vsnprintf(reportBuffer, kReportBufferChars + 1, fmt, args);
    va_end(args);
    reportBuffer[kReportBufferChars] = '\0';

    if (errorSink) {
        cutAtLineEnd(reportBuffer);
        errorSink(kReportLevelError, reportBuffer);
    } else {
        if (!strchr(reportBuffer, '\n')) {
            strcat(reportBuffer, "\n"); // fits: the buffer keeps a spare position
        }
        clearStatusLine();
        setColor(errorColor);
        fprintf(stderr, "error: %s", reportBuffer);
        setColor(-1);
    }
    errorSeen = true;
    errorCount++;
    errorEpilogue();
    return 0;
}
