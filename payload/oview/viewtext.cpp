/*
 * Splits file bytes into lines and formats them for display, as text or as a hex dump. The
 * functions keep no state: lineLength tells how many bytes a line takes, and formatTextLine turns
 * such bytes into characters. formatHexLine and hexLineCount do the same work for fixed rows of 16
 * bytes.
 */
#include "viewtext.h"

#include <stdio.h>
#include <string.h>

bool looksBinary(const unsigned char* bytes, int64_t size) {
    int64_t probe = size < kBinaryProbeBytes ? size : kBinaryProbeBytes;
    return probe > 0 && memchr(bytes, 0, (size_t)probe) != nullptr;
}

int64_t lineLength(const unsigned char* bytes, int64_t avail, bool atEnd) {
    if (avail <= 0) {
        return 0;
    }
    // A line break right after the longest line still belongs to that line,
    // so that a full-length line is not followed by an empty one.
    int64_t look = avail < kMaxLineBytes + 2 ? avail : kMaxLineBytes + 2;
    const unsigned char* nl = (const unsigned char*)memchr(bytes, '\n', (size_t)look);
    if (nl) {
        int64_t content = nl - bytes;
        if (content > 0 && bytes[content - 1] == '\r') {
            content--;
        }
        if (content <= kMaxLineBytes) {
            return nl - bytes + 1;
        }
        // The break lies too far out: with "\n" at index 2049 and no "\r" before it, 2048 bytes go
        // here and the last one starts the next line.
        return kMaxLineBytes;
    }
    if (look == kMaxLineBytes + 2) {
        return kMaxLineBytes;
    }
    // Without a break the line could still grow, so 0 asks for more bytes.
    if (!atEnd) {
        return 0;
    }
    return avail < kMaxLineBytes ? avail : kMaxLineBytes;
}

int formatTextLine(const unsigned char* line, int64_t length, char* out, int capacity) {
    if (capacity <= 0) {
        return 0;
    }
    if (length > 0 && line[length - 1] == '\n') {
        length--;
        if (length > 0 && line[length - 1] == '\r') {
            length--;
        }
    }
    int n = 0;
    for (int64_t i = 0; i < length; i++) {
        unsigned char c = line[i];
        if (c == '\t') {
            // The next stop is always beyond n: from column 10 it is 16, from 8 also 16.
            int stop = (n / kTabWidth + 1) * kTabWidth;
            while (n < stop && n < capacity - 1) {
                out[n++] = ' ';
            }
        } else if (n < capacity - 1) {
            out[n++] = (c < 0x20 || c == 0x7F) ? '.' : (char)c;
        }
        if (n >= capacity - 1) {
            break;
        }
    }
    out[n] = '\0';
    return n;
}

int formatHexLine(int64_t offset, const unsigned char* bytes, int count, char* out, int capacity) {
    // Checked once here, because the writes below don't check capacity.
    if (capacity < kHexLineSize || count < 0) {
        if (capacity > 0) {
            out[0] = '\0';
        }
        return 0;
    }
    if (count > kHexLineBytes) {
        count = kHexLineBytes;
    }
    static const char digits[] = "0123456789ABCDEF";
    int n = snprintf(out, (size_t)capacity, "%08llX  ", (unsigned long long)offset);
    for (int i = 0; i < kHexLineBytes; i++) {
        if (i > 0) {
            out[n++] = ' ';
        }
        if (i < count) {
            out[n++] = digits[bytes[i] >> 4];
            out[n++] = digits[bytes[i] & 15];
        } else {
            out[n++] = ' ';
            out[n++] = ' ';
        }
    }
    out[n++] = ' ';
    out[n++] = ' ';
    for (int i = 0; i < count; i++) {
        unsigned char c = bytes[i];
        out[n++] = (c >= 0x20 && c <= 0x7E) ? (char)c : '.';
    }
    out[n] = '\0';
    return n;
}

int64_t hexLineCount(int64_t size) {
    // Rounds up: 33 bytes give 48 / 16 = 3 lines.
    return size <= 0 ? 0 : (size + kHexLineBytes - 1) / kHexLineBytes;
}
