// Where the lines of a text file begin, found piece by piece so that a large
// file can be shown before it has been read to its end. Only the start of
// every kLineMarkEvery-th line is kept; the lines in between are found again
// by splitting from the nearest kept start. No system calls.
#pragma once

#include <stdint.h>

const int kLineMarkEvery = 64;

struct LineIndex {
    int64_t* marks;     // marks[k] is where line k * kLineMarkEvery begins (heap)
    int64_t markCount;
    int64_t markCapacity;
    int64_t lines;      // lines found so far
    int64_t next;       // file offset at which the next line begins
    int64_t longest;    // bytes of the longest line found, without its terminator
    bool complete;      // the whole file has been indexed
    bool truncated;     // memory ran out: the lines found so far are all there is
};

// An index of no lines that starts at offset 0. False when no memory.
bool lineIndexInit(LineIndex* index);
void lineIndexFree(LineIndex* index);

// Indexes the lines that begin in bytes, which start at file offset
// index->next and hold avail readable bytes; atEnd says that they reach the
// end of the file. Stops after maxLines lines or when a line is not settled by
// the bytes at hand. Returns the number of bytes consumed; afterwards
// index->next is the offset to feed from.
int64_t lineIndexAdd(LineIndex* index, const unsigned char* bytes, int64_t avail, bool atEnd, int64_t maxLines);

// The offset of the nearest kept line start at or before line, and how many
// lines to split from there to reach line. line must be below index->lines,
// or equal to it while the index is not complete.
int64_t lineIndexSeek(const LineIndex* index, int64_t line, int64_t* linesToSkip);
