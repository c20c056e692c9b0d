/*
 * Turns a file into formatted lines while mapping only parts of it. documentOpen settles whether
 * it is shown as hex or as text; a text file then needs repeated documentIndexSome calls until
 * documentComplete. documentSeek turns a line number into a cursor, and documentNextLine formats
 * the line there and moves on. Indexing and display use separate windows, so indexing far ahead
 * does not unmap the part being shown.
 */
#include "document.h"

#include <string.h>
#include <wchar.h>

#include "viewtext.h"

// How much of the file one view maps; lines are short (kMaxLineBytes), so a
// screen and the lines between two index marks always fit.
static const int64_t kWindowSpan = 4 * 1024 * 1024;
// MapViewOfFile takes only offsets that are multiples of the allocation granularity, so bytesAt
// rounds down to this: offset 70000 is mapped from 65536.
static const int64_t kGranularity = 64 * 1024;

static void unmapWindow(FileWindow* w) {
    if (w->base) {
        UnmapViewOfFile(w->base);
    }
    w->base = nullptr;
    w->start = 0;
    w->size = 0;
}

// The bytes at offset, with *avail readable there: at least want of them, or
// up to the end of the file. Null when the file cannot be mapped there.
static const unsigned char* bytesAt(Document* doc, FileWindow* w, int64_t offset, int64_t want, int64_t* avail) {
    *avail = 0;
    if (!doc->mapping || offset >= doc->size) {
        return nullptr;
    }
    // Near the end of the file less than want is left. Asking for just that much lets a window
    // that already reaches the end be used again.
    int64_t need = doc->size - offset < want ? doc->size - offset : want;
    if (!w->base || offset < w->start || offset + need > w->start + w->size) {
        // Pointers handed out earlier for this window become invalid here. If the mapping below
        // fails, the window stays empty and the next call tries again.
        unmapWindow(w);
        int64_t start = offset - offset % kGranularity;
        int64_t size = doc->size - start < kWindowSpan ? doc->size - start : kWindowSpan;
        void* view = MapViewOfFile(doc->mapping, FILE_MAP_READ, (DWORD)((uint64_t)start >> 32), (DWORD)start, (SIZE_T)size);
        if (!view) {
            return nullptr;
        }
        w->base = (const unsigned char*)view;
        w->start = start;
        w->size = size;
    }
    *avail = w->start + w->size - offset;
    return w->base + (offset - w->start);
}

DWORD documentOpen(Document* doc, const WCHAR* path) {
    memset(doc, 0, sizeof *doc);
    size_t length = wcslen(path);
    // A longer path is refused, not cut: doc->path holds MAX_PATH - 1 characters and the
    // terminator.
    if (length >= sizeof doc->path / sizeof doc->path[0]) {
        return ERROR_FILENAME_EXCED_RANGE;
    }
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    doc->file = file;
    wmemcpy(doc->path, path, length + 1);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) {
        // Read before documentClose, whose system calls may replace the last error.
        DWORD err = GetLastError();
        documentClose(doc);
        return err;
    }
    doc->size = size.QuadPart;
    // Windows refuses to map a file of no bytes, so an empty one keeps a null mapping and counts
    // as text.
    if (doc->size > 0) {
        doc->mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (!doc->mapping) {
            DWORD err = GetLastError();
            documentClose(doc);
            return err;
        }
        int64_t avail = 0;
        const unsigned char* head = bytesAt(doc, &doc->shown, 0, kBinaryProbeBytes, &avail);
        if (!head) {
            DWORD err = GetLastError();
            documentClose(doc);
            // Returning 0 would tell the caller that the file opened.
            return err ? err : ERROR_NOT_ENOUGH_MEMORY;
        }
        doc->hex = looksBinary(head, avail);
    }
    if (!doc->hex && !lineIndexInit(&doc->index)) {
        documentClose(doc);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return 0;
}

// Also cleans up after a documentOpen that stopped halfway, since its memset left the fields it
// did not reach null.
void documentClose(Document* doc) {
    unmapWindow(&doc->shown);
    unmapWindow(&doc->scan);
    if (doc->mapping) {
        CloseHandle(doc->mapping);
    }
    if (doc->file) {
        CloseHandle(doc->file);
    }
    lineIndexFree(&doc->index);
    memset(doc, 0, sizeof *doc);
}

int64_t documentLineCount(const Document* doc) {
    return doc->hex ? hexLineCount(doc->size) : doc->index.lines;
}

bool documentComplete(const Document* doc) {
    return !doc->file || doc->hex || doc->index.complete;
}

void documentIndexSome(Document* doc, int64_t maxBytes) {
    int64_t done = 0;
    while (done < maxBytes && !documentComplete(doc)) {
        int64_t avail = 0;
        const unsigned char* bytes = bytesAt(doc, &doc->scan, doc->index.next, kWindowSpan / 2, &avail);
        // For an empty file bytes is null but 0 + 0 >= 0 holds, so it goes on to lineIndexAdd and
        // is not taken for unreadable.
        bool atEnd = doc->index.next + avail >= doc->size;
        if (!bytes && !atEnd) {
            // Unreadable from here on: what was found is all there is.
            doc->index.complete = true;
            doc->index.truncated = true;
            break;
        }
        int64_t used = lineIndexAdd(&doc->index, bytes, avail, atEnd, INT64_MAX);
        // Without progress the next pass would see the same bytes again and loop forever.
        if (used == 0 && !doc->index.complete) {
            break;
        }
        done += used;
    }
    // The index is only needed while it grows.
    if (documentComplete(doc)) {
        unmapWindow(&doc->scan);
    }
}

LineCursor documentSeek(Document* doc, int64_t line) {
    int64_t lines = documentLineCount(doc);
    if (line > lines) {
        line = lines;
    }
    if (line < 0) {
        line = 0;
    }
    LineCursor cursor = {line, 0};
    if (!doc->file) {
        return cursor;
    }
    if (doc->hex) {
        cursor.offset = line * kHexLineBytes;
        return cursor;
    }
    int64_t skip = 0;
    cursor.offset = lineIndexSeek(&doc->index, line, &skip);
    while (skip-- > 0) {
        int64_t avail = 0;
        const unsigned char* bytes = bytesAt(doc, &doc->shown, cursor.offset, kMaxLineBytes + 2, &avail);
        int64_t n = bytes ? lineLength(bytes, avail, cursor.offset + avail >= doc->size) : 0;
        if (n == 0) {
            break;
        }
        cursor.offset += n;
    }
    return cursor;
}

int documentNextLine(Document* doc, LineCursor* cursor, char* out, int capacity) {
    if (capacity > 0) {
        out[0] = '\0';
    }
    int64_t avail = 0;
    const unsigned char* bytes =
        bytesAt(doc, &doc->shown, cursor->offset, doc->hex ? kHexLineBytes : kMaxLineBytes + 2, &avail);
    if (!bytes) {
        return -1;
    }
    int n;
    if (doc->hex) {
        // The last row may be short; the cursor then moves by the bytes really there and lands on
        // the end of the file.
        int count = avail < kHexLineBytes ? (int)avail : kHexLineBytes;
        n = formatHexLine(cursor->offset, bytes, count, out, capacity);
        cursor->offset += count;
    } else {
        int64_t length = lineLength(bytes, avail, cursor->offset + avail >= doc->size);
        if (length == 0) {
            return -1;
        }
        n = formatTextLine(bytes, length, out, capacity);
        cursor->offset += length;
    }
    cursor->line++;
    return n;
}
