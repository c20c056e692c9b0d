#include "logwriter.h"

#include "logpieces.h"
#include "oscalls.h"
#include "pathsize.h"
#include "widetext.h"

static LogWriteResult writeBytes(HANDLE file, const char* bytes, DWORD size) {
    DWORD written = 0;
    if (!os.writeFile(file, bytes, size, &written, nullptr) || written != size) {
        return kLogNotWritten;
    }
    return kLogWritten;
}

LogWriteResult startLogFile(HANDLE file) {
    return writeBytes(file, "\xEF\xBB\xBF", 3);
}

LogWriteResult writeLogText(HANDLE file, const wchar_t* text) {
    LogPieceReader reader = {text, L'\0'};
    wchar_t piece[kLogPieceUnits];
    int units;
    while ((units = takeLogPiece(&reader, piece)) > 0) {
        char utf8[kAnsiBytesPerWide * kLogPieceUnits];
        int size = os.wideCharToMultiByte(CP_UTF8, 0, piece, units, utf8, (int)sizeof utf8, nullptr, nullptr);
        if (size <= 0) {
            return kLogNotConverted;
        }
        LogWriteResult result = writeBytes(file, utf8, (DWORD)size);
        if (result != kLogWritten) {
            return result;
        }
    }
    return kLogWritten;
}

void logTextOf(const char* text, wchar_t* out, int size) {
    if (ansiToWide(text, out, size)) {
        return;
    }
    int i = 0;
    for (; text[i] != '\0' && i < size - 1; i++) {
        unsigned char c = (unsigned char)text[i];
        out[i] = c < 0x80 ? (wchar_t)c : L'?';
    }
    out[i] = L'\0';
}
