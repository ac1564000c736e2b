#pragma once
// Where the detail window goes and how large it is: a pure function of the
// display, the complex search dialog's size, the stored values and the
// window's current state, so that every display can be tested without one.

class DetailPlacement
{
public:
    struct Input
    {
        int displayWidth = 0, displayHeight = 0;
        int searchWidth = 0, searchHeight = 0;       // the complex search dialog's current size
        int computedWidth = 0, computedHeight = 0;   // the window's width and the height of all rows
        int currentX = 0, currentY = 0;
        bool placed = false;                         // the first placement has been done
        int storedLeft, storedTop, storedWidth;      // InitialFile::NotStored when never stored
        Input();
    };

    struct Result
    {
        int x = 0, y = 0, width = 0, height = 0;
        bool switchAutoRowSizeOn = false;  // moved up to 240: rows must take their text's height
    };

    static Result Compute(const Input& in);

    // Where the first placement puts the window and how wide, before its
    // height is known: the rows take their heights at that width.
    struct Spot
    {
        int x, y, width;
    };
    static Spot FirstSpot(const Input& in);

    enum
    {
        MinWidth = 200,
        MinHeight = 60
    };
};
