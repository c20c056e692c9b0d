// The native build reads no code page: texts are taken as single-byte ones,
// so that the references of the targets can work byte by byte.
#include "pathutil.h"

const LeadBytes& ansiLeadBytes() {
    static const LeadBytes none = {};
    return none;
}
