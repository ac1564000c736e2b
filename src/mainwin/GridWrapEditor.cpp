#include "app/Gui.h"
#include "mainwin/GridWrapEditor.h"

wxRect GridWrapEditor::Bound(const wxRect& rect, const wxRect& cell, const wxSize& visible)
{
    wxRect rows(rect.x, cell.y, rect.width, cell.height);
    wxRect bound = rect.Intersect(rows).Intersect(wxRect(visible));
    if (bound.IsEmpty())
        bound = cell;
    return bound;
}

void GridWrapEditor::SetSize(const wxRect& rect)
{
    // The editor is a child of the grid's cell area, and its cell the grid's
    // cursor cell.
    wxWindow* control = GetWindow();
    wxWindow* area = control ? control->GetParent() : nullptr;
    wxGrid* grid = area ? wxDynamicCast(area->GetParent(), wxGrid) : nullptr;
    const int row = grid ? grid->GetGridCursorRow() : -1, col = grid ? grid->GetGridCursorCol() : -1;
    if (!grid || row < 0 || col < 0 || area != grid->GetGridWindow())
    {
        wxGridCellAutoWrapStringEditor::SetSize(rect);
        return;
    }
    wxRect cell = grid->CellToRect(row, col);
    // The detail grid freezes no rows or columns: its cell area is the one
    // that scrolls.
    cell.SetPosition(grid->CalcScrolledPosition(cell.GetPosition()));
    wxGridCellAutoWrapStringEditor::SetSize(Bound(rect, cell, area->GetClientSize()));
}
