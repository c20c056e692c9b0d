// Lengths that the programs' look gives in pixels of a display of 96 pixels
// per inch, at the resolution of the display they are shown on. No system
// calls, so this builds natively as well.
#pragma once

// The resolution at which every length is given as it stands.
const int kBaseDpi = 96;

// pixels * dpi / 96, rounded to the nearest whole pixel (halves away from
// zero, as MulDiv rounds). A dpi of 0 or less, which no display reports, is
// taken as 96.
int scaledForDpi(int pixels, int dpi);
