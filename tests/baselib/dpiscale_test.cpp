#include <gtest/gtest.h>

#include "dpiscale.h"

TEST(DpiScale, ScalesByDpiOver96AndRoundsToTheNearestPixel) {
    struct Case {
        int pixels, dpi, scaled;
    } cases[] = {
        {160, 96, 160},   {160, 120, 200},  {160, 144, 240},  {160, 192, 320},
        {10, 120, 13},    // 12.5: halves round up
        {10, 144, 15},    {1, 144, 2},      // 1.5
        {1, 120, 1},      // 1.25
        {7, 110, 8},      // 8.02
        {-10, 120, -13},  // heights of fonts given in character height: halves away from zero
        {-13, 144, -20},  // 19.5
        {0, 144, 0},
        {24, 72, 18},     // smaller than 96 scales down
        {100, 0, 100},    // no DPI known
        {100, -5, 100},
        {0x7fffffff, 192, 0x7fffffff},  // bounded, not wrapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels << " at " << c.dpi);
        EXPECT_EQ(scaledForDpi(c.pixels, c.dpi), c.scaled);
    }
}
