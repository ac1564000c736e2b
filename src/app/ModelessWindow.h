#pragma once

class wxTopLevelWindow;

// The program runs inside the main window's modal loop. On GTK a modal
// window grabs the input of every window in its window group, so a modeless
// window beside it (the complex search dialog, the detail window) would take
// no clicks or keys. Moving such a window into a group of its own lets it
// take them.
class ModelessWindow
{
public:
    static void KeepOutOfModalGrab(wxTopLevelWindow* window);
};
