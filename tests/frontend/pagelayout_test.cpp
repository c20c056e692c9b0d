#include <gtest/gtest.h>

#include "pagelayout.h"

// Half the space left over on each side: (1280 - 500) / 2 = 390 and (1024 - 400) / 2 = 312. A
// negative result becomes 0 for that direction alone, as in the last row.
TEST(PageLayout, PageIsCentredOnlyWhenDesktopAndPageAreLargeEnough) {
    struct Case {
        int desktopWidth, desktopHeight, pageWidth, pageHeight;
        bool moved;
        int x, y;
    } cases[] = {
        {1280, 1024, 500, 400, true, 390, 312},
        {1280, 1024, 501, 401, true, 389, 311},       // halves truncate
        {501, 401, 401, 301, true, 50, 50},           // just above every limit
        {500, 1024, 500, 400, false, 0, 0},           // desktop not wider than 500
        {1280, 400, 500, 400, false, 0, 0},           // desktop not taller than 400
        {1280, 1024, 400, 400, false, 0, 0},          // page not wider than 400
        {1280, 1024, 500, 300, false, 0, 0},          // page not taller than 300
        {600, 500, 900, 700, true, 0, 0},             // larger than the desktop: pinned to 0, 0
        {600, 500, 700, 450, true, 0, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktopWidth << "x" << c.desktopHeight << " " << c.pageWidth << "x"
                                        << c.pageHeight);
        // No row expects -1, so a position left unwritten fails a row that should move.
        int x = -1;
        int y = -1;
        ASSERT_EQ(centredPosition(c.desktopWidth, c.desktopHeight, c.pageWidth, c.pageHeight, &x, &y), c.moved);
        if (c.moved) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
}

TEST(PageLayout, BannerLeavesMarginsButIsAtLeast100Wide) {
    struct Case {
        int clientWidth, width;
    } cases[] = {{500, 480}, {121, 101}, {120, 100}, {60, 100}, {0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientWidth);
        BannerPlace at = bannerPlace(c.clientWidth, 96);
        EXPECT_EQ(at.left, 10);
        EXPECT_EQ(at.top, 10);
        EXPECT_EQ(at.width, c.width);
        EXPECT_EQ(at.height, 160);
    }
}

// Every length scales with the page's DPI, each rounded on its own: at 120
// DPI the offset of 12.5 becomes 13 and the margin 25, so the banner ends 12
// pixels short of the right edge.
TEST(PageLayout, BannerAndTitleScaleWithTheDpi) {
    struct Case {
        int dpi, clientWidth;
        BannerPlace at;
        int titleHeight;
    } cases[] = {
        {96, 570, {10, 10, 550, 160}, 24},
        {120, 712, {13, 13, 687, 200}, 30},
        {144, 855, {15, 15, 825, 240}, 36},
        {192, 1140, {20, 20, 1100, 320}, 48},
        {120, 100, {13, 13, 125, 200}, 30},  // least width 125
        {144, 100, {15, 15, 150, 240}, 36},
        {168, 600, {18, 18, 565, 280}, 42},  // 175 %
        {0, 500, {10, 10, 480, 160}, 24},    // no DPI known: as at 96
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI, " << c.clientWidth);
        BannerPlace at = bannerPlace(c.clientWidth, c.dpi);
        EXPECT_EQ(at.left, c.at.left);
        EXPECT_EQ(at.top, c.at.top);
        EXPECT_EQ(at.width, c.at.width);
        EXPECT_EQ(at.height, c.at.height);
        EXPECT_EQ(titleFontHeight(c.dpi), c.titleHeight);
    }
}
