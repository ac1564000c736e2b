#pragma once
// The record list's cells, read straight from the store: row r shows the
// record at position r of the current level's hit list, column c its field
// c. The table keeps only its row and column counts and the column labels.
#include <wx/grid.h>
#include <string_view>
#include <vector>

class RecordStore;

class RecordTable : public wxGridTableBase
{
public:
    RecordTable(const RecordStore& store, int rows, int cols);

    int GetNumberRows() override { return m_rows; }
    int GetNumberCols() override { return m_cols; }
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    bool IsEmptyCell(int row, int col) override;

    bool InsertRows(size_t pos, size_t numRows) override;
    bool AppendRows(size_t numRows) override;
    bool DeleteRows(size_t pos, size_t numRows) override;
    bool InsertCols(size_t pos, size_t numCols) override;
    bool AppendCols(size_t numCols) override;
    bool DeleteCols(size_t pos, size_t numCols) override;

    wxString GetColLabelValue(int col) override;
    void SetColLabelValue(int col, const wxString& label) override;

private:
    // The text of a cell, empty outside the current level's list.
    std::u16string_view Cell(int row, int col) const;
    void Notify(int message, int first, int count);

    const RecordStore& m_store;
    int m_rows;
    int m_cols;
    std::vector<wxString> m_colLabels;
    std::vector<bool> m_labelSet; // columns never labelled show the grid's default letters
};
