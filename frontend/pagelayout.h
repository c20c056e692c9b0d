// Where the pages and their banner go, and the title's size, at the page's
// DPI: the lengths stand for a display of 96 pixels per inch and scale with
// the page's (dpiscale.h). No system calls, so this builds natively as well.
#pragma once

const int kBannerLeft = 10;
const int kBannerTop = 10;
const int kBannerMargin = 20;   // the client width less the banner's
const int kBannerLeastWidth = 100;
const int kBannerWidth = 480;   // the picture's own size
const int kBannerHeight = 160;
const int kTitleFontHeight = 24;

// Centres a page on the desktop when both are large enough: true with the
// page's new top-left corner in x, y; false leaves the page where it is.
bool centredPosition(int desktopWidth, int desktopHeight, int pageWidth, int pageHeight, int* x, int* y);

// Where the banner is drawn on a page whose client area is clientWidth wide,
// shown at dpi.
struct BannerPlace {
    int left;
    int top;
    int width;
    int height;
};
BannerPlace bannerPlace(int clientWidth, int dpi);

// Height of the title's font (its cell, as CreateFont takes a positive
// height) at dpi.
int titleFontHeight(int dpi);

