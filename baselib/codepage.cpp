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
