#include "searchdlg/SearchPlacement.h"

#include <algorithm>

SearchPlacement::Rect SearchPlacement::Place(int displayWidth, int displayHeight, int mainWidth, int width,
                                             int height, int minWidth, int storedLeft, int storedTop,
                                             int storedWidth)
{
    // Edited position files may hold any whole number: the edges are summed
    // wide, and a width the window cannot take is reckoned as the one it gets.
    long long x = storedLeft != NotStored ? storedLeft : mainWidth;
    long long y = storedTop != NotStored ? storedTop : 0;
    if (storedWidth != NotStored)
        width = std::min(std::max(storedWidth, minWidth), std::max<int>(MaxWidth, minWidth));
    if (x + width > displayWidth)
        x = static_cast<long long>(displayWidth) - width;
    if (y + height > displayHeight)
        y = static_cast<long long>(displayHeight) - height;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    return Rect{static_cast<int>(x), static_cast<int>(y), width, height};
}
