/*
 * Builds a sparse table of line starts from consecutive pieces of a file. After lineIndexInit, the
 * caller feeds lineIndexAdd the bytes at index->next until complete is set; a line cut off by the
 * end of a piece is not consumed and must be fed again. lineIndexSeek then answers from the table
 * alone. The index owns its marks until lineIndexFree.
 */
#include "lineindex.h"

#include <stdlib.h>
#include <string.h>

#include "viewtext.h"

static const int64_t kFirstMarks = 1024;

bool lineIndexInit(LineIndex* index) {
    memset(index, 0, sizeof *index);
    index->marks = (int64_t*)malloc((size_t)kFirstMarks * sizeof(int64_t));
    if (!index->marks) {
        return false;
    }
    index->markCapacity = kFirstMarks;
    index->marks[0] = 0;
    index->markCount = 1;
    return true;
}

void lineIndexFree(LineIndex* index) {
    free(index->marks);
    memset(index, 0, sizeof *index);
}

// Keeps the start of a line that begins a new group of kLineMarkEvery.
static bool addMark(LineIndex* index, int64_t offset) {
    if (index->markCount == index->markCapacity) {
        int64_t capacity = index->markCapacity * 2;
        // Kept apart from index->marks, because a failed realloc leaves the old array in place,
        // still to be used and freed.
        int64_t* grown = (int64_t*)realloc(index->marks, (size_t)capacity * sizeof(int64_t));
        if (!grown) {
            return false;
        }
        index->marks = grown;
        index->markCapacity = capacity;
    }
    index->marks[index->markCount++] = offset;
    return true;
}

int64_t lineIndexAdd(LineIndex* index, const unsigned char* bytes, int64_t avail, bool atEnd, int64_t maxLines) {
    int64_t used = 0;
    if (index->complete) {
        return 0;
    }
    while (maxLines-- > 0) {
        int64_t n = lineLength(bytes + used, avail - used, atEnd);
        if (n == 0) {
            if (atEnd && used == avail) {
                index->complete = true;
            }
            break;
        }
        int64_t shown = n;
        // Only "\n" or "\r\n" is taken off: "abc\r\n" is 5 bytes long and counts as 3.
        if (shown > 0 && bytes[used + shown - 1] == '\n') {
            shown--;
            if (shown > 0 && bytes[used + shown - 1] == '\r') {
                shown--;
            }
        }
        if (shown > index->longest) {
            index->longest = shown;
        }
        used += n;
        index->lines++;
        index->next += n;
        // The line that begins here opens a new group: keep where it starts.
        if (index->lines % kLineMarkEvery == 0 && !(atEnd && used == avail)) {
            if (!addMark(index, index->next)) {
                index->complete = true;
                index->truncated = true;
                break;
            }
        }
    }
    // Catches the case where maxLines runs out exactly at the end of the file, before the loop can
    // notice it.
    if (atEnd && used == avail) {
        index->complete = true;
    }
    return used;
}

int64_t lineIndexSeek(const LineIndex* index, int64_t line, int64_t* linesToSkip) {
    int64_t k = line / kLineMarkEvery;
    if (k >= index->markCount) {
        k = index->markCount - 1;
    }
    *linesToSkip = line - k * kLineMarkEvery;
    return index->marks[k];
}
