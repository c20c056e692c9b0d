// Error reporting of the base library. A program routes reports by filling
// errorSink; with the slot empty they go to the console.
#pragma once

typedef int (*ErrorSinkFn)(int level, const char* text);

const int kReportLevelError = 1;
const int kReportBufferChars = 4096;

extern ErrorSinkFn errorSink;
extern bool waitonerr;
extern bool errorSeen;
extern int errorCount;

// printf-style; always returns 0.
int reportError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// printf-style trace to standard output; returns 0.
int printTrace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Ends text at its first line feed, then at its first carriage return.
void cutAtLineEnd(char* text);

// After each error: optional command-line echo and wait for ENTER.
void errorEpilogue();
