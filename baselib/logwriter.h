// How both programs' logs reach their files: UTF-8, begun by the byte order
// mark so that editors on every system read it as such, with the system's
// CR LF at each line's end. When and what a log writes is its own (the
// installer's stamped lines as they come, the uninstaller's paragraphs at
// its end); the text goes to the file here, through the platform table.
#pragma once

#include <windows.h>

// How a write ended: written, or given up before any byte of the piece that
// failed, because the text did not convert or the file took it not whole.
enum LogWriteResult {
    kLogWritten = 0,
    kLogNotConverted = 1,
    kLogNotWritten = 2,
};

// Begins a new log file with the byte order mark, once, at its start.
LogWriteResult startLogFile(HANDLE file);

// Appends text of any length at the file's end, each line break ("\n", or
// "\r\n" as it stands) as CR LF.
LogWriteResult writeLogText(HANDLE file, const wchar_t* text);

// 8-bit text of the system's code page as wide text in out (size units, at
// least 1), cut to fit. When the system cannot convert it, the letters
// outside ASCII become '?': a line is never lost for them.
void logTextOf(const char* text, wchar_t* out, int size);
