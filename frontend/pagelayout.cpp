#include "pagelayout.h"

#include "dpiscale.h"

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

BannerPlace bannerPlace(int clientWidth, int dpi) {
    BannerPlace place;
    place.left = scaledForDpi(kBannerLeft, dpi);
    place.top = scaledForDpi(kBannerTop, dpi);
    place.height = scaledForDpi(kBannerHeight, dpi);
    int width = clientWidth - scaledForDpi(kBannerMargin, dpi);
    int least = scaledForDpi(kBannerLeastWidth, dpi);
    place.width = width < least ? least : width;
    return place;
}

int titleFontHeight(int dpi) {
    return scaledForDpi(kTitleFontHeight, dpi);
}
