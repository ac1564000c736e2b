#pragma once
// The detail grid's cell renderer: the text is broken between any two
// characters by measured width, and the cell's best height holds every line.
#include <wx/grid.h>
#include <functional>

class GridStringRenderer : public wxGridCellStringRenderer
{
public:
    GridStringRenderer() = default;
    virtual ~GridStringRenderer();

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override;

    wxArrayString GetTextLines(wxGrid& grid, wxDC& dc, const wxGridCellAttr& attr, const wxRect& rect, int row,
                               int col);

    // The breaking itself, for any measure of a text's width; sampleWidth is
    // the width of two full-width characters. Breaks the beginning of a long
    // text into at most ShownText::FieldLines lines.
    static wxArrayString BreakLines(const wxString& text, int width, int sampleWidth,
                                    const std::function<int(const wxString&)>& measure);
};
