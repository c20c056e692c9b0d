// The file the viewer shows: opened read-only and shared, mapped a window at a
// time, shown as text lines or as a hex dump. A file of any size opens at
// once; the line index of a text file grows in steps (documentIndexSome).
#pragma once

#include <windows.h>

#include <stdint.h>

#include "lineindex.h"

// One mapped view of the file.
struct FileWindow {
    const unsigned char* base;
    int64_t start;
    int64_t size;
};

struct Document {
    HANDLE file;          // null when no file is open
    HANDLE mapping;       // null for an empty file
    int64_t size;
    bool hex;
    LineIndex index;      // text files only
    FileWindow shown;     // around the lines on screen
    FileWindow scan;      // where the index grows
    WCHAR path[MAX_PATH];
};

// A place in the document: a line and the file offset at which it begins.
struct LineCursor {
    int64_t line;
    int64_t offset;
};

// Opens path into doc (which must be closed). Returns 0, or the system error
// code that says why the file cannot be shown; doc then stays closed.
DWORD documentOpen(Document* doc, const WCHAR* path);
void documentClose(Document* doc);

// Lines known so far; final once documentComplete.
int64_t documentLineCount(const Document* doc);
bool documentComplete(const Document* doc);

// Grows the line index by about maxBytes of the file.
void documentIndexSome(Document* doc, int64_t maxBytes);

// A cursor at line (no further than the lines known so far).
LineCursor documentSeek(Document* doc, int64_t line);

// Formats the line at the cursor as shown and moves the cursor to the next
// line. Returns the length written, or -1 when the cursor is past the end.
int documentNextLine(Document* doc, LineCursor* cursor, char* out, int capacity);
