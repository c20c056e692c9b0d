#include "versionstamp.h"

#include <stddef.h>
#include <string.h>

#include "memfind.h"

// The marker is put together at run time so that the installer's own image
// (and the uninstaller's) never holds it: the carried viewer's block must be
// the only one. Built without the printf family, so that this file comes out
// the same for the programs that bind it to the system's C library and for
// those that take mingw's.
static const char kMarkerWord[] = "version";
static const int kMarkerLen = (int)sizeof kMarkerWord - 1 + 2; // '$', the word, ':'
static const int kMarkerSize = 16;
static_assert(kMarkerLen < kMarkerSize, "marker buffer too small");

static int stampMarker(char (&marker)[kMarkerSize]) {
    marker[0] = '$';
    memcpy(marker + 1, kMarkerWord, sizeof kMarkerWord - 1);
    marker[kMarkerLen - 1] = ':';
    marker[kMarkerLen] = '\0';
    return kMarkerLen;
}

void readVersionText(const unsigned char* bytes, int size, char* out) {
    static const char fallback[] = "1.00";
    memcpy(out, fallback, sizeof fallback);

    char marker[kMarkerSize];
    int markerLen = stampMarker(marker);
    const unsigned char* block = memFind(marker, markerLen, bytes, (int64_t)size);
    if (!block) {
        return;
    }

    // The block is a zero-terminated text, but it never reaches past the
    // viewer's last byte: a text without a zero byte ends there.
    const unsigned char* end = bytes + size;
    const unsigned char* zero = (const unsigned char*)memchr(block, '\0', (size_t)(end - block));
    const unsigned char* textEnd = zero ? zero : end;

    static const char key[] = "vernum=";
    const int keyLen = (int)sizeof key - 1;
    const unsigned char* pair = memFind(key, keyLen, block, textEnd - block);
    if (!pair) {
        return;
    }
    const unsigned char* value = pair + keyLen;
    const unsigned char* comma = (const unsigned char*)memchr(value, ',', (size_t)(textEnd - value));
    if (!comma) {
        return;
    }
    ptrdiff_t len = comma - value;
    if (len > kMaxVersionChars) {
        return;
    }
    memcpy(out, value, (size_t)len);
    out[len] = '\0';
}

// Longest stamp block looked through for the product's pairs.
static const int64_t kMaxBlockBytes = 512;

// Whether the block text [text, end) holds pair as a whole key=value item:
// after the marker's colon or a comma, and before a comma or the end.
static bool blockHasPair(const unsigned char* text, const unsigned char* end, const char* pair) {
    int64_t pairLen = (int64_t)strlen(pair);
    const unsigned char* from = text;
    while (from < end) {
        const unsigned char* at = memFind(pair, pairLen, from, end - from);
        if (!at) {
            return false;
        }
        bool startsItem = at == text || at[-1] == ',';
        const unsigned char* after = at + pairLen;
        bool endsItem = after == end || *after == ',' || *after == '$';
        if (startsItem && endsItem) {
            return true;
        }
        from = at + 1;
    }
    return false;
}

bool holdsProductStamp(const unsigned char* bytes, int64_t size) {
    char marker[kMarkerSize];
    int markerLen = stampMarker(marker);
    const unsigned char* end = bytes + size;
    const unsigned char* from = bytes;
    while (from < end) {
        const unsigned char* block = memFind(marker, markerLen, from, end - from);
        if (!block) {
            return false;
        }
        const unsigned char* text = block + markerLen;
        int64_t room = end - text;
        if (room > kMaxBlockBytes) {
            room = kMaxBlockBytes;
        }
        const unsigned char* zero = (const unsigned char*)memchr(text, '\0', (size_t)room);
        const unsigned char* textEnd = zero ? zero : text + room;
        if (blockHasPair(text, textEnd, "name=oview") && blockHasPair(text, textEnd, "title=Orvel View")) {
            return true;
        }
        from = block + 1;
    }
    return false;
}
