#include "app/Gui.h"
#include "app/PaintedPanel.h"

#include <wx/dcclient.h>

void PaintsItsBackground(wxWindow* panel)
{
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    panel->Bind(wxEVT_PAINT, [panel](wxPaintEvent&) {
        wxPaintDC dc(panel);
        // A colour of its own (a level panel's) or its window's.
        const wxColour colour = panel->UseBgCol() ? panel->GetBackgroundColour()
                                                  : wxGetTopLevelParent(panel)->GetBackgroundColour();
        dc.SetBackground(wxBrush(colour));
        dc.Clear();
    });
}
