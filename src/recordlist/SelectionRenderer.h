#pragma once
// The record list's cells. wxGrid paints the selected row of a grid without
// the focus on the toolkit's shadow colour but keeps the highlight's text
// colour, which on GTK is white on light grey; this renderer writes that row
// in whichever of the two text colours reads better on the shadow.
#include <wx/grid.h>

class SelectionRenderer : public wxGridCellStringRenderer
{
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new SelectionRenderer(*this); }

    // The text colour of a selected cell while the grid has no focus.
    static wxColour InactiveText(const wxGrid& grid);
    // Contrast ratio of two colours, 1 (none) to 21 (black on white).
    static double Contrast(const wxColour& a, const wxColour& b);
};
