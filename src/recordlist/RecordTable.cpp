/*
 * Serves the record list's cells straight from the store and keeps only the row and column counts
 * and per-column labels. Cell maps a grid row to the record at that position of the current
 * level's hit list; GetValue cuts that text for drawing and IsEmptyCell tests it uncut. The row
 * and column operations change the counts, keep the label vectors in step, then pass the change to
 * the attached grid through Notify so it resizes and redraws.
 */
#include "app/Gui.h"
#include "recordlist/RecordTable.h"

#include "app/ShownText.h"
#include "records/RecordStore.h"

RecordTable::RecordTable(const RecordStore& store, int rows, int cols)
    : m_store(store), m_rows(rows), m_cols(cols), m_colLabels(cols), m_labelSet(cols, false)
{
}

std::u16string_view RecordTable::Cell(int row, int col) const
{
    // A row is added only after its record has been stored; rows outside the
    // level's list (briefly, after a level change) read empty.
    if (row < 0 || col < 0 || col >= m_cols || col >= m_store.GetFieldCount() || row >= m_store.GetHitCount())
        return {};
    // GetHit turns the list position into the record to read, so the same row shows another record
    // after a level change.
    return m_store.FieldView(m_store.GetHit(row), col);
}

// What the grid draws and measures; search and output read the store.
wxString RecordTable::GetValue(int row, int col)
{
    // Only the shown text is cut; IsEmptyCell tests the full field.
    return ShownText::Cut(Cell(row, col));
}

void RecordTable::SetValue(int, int, const wxString&)
{
    // The list is not editable; its cells are the store's.
}

bool RecordTable::IsEmptyCell(int row, int col)
{
    return Cell(row, col).empty();
}

void RecordTable::Notify(int message, int first, int count)
{
    // Before the table is attached to a grid, the counts change without any message.
    if (!GetView())
        return;
    // The toolkit's append messages carry only a count; the insert and delete messages carry a
    // position and a count.
    if (message == wxGRIDTABLE_NOTIFY_ROWS_APPENDED || message == wxGRIDTABLE_NOTIFY_COLS_APPENDED)
    {
        wxGridTableMessage msg(this, message, count);
        GetView()->ProcessTableMessage(msg);
    }
    else
    {
        wxGridTableMessage msg(this, message, first, count);
        GetView()->ProcessTableMessage(msg);
    }
}

bool RecordTable::InsertRows(size_t pos, size_t numRows)
{
    // A position equal to the row count inserts at the end; anything past it is refused.
    if (pos > static_cast<size_t>(m_rows))
        return false;
    m_rows += static_cast<int>(numRows);
    Notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
}

bool RecordTable::AppendRows(size_t numRows)
{
    m_rows += static_cast<int>(numRows);
    Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, 0, static_cast<int>(numRows));
    return true;
}

bool RecordTable::DeleteRows(size_t pos, size_t numRows)
{
    if (pos >= static_cast<size_t>(m_rows))
        return false;
    // The count is clamped to the rows that exist. With 10 rows, deleting 5 from 8 removes 2 and
    // leaves 8, and the grid is told 2, so both stay in step.
    numRows = std::min(numRows, static_cast<size_t>(m_rows) - pos);
    m_rows -= static_cast<int>(numRows);
    Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
}

bool RecordTable::InsertCols(size_t pos, size_t numCols)
{
    if (pos > static_cast<size_t>(m_cols))
        return false;
    m_cols += static_cast<int>(numCols);
    // Each label and its flag move with their column, so existing labels stay on the right column.
    m_colLabels.insert(m_colLabels.begin() + pos, numCols, wxString());
    m_labelSet.insert(m_labelSet.begin() + pos, numCols, false);
    Notify(wxGRIDTABLE_NOTIFY_COLS_INSERTED, static_cast<int>(pos), static_cast<int>(numCols));
    return true;
}

bool RecordTable::AppendCols(size_t numCols)
{
    m_cols += static_cast<int>(numCols);
    // New columns get an empty label and no flag, so they show the grid's default letters.
    m_colLabels.resize(m_cols);
    m_labelSet.resize(m_cols, false);
    Notify(wxGRIDTABLE_NOTIFY_COLS_APPENDED, 0, static_cast<int>(numCols));
    return true;
}

bool RecordTable::DeleteCols(size_t pos, size_t numCols)
{
    if (pos >= static_cast<size_t>(m_cols))
        return false;
    numCols = std::min(numCols, static_cast<size_t>(m_cols) - pos);
    m_cols -= static_cast<int>(numCols);
    // The columns after the deleted ones keep their labels, now at lower positions.
    m_colLabels.erase(m_colLabels.begin() + pos, m_colLabels.begin() + pos + numCols);
    m_labelSet.erase(m_labelSet.begin() + pos, m_labelSet.begin() + pos + numCols);
    Notify(wxGRIDTABLE_NOTIFY_COLS_DELETED, static_cast<int>(pos), static_cast<int>(numCols));
    return true;
}

wxString RecordTable::GetColLabelValue(int col)
{
    if (col >= 0 && col < m_cols && m_labelSet[col])
        return m_colLabels[col];
    return wxGridTableBase::GetColLabelValue(col);
}

void RecordTable::SetColLabelValue(int col, const wxString& label)
{
    if (col >= 0 && col < m_cols)
    {
        // The flag is set even for an empty label, which then shows instead of the default
        // letters.
        m_colLabels[col] = ShownText::Name(label);
        m_labelSet[col] = true;
    }
}
