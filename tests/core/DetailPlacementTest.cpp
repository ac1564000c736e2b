/*
 * Tests DetailPlacement::Compute, which turns display size, search dialog size, stored
 * left/top/width and the rows' computed height into the detail window's rectangle and a flag for
 * switching automatic row sizing on. A table covers the first placement, where stored values and
 * defaults from the search dialog or display apply. A second test steps one Input through changes
 * once the window is placed, where only the vertical fit still changes the result.
 */
#include "mainwin/DetailPlacement.h"
#include "records/InitialFile.h"

#include <gtest/gtest.h>
#include <climits>

namespace
{
// Stands for a value never saved, so the cases fall back to defaults taken from the search dialog
// or the display.
const int NS = InitialFile::NotStored;

// sw/sh are the display, sdw/sdh the search dialog, ch the computed height; x, y, w, h and
// autoRowOn are the expected result.
struct FirstPlacementCase
{
    const char* name;
    int sw, sh, sdw, sdh, ch;
    int storedLeft, storedTop, storedWidth;
    int x, y, w, h;
    bool autoRowOn;
};

// Worked row one: width 700 from the dialog, x = 1920 - 700 = 1220, y at the dialog height 300. In
// the 768-high rows, 300 + 600 overruns, so the window moves up to 240 and gets 768 - 240 = 528;
// from 400 it is only cut to 368. The last rows give int extremes, where left plus width would
// wrap, and still expect a fit on the display.
const FirstPlacementCase firstCases[] = {
    {"nothing stored: below the search dialog at the right edge", 1920, 1080, 700, 300, 400, NS, NS, NS,
     1220, 300, 700, 400, false},
    {"wide search dialog: 55 percent of the display", 1920, 1080, 1200, 300, 400, NS, NS, NS, 864, 300, 1056,
     400, false},
    {"no search dialog size: a third of the display", 1920, 1080, 0, 0, 400, NS, NS, NS, 1280, 0, 640, 400,
     false},
    {"stored width too small", 1920, 1080, 700, 300, 400, NS, NS, 80, 1280, 300, 640, 400, false},
    {"stored width 100 is kept", 1920, 1080, 700, 300, 400, NS, NS, 100, 1820, 300, 100, 400, false},
    {"stored width larger than the display", 1920, 1080, 700, 300, 400, NS, NS, 2000, 1280, 300, 640, 400,
     false},
    {"stored width equal to the display", 1920, 1080, 700, 300, 400, NS, NS, 1920, 0, 300, 1920, 400, false},
    {"stored left past the right edge", 1920, 1080, 700, 300, 400, 1500, NS, 600, 0, 300, 600, 400, false},
    {"stored left at the last fitting place", 1920, 1080, 700, 300, 400, 1320, NS, 600, 1320, 300, 600, 400,
     false},
    {"stored left negative", 1920, 1080, 700, 300, 400, -5, NS, 600, 0, 300, 600, 400, false},
    {"stored top negative", 1920, 1080, 700, 300, 400, 10, -20, 600, 10, 0, 600, 400, false},
    {"768 display, top 300, too tall: moved up to 240", 1366, 768, 700, 300, 600, NS, NS, NS, 666, 240, 700,
     528, true},
    {"768 display, top 400, too tall: shortened in place", 1366, 768, 700, 400, 600, NS, NS, NS, 666, 400, 700,
     368, false},
    {"768 display, top 379 still moves up", 1366, 768, 700, 379, 600, NS, NS, NS, 666, 240, 700, 528, true},
    {"exactly reaching the bottom is left alone", 1366, 768, 700, 300, 468, NS, NS, NS, 666, 300, 700, 468,
     false},
    {"stored top leaving the least height: shortened to it", 1920, 1080, 700, 300, 400, NS, 1020, NS, 1220, 1020,
     700, 60, false},
    {"rows needing less than the least height: the least", 1920, 1080, 700, 300, 40, NS, NS, NS, 1220, 300, 700,
     60, false},
    {"stored top below the display: from the top", 1920, 1080, 700, 300, 400, NS, 1500, NS, 1220, 0, 700, 400,
     false},
    {"stored top far below, too tall: moved to 240", 1366, 768, 700, 300, 800, NS, 1000000, NS, 666, 240, 700,
     528, true},
    {"stored values at the int limits", 1920, 1080, 700, 300, 400, INT_MAX, INT_MAX, INT_MAX, 0, 0, 640, 400,
     false},
    {"stored values at the other int limits", 1920, 1080, 700, 300, 400, INT_MIN, INT_MIN, INT_MIN, 0, 0, 640,
     400, false},
    {"a left edge that fits only summed wide", 1920, 1080, 700, 300, 400, INT_MAX - 10, NS, 1000, 0, 300, 1000,
     400, false},
};

TEST(DetailPlacement, FirstPlacement)
{
    for (const FirstPlacementCase& c : firstCases)
    {
        // All rows share one test, so the trace names the row that failed.
        SCOPED_TRACE(c.name);
        DetailPlacement::Input in;
        in.displayWidth = c.sw;
        in.displayHeight = c.sh;
        in.searchWidth = c.sdw;
        in.searchHeight = c.sdh;
        in.computedWidth = 333; // the current width plays no part before the first placement
        in.computedHeight = c.ch;
        // Values that no row expects, so a result that copied them would fail.
        in.currentX = 77;
        in.currentY = 88;
        in.storedLeft = c.storedLeft;
        in.storedTop = c.storedTop;
        in.storedWidth = c.storedWidth;
        const DetailPlacement::Result r = DetailPlacement::Compute(in);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.width, c.w);
        EXPECT_EQ(r.height, c.h);
        EXPECT_EQ(r.switchAutoRowSizeOn, c.autoRowOn);
    }
}

TEST(DetailPlacement, OncePlacedKeepsPositionAndWidthAndIgnoresStoredValues)
{
    DetailPlacement::Input in;
    in.displayWidth = 1920;
    in.displayHeight = 1080;
    in.searchWidth = 700;
    in.searchHeight = 300;
    // Once placed, the current position and computed width are used and the stored values play no
    // part.
    in.placed = true;
    in.storedLeft = 5;
    in.storedTop = 6;
    in.storedWidth = 700;
    in.computedWidth = 450;
    in.computedHeight = 500;
    in.currentX = 2500; // dragged off the display: stays there
    in.currentY = 100;
    DetailPlacement::Result r = DetailPlacement::Compute(in);
    EXPECT_EQ(r.x, 2500);
    EXPECT_EQ(r.y, 100);
    EXPECT_EQ(r.width, 450);
    EXPECT_EQ(r.height, 500);

    // A window dragged above the display comes back to the top; one reaching
    // below the bottom is moved or shortened by the same rules as at first.
    in.currentY = -50;
    // -50 is above the display, so y comes back to 0.
    r = DetailPlacement::Compute(in);
    EXPECT_EQ(r.y, 0);
    // 700 + 500 overruns 1080, so the height is cut to 380 in place and auto row size stays off.
    in.currentY = 700;
    r = DetailPlacement::Compute(in);
    EXPECT_EQ(r.y, 700);
    EXPECT_EQ(r.height, 380);
    EXPECT_FALSE(r.switchAutoRowSizeOn);
    // 300 + 900 overruns: moved up to 240 with 1080 - 240 = 840, switching auto row size on as in
    // the 768 rows.
    in.currentY = 300;
    in.computedHeight = 900;
    r = DetailPlacement::Compute(in);
    EXPECT_EQ(r.y, 240);
    EXPECT_EQ(r.height, 840);
    EXPECT_TRUE(r.switchAutoRowSizeOn);
}
} // namespace
