#include "searchdlg/SearchPlacement.h"

SearchPlacement::Rect SearchPlacement::Place(int displayWidth, int displayHeight, int mainWidth, int width,
                                             int height, int storedLeft, int storedTop, int storedWidth)
{
    Rect r{mainWidth, 0, width, height};
    if (storedLeft != NotStored)
        r.x = storedLeft;
    if (storedTop != NotStored)
        r.y = storedTop;
    if (storedWidth != NotStored)
        r.width = storedWidth;
    if (r.x + r.width > displayWidth)
        r.x = displayWidth - r.width;
    if (r.y + r.height > displayHeight)
        r.y = displayHeight - r.height;
    if (r.x < 0)
        r.x = 0;
    if (r.y < 0)
        r.y = 0;
    return r;
}
