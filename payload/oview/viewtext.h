// How the viewer turns file bytes into the lines it shows: line splitting,
// the text or hex decision and the formatting of one shown line. No system
// calls, so it also builds natively.
#pragma once

#include <stdint.h>

// A line holds at most this many bytes before its terminator; a longer run of
// bytes without a line break goes on in the next shown line. This keeps every
// shown line, and what must be mapped to show a screen, small.
const int kMaxLineBytes = 2048;

// Tabs stop at every 8th column.
const int kTabWidth = 8;

// Room for the longest shown text line (every byte a tab) and its terminator.
const int kShownLineSize = kMaxLineBytes * kTabWidth + 1;

// Bytes that the binary test looks at from the start of the file.
const int64_t kBinaryProbeBytes = 64 * 1024;

// Bytes in one line of the hex dump.
const int kHexLineBytes = 16;

// Room for one hex dump line: up to 16 offset digits, the bytes, the text.
const int kHexLineSize = 16 + 2 + kHexLineBytes * 3 - 1 + 2 + kHexLineBytes + 1;

// True when the file is shown as a hex dump: its first kBinaryProbeBytes
// (or fewer, when the file is shorter) hold a zero byte.
bool looksBinary(const unsigned char* bytes, int64_t size);

// Length of the line that starts at bytes, its terminator ("\n" or "\r\n")
// included. avail bytes are readable there; atEnd says that they reach the end
// of the file. Returns 0 when avail is 0, or when the line is not settled yet
// because more bytes may follow (at most kMaxLineBytes + 2 are ever needed).
int64_t lineLength(const unsigned char* bytes, int64_t avail, bool atEnd);

// Formats one line of lineLength bytes as shown: without its terminator,
// tabs expanded, control bytes as '.'. Writes at most capacity - 1 characters
// and a terminator; returns the number of characters written.
int formatTextLine(const unsigned char* line, int64_t length, char* out, int capacity);

// Formats one hex dump line: the offset in at least 8 hex digits, two blanks,
// the count (1 to 16) bytes as hex pairs separated by blanks and padded to 16
// pairs, two blanks, the bytes as text with '.' for every byte outside
// 0x20..0x7E. Returns the number of characters written (0 when capacity is
// below kHexLineSize).
int formatHexLine(int64_t offset, const unsigned char* bytes, int count, char* out, int capacity);

// Number of hex dump lines of a file of size bytes.
int64_t hexLineCount(int64_t size);
