#pragma once
// Moves a caption-less window with the mouse while the left button is held.
// The loop handles no events, so it repaints the windows it is given itself.
// Shared by the detail window and the complex search dialog.
#include <wx/mousestate.h>
#include <functional>
#include <vector>

class wxWindow;

class WindowDragger
{
public:
    using MouseSource = std::function<wxMouseState()>;

    // moved follows the mouse from where it is now; capturer holds the mouse
    // capture meanwhile; repaint lists the windows updated after every step,
    // in order (null entries are skipped).
    static void Run(wxWindow* moved, wxWindow* capturer, const std::vector<wxWindow*>& repaint);

    // Where the mouse state comes from; an empty function means wxGetMouseState.
    static void SetMouseSource(MouseSource source);

private:
    static wxMouseState ReadMouse();
};
