// The size of every path buffer, in characters of the buffer's own kind:
// bytes for the installer's 8-bit paths, UTF-16 units for wide ones. The
// longest path the installation forms, the longest folder the rules accept
// (246 letters, at most 738 bytes in UTF-8) and "\ovremove.exe", has 751
// bytes: none is ever cut.
#pragma once

const int kPathSize = 1024;

// The most bytes one UTF-16 unit can take in an 8-bit code page (three, in
// UTF-8); a buffer of this many times the wide length, plus one, always fits.
const int kAnsiBytesPerWide = 3;

// A wide path as 8-bit text, for a message or a log.
const int kNarrowPathSize = kAnsiBytesPerWide * kPathSize;
