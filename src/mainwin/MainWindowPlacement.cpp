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

MainWindowPlacement::Rect MainWindowPlacement::Place(int displayWidth, int displayHeight, Rect current,
                                                     int storedLeft, int storedTop, int storedWidth,
                                                     int storedHeight)
{
    Rect r = current;
    if (storedLeft != NotStored)
        r.x = storedLeft;
    if (storedTop != NotStored)
        r.y = storedTop;
    if (storedWidth != NotStored)
        r.w = storedWidth;
    r.h = storedHeight != NotStored ? storedHeight : DefaultHeight(displayHeight);

    // The minimum comes after the clamp to the display, so on a small display
    // the window is larger than the screen and lies at its left or top edge.
    if (r.w > displayWidth)
        r.w = displayWidth;
    if (r.w < MinWidth)
        r.w = MinWidth;
    if (r.x + r.w > displayWidth)
        r.x = displayWidth - r.w;
    if (r.x < 0)
        r.x = 0;
    if (r.h > displayHeight)
        r.h = displayHeight;
    if (r.h < MinHeight)
        r.h = MinHeight;
    if (r.y + r.h > displayHeight)
        r.y = displayHeight - r.h;
    if (r.y < 0)
        r.y = 0;
    return r;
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
