#include "versionstamp.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "memfind.h"

// Longest vernum value that is taken; a longer one leaves the default.
static const int kMaxVersionChars = 90;

void readVersionText(const unsigned char* bytes, int size, char* out) {
    static const char fallback[] = "1.00";
    memcpy(out, fallback, sizeof fallback);

    // The marker is put together at run time so that the installer's own
    // image never holds it: the carried viewer's block must be the only one.
    char marker[16];
    int markerLen = snprintf(marker, sizeof marker, "$%s:", "version");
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
