#pragma once
// The window steps that a worker job makes, in the job's order: the record
// list, the detail window and the main window's counts and gauge. The
// program's view carries each to the GUI thread and waits for it; tests
// record them.
#include <wx/string.h>

class JobView
{
public:
    virtual ~JobView() = default;

    // The program is closing: a load stops, and steps are no longer carried out.
    virtual bool IsClosing() = 0;

    virtual void SetRowLabelWidth(int width) = 0;
    virtual void DeleteRows() = 0;
    // Adds column col when the list has fewer, labels it with field name col
    // and sets its width.
    virtual void ShowColumn(int col, int width) = 0;
    // Adds row row when the list has none yet and shows it: the store already
    // holds the record at that position of the current level's hit list.
    virtual void ShowRow(int row) = 0;
    // Whether row is wholly visible in the list's window (tested on its cell
    // in the second column).
    virtual bool IsRowVisible(int row) = 0;
    virtual bool IsBatching() = 0;
    virtual void BeginBatch() = 0;
    virtual void EndBatch() = 0;
    virtual void ForceRefresh() = 0;
    // Selects the row and loads its record into the detail window; -1 clears
    // the selection.
    virtual void SelectRow(int row) = 0;

    virtual void SetupFields() = 0;
    virtual void SetGaugeRange(int range) = 0;
    virtual void SetGaugeValue(int value) = 0;
    virtual void ShowRecordCount(int count) = 0;
    virtual void ShowHitCount(int count) = 0;
    // A message box for the user; the job goes on without waiting for it.
    virtual void ShowMessage(const wxString& message, const wxString& caption) = 0;
};
