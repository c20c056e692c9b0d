#include "codepage.h"

#include <wchar.h>

#include "oscalls.h"
#include "pathutil.h"

// GetCPInfo is called directly and once: the code page does not change while
// the process runs, and without the answer the table stays that of a
// single-byte code page.
const LeadBytes& ansiLeadBytes() {
    static LeadBytes table;
    static bool read;
    if (!read) {
        read = true;
        CPINFO info;
        if (GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 2) {
            for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
                for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1] && b < 256; b++) {
                    table.lead[b] = 1;
                }
            }
        }
    }
    return table;
}

bool ansiIsUtf8() {
    return os.getACP() == CP_UTF8;
}

bool wideToAnsiExact(const WCHAR* text, char* out, int size) {
    if (size <= 0) {
        return false;
    }
    out[0] = '\0';
    int n;
    if (ansiIsUtf8()) {
        // UTF-8 holds every letter; Windows refuses the no-best-fit flag and
        // the used-default pointer for it. A lone surrogate half is no letter.
        n = os.wideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, text, -1, out, size, nullptr, nullptr);
        if (n <= 0) {
            out[0] = '\0';
            return false;
        }
        return true;
    }
    BOOL usedDefault = FALSE;
    n = os.wideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, out, size, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool ansiToWide(const char* text, WCHAR* out, int size) {
    if (size <= 0) {
        return false;
    }
    if (os.multiByteToWideChar(CP_ACP, 0, text, -1, out, size) <= 0) {
        out[0] = L'\0';
        return false;
    }
    return true;
}

bool appendWide(WCHAR* dst, int capacity, const WCHAR* src) {
    size_t have = wcslen(dst);
    size_t add = wcslen(src);
    if (capacity <= 0 || have + add >= (size_t)capacity) {
        return false;
    }
    wmemcpy(dst + have, src, add + 1);
    return true;
}
