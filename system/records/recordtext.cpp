#include "recordtext.h"

#include "oscalls.h"
#include "pathsize.h"
#include "regtext.h"

void readRecordText(HKEY root, const char* key, const char* value, wchar_t* out) {
    char text[kNarrowPathSize];
    out[0] = L'\0';
    if (readRegText(root, key, value, text, sizeof text) == kRegTextRead &&
        os.multiByteToWideChar(CP_ACP, 0, text, -1, out, kPathSize) <= 0) {
        out[0] = L'\0';
    }
}
