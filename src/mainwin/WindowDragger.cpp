/*
 * Moves a window with the mouse: Run polls the mouse every 10 ms while the left button stays down,
 * shifting the window by the mouse's offset from its start and updating the listed windows itself.
 * SetMouseSource can replace the mouse reading, which is wxGetMouseState by default.
 */
#include "app/Gui.h"
#include "mainwin/WindowDragger.h"
#include "app/Desktop.h"
#include "app/VorliskApp.h"

namespace
{
WindowDragger::MouseSource& Source()
{
    static WindowDragger::MouseSource source;
    return source;
}
} // namespace

void WindowDragger::SetMouseSource(MouseSource source)
{
    Source() = std::move(source);
}

wxMouseState WindowDragger::ReadMouse()
{
    return Source() ? Source()() : wxGetMouseState();
}

void WindowDragger::Run(wxWindow* moved, wxWindow* capturer, const std::vector<wxWindow*>& repaint)
{
    if (!moved || !capturer)
        return;
    const wxPoint p0 = moved->GetPosition();
    const wxPoint m0 = ReadMouse().GetPosition();
    capturer->CaptureMouse();
    wxMouseState s = ReadMouse();
    while (s.LeftIsDown())
    {
        s = ReadMouse();
        // Example: window at (100,50), mouse from (300,200) to (310,195) puts the window at
        // (110,45).
        moved->Move(p0.x + s.GetX() - m0.x, p0.y + s.GetY() - m0.y);
        for (wxWindow* w : repaint)
            if (w)
                w->Update();
        wxGetApp().GetDesktop()->Sleep(10);
    }
    if (capturer->HasCapture())
        capturer->ReleaseMouse();
}
