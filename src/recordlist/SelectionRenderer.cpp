/*
 * Draws the record list's cells. Only a selected cell in an enabled grid without the focus is
 * drawn here. Its text takes whichever of the highlight and plain text colours has the higher
 * contrast ratio against the shadow background. Every other cell goes to the stock string
 * renderer.
 */
#include "app/Gui.h"
#include "recordlist/SelectionRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
double Luminance(const wxColour& c)
{
    // The sRGB transfer curve: an 8-bit channel is brought back to linear light before the
    // channels are weighted.
    const auto channel = [](unsigned char v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
}
} // namespace

double SelectionRenderer::Contrast(const wxColour& a, const wxColour& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour SelectionRenderer::InactiveText(const wxGrid& grid)
{
    // The background wxGrid paints a selected cell with while the grid has no focus.
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour highlight = grid.GetSelectionForeground();
    const wxColour plain = grid.GetDefaultCellTextColour();
    // On a tie the highlight colour wins.
    return Contrast(highlight, back) >= Contrast(plain, back) ? highlight : plain;
}

void SelectionRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                             bool isSelected)
{
    if (!isSelected || grid.HasFocus() || !grid.IsThisEnabled())
    {
        wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        return;
    }
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    dc.SetTextForeground(InactiveText(grid));
    wxRect text = rect;
    // The text is inset by one pixel on each side.
    text.Inflate(-1);
    grid.DrawTextRectangle(dc, grid.GetCellValue(row, col), text, attr);
}
