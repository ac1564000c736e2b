#include "mainwin/DetailPlacement.h"
#include "records/InitialFile.h"

#include <algorithm>

DetailPlacement::Input::Input()
    : storedLeft(InitialFile::NotStored), storedTop(InitialFile::NotStored), storedWidth(InitialFile::NotStored)
{
}

DetailPlacement::Result DetailPlacement::Compute(const Input& in)
{
    const int sw = in.displayWidth;
    const int sh = in.displayHeight;
    Result r;
    if (!in.placed)
    {
        int w = in.storedWidth != InitialFile::NotStored ? in.storedWidth
                                                         : std::min(in.searchWidth, sw * 55 / 100);
        if (w < 100 || w > sw)
            w = sw / 3;
        int x = in.storedLeft != InitialFile::NotStored ? in.storedLeft : sw - w;
        if (x < 0 || x > sw - w)
            x = 0;
        r.width = w;
        r.x = x;
        r.y = in.storedTop != InitialFile::NotStored ? in.storedTop : in.searchHeight;
        // A top stored on a taller display would leave less than the least
        // height on this one (or none); it starts at the top, as a left edge
        // off the display starts at the left.
        if (r.y > sh - MinHeight)
            r.y = 0;
    }
    else
    {
        r.width = in.computedWidth;
        r.x = in.currentX;
        r.y = in.currentY;
    }
    if (r.y < 0)
        r.y = 0;
    r.height = in.computedHeight;
    if (r.y + r.height > sh)
    {
        r.height = sh - r.y;
        if (r.y < 380)
        {
            r.y = 240;
            r.height = sh - 240;
            r.switchAutoRowSizeOn = true;
        }
    }
    return r;
}
