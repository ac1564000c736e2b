/*
 * Checks SearchPlacement::Place, which sets the search dialog's rectangle from the display size,
 * the main window's width, the dialog's size and least width, and a stored left, top and width,
 * where NotStored marks a value that was never stored. Each table row gives the inputs and the x,
 * y and width expected. The test runs every row under a trace naming it, and checks that the
 * height comes back unchanged.
 */
#include "searchdlg/SearchPlacement.h"

#include <gtest/gtest.h>
#include <climits>

namespace
{
// A short name so the table rows stay readable.
const int N = SearchPlacement::NotStored;

struct PlaceCase
{
    const char* what;
    // These fields are in Place's argument order, except minWidth, which is passed sixth.
    int displayW, displayH, mainW, w, h, left, top, width;
    int x, y, resultW;
    int minWidth = 0; // the dialog's least width; 0 where it plays no part
};

// Worked rows: 1800 + 560 passes 1920, so x = 1920 - 560 = 1360. 900 + 560 passes 1024, so x =
// 464. 1000 + 300 passes 1080, so y = 780. A stored width of 0 or less becomes the minWidth of
// 460, so x = 1920 - 460 = 1460. An INT_MAX width is held to 10000, which is wider than the
// display, so x stays 0.
const PlaceCase placeCases[] = {
    {"nothing stored: beside the main window, at the top", 1920, 1080, 700, 560, 300, N, N, N, 700, 0, 560},
    {"stored position and width are used", 1920, 1080, 700, 560, 300, 100, 200, 600, 100, 200, 600},
    {"too far right: right edge on the display's edge", 1920, 1080, 700, 560, 300, 1800, 0, N, 1360, 0, 560},
    {"main window too wide: pushed back onto the display", 1024, 768, 900, 560, 300, N, N, N, 464, 0, 560},
    {"too low: bottom edge on the display's edge", 1920, 1080, 700, 560, 300, 0, 1000, N, 0, 780, 560},
    {"wider than the display: starts at 0", 800, 600, 700, 560, 300, 10, 10, 900, 0, 10, 900},
    {"taller than the display: starts at 0", 800, 200, 0, 560, 300, N, N, N, 0, 0, 560},
    {"negative stored position becomes 0", 1920, 1080, 700, 560, 300, -50, -20, N, 0, 0, 560},
    {"the stored width decides the right-edge rule", 1920, 1080, 700, 560, 300, 1300, 0, 700, 1220, 0, 700},
    {"exactly fitting stays", 1920, 1080, 1360, 560, 1080, N, N, N, 1360, 0, 560},
    {"a stored left at the int limit is pulled back", 1920, 1080, 700, 560, 300, INT_MAX, N, 600, 1320, 0, 600},
    {"a stored top at the int limit is pulled back", 1920, 1080, 700, 560, 300, N, INT_MAX - 10, N, 700, 780, 560},
    {"a stored width of 0 is the minimum, so the dialog stays on the display", 1920, 1080, 700, 560, 300, 1800,
     0, 0, 1460, 0, 460, 460},
    {"a negative stored width is the minimum", 1920, 1080, 700, 560, 300, 1800, 0, -500, 1460, 0, 460, 460},
    {"the most negative stored width", 1920, 1080, 700, 560, 300, INT_MAX, 0, INT_MIN, 1460, 0, 460, 460},
    {"a stored width no display has is held to a drawable one", 1920, 1080, 700, 560, 300, INT_MIN, INT_MIN,
     INT_MAX, 0, 0, 10000, 460},
};
} // namespace

TEST(SearchPlacement, FirstPlacement)
{
    for (const PlaceCase& c : placeCases)
    {
        SCOPED_TRACE(c.what);
        SearchPlacement::Rect r =
            SearchPlacement::Place(c.displayW, c.displayH, c.mainW, c.w, c.h, c.minWidth, c.left, c.top, c.width);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.width, c.resultW);
        EXPECT_EQ(r.height, c.h) << "the height is never stored";
    }
}
