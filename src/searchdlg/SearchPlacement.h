#pragma once
// Where the complex search dialog goes when it is first shown: beside the main
// window unless a position was stored, kept on the display. Pure arithmetic
// on pixel values.

class SearchPlacement
{
public:
    enum
    {
        NotStored = 29999, // a stored coordinate that was never written
        MaxWidth = 10000   // beyond any display; a stored width is held to what can be drawn
    };

    struct Rect
    {
        int x, y, width, height;
    };

    // mainWidth: the main window's outer width; width, height: the dialog's
    // own outer size; minWidth: the least width the dialog takes; stored*: the
    // position file's values. The height is never stored.
    static Rect Place(int displayWidth, int displayHeight, int mainWidth, int width, int height, int minWidth,
                      int storedLeft, int storedTop, int storedWidth);
};
