#include "pagelayout.h"

bool centredPosition(int desktopWidth, int desktopHeight, int pageWidth, int pageHeight, int* x, int* y) {
    // A tiny desktop or page is better left where the template puts it.
    if (desktopWidth <= 500 || desktopHeight <= 400 || pageWidth <= 400 || pageHeight <= 300) {
        return false;
    }
    int left = (desktopWidth - pageWidth) / 2;
    int top = (desktopHeight - pageHeight) / 2;
    *x = left < 0 ? 0 : left;
    *y = top < 0 ? 0 : top;
    return true;
}

int bannerDrawWidth(int clientWidth) {
    int width = clientWidth - 2 * kBannerLeft;
    return width < 100 ? 100 : width;
}
