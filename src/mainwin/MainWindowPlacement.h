#pragma once
// The main window's placement at start and the fitting of its logo into the
// width that the search panel leaves: pure arithmetic on pixel values.

class MainWindowPlacement
{
public:
    enum
    {
        NotStored = 29999, // a stored coordinate that was never written
        MinWidth = 800,
        MinHeight = 480,
        MinLogoFreeWidth = 20 // at or below this free width there is no logo
    };

    struct Rect
    {
        int x, y, w, h;
    };

    struct LogoSize
    {
        bool shown; // false: the logo is replaced by an empty bitmap
        int w, h;
    };

    // current: the window's position and outer size after fitting its content;
    // stored*: the position file's values (NotStored when never written).
    static Rect Place(int displayWidth, int displayHeight, Rect current, int storedLeft, int storedTop,
                      int storedWidth, int storedHeight);

    // Height of a window with no stored height, by the display's height.
    static int DefaultHeight(int displayHeight);

    // The width left for the logo beside the search panel.
    static int LogoFreeWidth(int clientWidth, int searchPanelWidth);
    static bool HasRoomForLogo(int freeWidth) { return freeWidth > MinLogoFreeWidth; }

    // The logo squeezed horizontally into the free width; never enlarged and
    // never changed in height.
    static LogoSize FitLogo(int freeWidth, int imageWidth, int imageHeight);
};
