#pragma once
// The detail grid's multi-line cell editor, kept inside its cell's rows and
// the grid's visible area: the toolkit moves the editor of a cell that ends
// below the visible area up over the rows above it.
#include <wx/grid.h>

class GridWrapEditor : public wxGridCellAutoWrapStringEditor
{
public:
    GridWrapEditor() = default;
    GridWrapEditor(const GridWrapEditor& other) = default;

    void SetSize(const wxRect& rect) override;
    void BeginEdit(int row, int col, wxGrid* grid) override;
    wxGridCellEditor* Clone() const override { return new GridWrapEditor(*this); }
};
