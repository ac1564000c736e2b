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
    wxGridCellEditor* Clone() const override { return new GridWrapEditor(*this); }

    // The part of rect inside the cell's rows and the visible area, all in
    // the grid window's coordinates; the cell itself when none of rect is.
    static wxRect Bound(const wxRect& rect, const wxRect& cell, const wxSize& visible);
};
