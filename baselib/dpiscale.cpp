#include "dpiscale.h"

int scaledForDpi(int pixels, int dpi) {
    if (dpi <= 0 || dpi == kBaseDpi) {
        return pixels;
    }
    long long product = static_cast<long long>(pixels) * dpi;
    long long half = kBaseDpi / 2;
    long long scaled = product >= 0 ? (product + half) / kBaseDpi : -((-product + half) / kBaseDpi);
    const long long most = 0x7fffffff;
    return static_cast<int>(scaled > most ? most : (scaled < -most ? -most : scaled));
}
