/*
 * Draws a grid cell's text wrapped into lines by measured width, and gives as a cell's best size
 * the column's width by the height of those lines. Draw and GetBestSize both go through
 * GetTextLines, which sets the cell font on the device context and hands BreakLines a measuring
 * function, so painted lines and row heights come from the same breaking.
 */
#include "app/Gui.h"
#include "mainwin/GridStringRenderer.h"

#include "app/ShownText.h"

GridStringRenderer::~GridStringRenderer() = default;

wxArrayString GridStringRenderer::BreakLines(const wxString& whole, int width, int sampleWidth,
                                             const std::function<int(const wxString&)>& measure)
{
    // Only what a window can show is measured; the cut text ends in an
    // ellipsis, and so does the last line when more would follow it.
    const wxString text = ShownText::Cut(whole);
    wxArrayString lines;
    // First guess: the number of full-width characters that fit; at least one,
    // so that the breaking always moves on.
    size_t n = 1;
    // The sample is two full-width characters, so width * 2 / sampleWidth counts them per line:
    // width 200 with sample 24 starts each chunk at 16 characters.
    if (sampleWidth > 0 && width * 2 / sampleWidth > 1)
        n = width * 2 / sampleWidth;
    const size_t length = text.length();
    size_t pos = 0;
    while (pos < length)
    {
        wxString line = text.substr(pos, n);
        pos += line.length();
        // Grows the chunk one character at a time while it measures under the width less about
        // half a full-width character.
        while (pos < length && measure(line) + sampleWidth / 2 < width)
            line += text[pos++];
        // With the last allowed line reached and text left over, that line ends in the ellipsis
        // and breaking stops.
        if (lines.size() + 1 == ShownText::FieldLines && pos < length)
        {
            lines.Add(line + ShownText::Ellipsis);
            break;
        }
        lines.Add(line);
    }
    return lines;
}

wxArrayString GridStringRenderer::GetTextLines(wxGrid& grid, wxDC& dc, const wxGridCellAttr& attr,
                                               const wxRect& rect, int row, int col)
{
    const wxString text = grid.GetTable() ? grid.GetCellValue(row, col) : wxString();
    dc.SetFont(attr.GetFont());
    const int sampleWidth = dc.GetTextExtent(wxS("漢字")).x;
    return BreakLines(text, rect.width, sampleWidth, [&dc](const wxString& s) { return dc.GetTextExtent(s).x; });
}

void GridStringRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row,
                              int col, bool isSelected)
{
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    int hAlign, vAlign;
    attr.GetAlignment(&hAlign, &vAlign);
    wxRect r = rect;
    // A pixel is kept clear on each side, so lines break at the cell width less 2.
    r.Deflate(1);
    const wxArrayString lines = GetTextLines(grid, dc, attr, r, row, col);
    grid.DrawTextRectangle(dc, lines, r, hAlign, vAlign, wxHORIZONTAL);
}

wxSize GridStringRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    const int w = grid.GetColSize(col) - 5;
    dc.SetFont(attr.GetFont());
    const int lineHeight = dc.GetTextExtent(wxS("My漢字")).y;
    // Only the rectangle's width matters to the breaking; its height is never read.
    const wxArrayString lines = GetTextLines(grid, dc, attr, wxRect(0, 0, w, 10), row, col);
    return wxSize(w, lineHeight * static_cast<int>(lines.size()));
}

wxGridCellRenderer* GridStringRenderer::Clone() const
{
    return new GridStringRenderer;
}
