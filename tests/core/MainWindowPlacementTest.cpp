/*
 * Checks the placement of the main window from a display size and stored values, and the fitting
 * of a logo into the width left beside a panel. Each table row is run through Place, or through
 * LogoFreeWidth and then FitLogo, under SCOPED_TRACE, so a failing row names itself. The rows fix
 * the rules. With nothing stored, the width is the content width kept within the display width and
 * then raised to at least 800. The height follows the display height: 800 at 1024 and above, 640
 * from 768, and 480 below that.
 */
#include "mainwin/MainWindowPlacement.h"

#include <gtest/gtest.h>
#include <climits>

namespace
{
// Marks a value that was never stored.
const int N = MainWindowPlacement::NotStored;

struct PlaceCase
{
    const char* what;
    int dw, dh;
    MainWindowPlacement::Rect current;
    int left, top, width, height;
    MainWindowPlacement::Rect expected;
};

// Worked rows: a stored left of 1500 with width 800 ends past 1920, so it is pulled back to
// 1920-800=1120. A top of 900 with height 800 becomes 1080-800=280. INT_MAX-100 plus width 1000
// would overflow an int, yet the left still comes out as 1920-1000=920. INT_MIN values fall to the
// smallest size, 800 by 480.
const PlaceCase placeCases[] = {
    {"nothing stored, 1280x1024", 1280, 1024, {0, 0, 900, 300}, N, N, N, N, {0, 0, 900, 800}},
    {"narrow content widened to 800", 1280, 1024, {0, 0, 700, 300}, N, N, N, N, {0, 0, 800, 800}},
    {"wide content clamped to display", 1280, 1024, {0, 0, 1500, 300}, N, N, N, N, {0, 0, 1280, 800}},
    {"display 1023 high", 1280, 1023, {0, 0, 900, 300}, N, N, N, N, {0, 0, 900, 640}},
    {"display 768 high", 1280, 768, {0, 0, 900, 300}, N, N, N, N, {0, 0, 900, 640}},
    {"display 767 high", 1280, 767, {0, 0, 900, 300}, N, N, N, N, {0, 0, 900, 480}},
    {"display 600 high", 1280, 600, {0, 0, 900, 300}, N, N, N, N, {0, 0, 900, 480}},
    {"display 479 high", 1280, 479, {0, 0, 900, 300}, N, N, N, N, {0, 0, 900, 480}},
    {"640x480 display", 640, 480, {0, 0, 900, 300}, N, N, N, N, {0, 0, 800, 480}},
    {"stored width 500", 1920, 1080, {0, 0, 900, 300}, N, N, 500, N, {0, 0, 800, 800}},
    {"stored left beyond the right edge", 1920, 1080, {0, 0, 900, 300}, 1500, N, 800, N, {1120, 0, 800, 800}},
    {"stored left -50", 1920, 1080, {0, 0, 900, 300}, -50, N, N, N, {0, 0, 900, 800}},
    {"stored height 2000", 1920, 1080, {0, 0, 900, 300}, N, 100, N, 2000, {0, 0, 900, 1080}},
    {"stored top pushed up", 1920, 1080, {0, 0, 900, 300}, N, 900, N, N, {0, 280, 900, 800}},
    {"stored width, height by display", 1920, 768, {0, 0, 900, 300}, 10, 20, 1000, N, {10, 20, 1000, 640}},
    {"everything stored and fitting", 1920, 1080, {0, 0, 900, 300}, 30, 40, 1200, 700, {30, 40, 1200, 700}},
    {"values at the int limits, summed without overflow", 1920, 1080, {0, 0, 900, 300}, INT_MAX, INT_MAX,
     INT_MAX, INT_MAX, {0, 0, 1920, 1080}},
    {"values at the other int limits", 1920, 1080, {0, 0, 900, 300}, INT_MIN, INT_MIN, INT_MIN, INT_MIN,
     {0, 0, 800, 480}},
    {"a left edge past the int limit once the width is added", 1920, 1080, {0, 0, 900, 300}, INT_MAX - 100, 0,
     1000, 700, {920, 0, 1000, 700}},
};
} // namespace

TEST(MainWindowPlacement, PlacesByTheDisplayAndTheStoredValues)
{
    for (const PlaceCase& c : placeCases)
    {
        SCOPED_TRACE(c.what);
        MainWindowPlacement::Rect r =
            MainWindowPlacement::Place(c.dw, c.dh, c.current, c.left, c.top, c.width, c.height);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

// The free width is the client width minus the panel width: 530-500=20 hides the logo and 21 shows
// it. A 300-wide logo is squeezed to 21 while its height stays 90. A panel wider than the window
// gives a negative free width and hides it.
TEST(MainWindowPlacement, FitsTheLogoIntoTheFreeWidth)
{
    struct
    {
        const char* what;
        int client, panel, imageW, imageH;
        MainWindowPlacement::LogoSize expected;
    } cases[] = {
        {"free width 20 hides it", 530, 500, 300, 90, {false, 0, 0}},
        {"free width 21 squeezes a wide logo", 531, 500, 300, 90, {true, 21, 90}},
        {"a narrow logo keeps its own size", 1000, 500, 300, 90, {true, 300, 90}},
        {"a panel wider than the window hides it", 400, 500, 300, 90, {false, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MainWindowPlacement::LogoSize s = MainWindowPlacement::FitLogo(MainWindowPlacement::LogoFreeWidth(c.client, c.panel), c.imageW, c.imageH);
        EXPECT_EQ(s.shown, c.expected.shown);
        // A hidden logo's size is not compared.
        if (s.shown)
        {
            EXPECT_EQ(s.w, c.expected.w);
            EXPECT_EQ(s.h, c.expected.h);
        }
    }
}
