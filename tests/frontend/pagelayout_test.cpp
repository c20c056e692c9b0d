/*
 * Checks the page layout arithmetic on plain numbers, with no window made: when and where a page
 * is centred on a desktop, and how wide its banner is drawn.
 */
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

// Ten pixels go on each side, 500 - 20 = 480; at 60 the remaining 40 is raised to 100.
TEST(PageLayout, BannerLeavesMarginsButIsAtLeast100Wide) {
    EXPECT_EQ(bannerDrawWidth(500), 480);
    EXPECT_EQ(bannerDrawWidth(121), 101);
    EXPECT_EQ(bannerDrawWidth(120), 100);
    EXPECT_EQ(bannerDrawWidth(60), 100);
    EXPECT_EQ(bannerDrawWidth(0), 100);
}
