#include "logpieces.h"

static bool isHighHalf(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

static bool isLowHalf(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

int takeLogPiece(LogPieceReader* reader, wchar_t* piece) {
    int n = 0;
    const wchar_t* p = reader->next;
    // Two units of room are kept for a CR LF or a surrogate pair.
    while (*p != L'\0' && n <= kLogPieceUnits - 2) {
        if (*p == L'\n' && reader->previous != L'\r') {
            piece[n++] = L'\r';
        } else if (isHighHalf(*p) && isLowHalf(p[1])) {
            piece[n++] = *p++;
        }
        reader->previous = *p;
        piece[n++] = *p++;
    }
    reader->next = p;
    return n;
}
