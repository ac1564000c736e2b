#include "mainwin/DetailPlacement.h"
#include "records/InitialFile.h"

#include <algorithm>

DetailPlacement::Input::Input()
    : storedLeft(InitialFile::NotStored), storedTop(InitialFile::NotStored), storedWidth(InitialFile::NotStored)
{
}

DetailPlacement::Spot DetailPlacement::FirstSpot(const Input& in)
{
    // Stored values come from a file anyone may edit: every sum is taken wide.
    const long long sw = in.displayWidth;
    const long long sh = in.displayHeight;
    long long w = in.storedWidth != InitialFile::NotStored ? in.storedWidth
                                                           : std::min<long long>(in.searchWidth, sw * 55 / 100);
    if (w < 100 || w > sw)
        w = sw / 3;
    long long x = in.storedLeft != InitialFile::NotStored ? in.storedLeft : sw - w;
    if (x < 0 || x > sw - w)
        x = 0;
    long long y = in.storedTop != InitialFile::NotStored ? in.storedTop : in.searchHeight;
    // A top stored on a taller display would leave less than the least
    // height on this one (or none); it starts at the top, as a left edge
    // off the display starts at the left.
    if (y > sh - MinHeight)
        y = 0;
    if (y < 0)
        y = 0;
    return Spot{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w)};
}

DetailPlacement::Result DetailPlacement::Compute(const Input& in)
{
    Result r;
    if (!in.placed)
    {
        const Spot spot = FirstSpot(in);
        r.x = spot.x;
        r.y = spot.y;
        r.width = spot.width;
    }
    else
    {
        r.width = in.computedWidth;
        r.x = in.currentX;
        r.y = std::max(in.currentY, 0);
    }
    const long long sh = in.displayHeight;
    long long height = in.computedHeight;
    if (r.y + height > sh)
    {
        height = sh - r.y;
        if (r.y < 380)
        {
            r.y = 240;
            height = sh - 240;
            r.switchAutoRowSizeOn = true;
        }
    }
    // Rows that need less than the least height (no fields at all) get it,
    // as the toolkit would give it them anyway.
    r.height = static_cast<int>(std::max<long long>(height, MinHeight));
    return r;
}
