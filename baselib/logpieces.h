// How a log's text is cut into the pieces that are converted and written one
// at a time, with the system's line ends: no Windows call, so that it builds
// natively too.
#pragma once

#include <wchar.h>

// The wide units of one piece: a line of either program's log (at most
// 2,048 units with its time) is one piece, and so one write.
const int kLogPieceUnits = 2112;

// Where a piece is taken from, and the unit before it (a line break right
// after a CR is one already).
struct LogPieceReader {
    const wchar_t* next;
    wchar_t previous;
};

// Copies the reader's next units into piece (kLogPieceUnits, no terminator),
// a CR before each line break that has none, and returns how many: 0 at the
// text's end. A piece never ends between the two halves of a letter.
int takeLogPiece(LogPieceReader* reader, wchar_t* piece);
