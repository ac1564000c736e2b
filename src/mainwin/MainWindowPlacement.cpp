#include "mainwin/MainWindowPlacement.h"

#include <algorithm>

int MainWindowPlacement::DefaultHeight(int displayHeight)
{
    if (displayHeight >= 1024)
        return 800;
    if (displayHeight >= 768)
        return 640;
    return 480;
}

namespace
{
// One axis of the placement: the size held to the display, then to the
// least size; the window then ends inside the display if it can.
void FitAxis(long long& pos, long long& size, long long display, long long least)
{
    if (size > display)
        size = display;
    if (size < least)
        size = least;
    if (pos + size > display)
        pos = display - size;
    if (pos < 0)
        pos = 0;
}
} // namespace

MainWindowPlacement::Rect MainWindowPlacement::Place(int displayWidth, int displayHeight, Rect current,
                                                     int storedLeft, int storedTop, int storedWidth,
                                                     int storedHeight)
{
    // Stored values come from a file anyone may edit: every sum is taken wide.
    long long x = storedLeft != NotStored ? storedLeft : current.x;
    long long y = storedTop != NotStored ? storedTop : current.y;
    long long w = storedWidth != NotStored ? storedWidth : current.w;
    long long h = storedHeight != NotStored ? storedHeight : DefaultHeight(displayHeight);

    // The minimum comes after the clamp to the display, so on a small display
    // the window is larger than the screen and lies at its left or top edge.
    FitAxis(x, w, displayWidth, MinWidth);
    FitAxis(y, h, displayHeight, MinHeight);
    return Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

int MainWindowPlacement::LogoFreeWidth(int clientWidth, int searchPanelWidth)
{
    return clientWidth - searchPanelWidth - 10;
}

MainWindowPlacement::LogoSize MainWindowPlacement::FitLogo(int freeWidth, int imageWidth, int imageHeight)
{
    if (!HasRoomForLogo(freeWidth))
        return {false, 0, 0};
    return {true, std::min(imageWidth, freeWidth), imageHeight};
}
