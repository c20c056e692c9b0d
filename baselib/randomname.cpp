/*
 * Turns eight bytes from the system's generator into sixteen lower-case hexadecimal digits, high
 * half first: byte 0x3f gives "3f".
 */
#include "randomname.h"

#include "oscalls.h"

bool randomDigits(char* out) {
    unsigned char bytes[(kRandomDigitsSize - 1) / 2];
    if (!os.genRandom(bytes, sizeof bytes)) {
        out[0] = '\0';
        return false;
    }
    static const char kDigits[] = "0123456789abcdef";
    int n = 0;
    for (unsigned char b : bytes) {
        out[n++] = kDigits[b >> 4];
        out[n++] = kDigits[b & 15];
    }
    out[n] = '\0';
    return true;
}
