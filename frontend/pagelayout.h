// Where the pages and their banner go. No system calls, so this builds
// natively as well.
#pragma once

const int kBannerLeft = 10;
const int kBannerTop = 10;
const int kBannerWidth = 480;   // the picture's own size
const int kBannerHeight = 160;

// Centres a page on the desktop when both are large enough: true with the
// page's new top-left corner in x, y; false leaves the page where it is.
bool centredPosition(int desktopWidth, int desktopHeight, int pageWidth, int pageHeight, int* x, int* y);

// Width of the banner on a page whose client area is clientWidth wide.
int bannerDrawWidth(int clientWidth);
