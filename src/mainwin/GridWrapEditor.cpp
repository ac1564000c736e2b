#include "app/Gui.h"
#include "mainwin/GridWrapEditor.h"
#include "app/NativeWindow.h"

namespace
{
// The part of rect inside the cell's rows and the visible area, all in the
// cell area's coordinates; the cell itself when none of rect is.
wxRect Bound(const wxRect& rect, const wxRect& cell, const wxSize& visible)
{
    const wxRect rows(rect.x, cell.y, rect.width, cell.height);
    const wxRect bound = rect.Intersect(rows).Intersect(wxRect(visible));
    return bound.IsEmpty() ? cell : bound;
}
} // namespace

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
    const wxRect bound = Bound(rect, cell, area->GetClientSize());
    // A cell of one line is lower than the editor's scroll bar can be.
    NativeWindow::FitScrollBars(control, bound.GetSize());
    wxGridCellAutoWrapStringEditor::SetSize(bound);
}

void GridWrapEditor::BeginEdit(int row, int col, wxGrid* grid)
{
    wxGridCellAutoWrapStringEditor::BeginEdit(row, col, grid);
    // The whole value is selected with the caret at its start, and the text
    // scrolled to its end: the caret's line is brought into view.
    Text()->ShowPosition(Text()->GetInsertionPoint());
}
