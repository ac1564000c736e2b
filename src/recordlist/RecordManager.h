#pragma once
// The record store and the panel that shows its record list. The data and
// the level rules live in a RecordStore the panel owns; the list grid reads
// it through a RecordTable; the worker RecordReader fills both, its window
// steps carried to the GUI thread by a GuiHandOver.
#include <wx/grid.h>
#include <wx/panel.h>
#include <atomic>
#include <memory>

#include "records/RecordStore.h"

class FindStrings;
class GuiHandOver;
class ListJobView;
class RecordReader;
class RecordTable;

class RecordManager : public wxPanel
{
public:
    static const long ID_GRID1;

    // pos and size are not used: the panel takes the default ones.
    RecordManager(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    // Drops the worker's outstanding window steps and waits for its end,
    // which comes within a few milliseconds.
    virtual ~RecordManager();

    // The program is ending: the store's memory goes back with the process
    // instead of being freed piece by piece, which takes a second or more
    // for a full store on a busy machine.
    void LeaveStoreToTheExit() { m_leaveStore = true; }

    // Accessors, for the GUI thread and the worker; the caller keeps to the ranges.
    bool IsBusy() const { return m_store.IsBusy(); }
    bool IsReady() const { return m_store.IsReady(); }
    int GetLevel() const { return m_store.GetLevel(); }
    int GetMaxLevel() const { return m_store.GetMaxLevel(); }
    int GetRecordCount() const { return m_store.GetRecordCount(); }
    int GetFieldCount() const { return m_store.GetFieldCount(); }
    int GetHitCount() const { return m_store.GetHitCount(); }
    void SetHitCount(int n) { m_store.SetHitCount(n); }
    std::atomic<int>* GetHits() { return m_store.GetHits(); }
    wxString GetLine(int rec) const { return m_store.GetLine(rec); }
    wxString GetField(int rec, int f) const { return m_store.GetField(rec, f); }
    void SetReady() { m_store.SetReady(); }
    wxGrid* GetGrid() const { return m_grid; }
    RecordStore& GetStore() { return m_store; }
    const RecordStore& GetStore() const { return m_store; }

    // Level and request operations, GUI thread only. False: refused because
    // the worker is busy; true: accepted, or nothing to do.
    int PushPopLevel(bool push);
    bool Search(FindStrings& conditions, bool exclude);
    bool ShowAll();
    bool GoToLevel(int n);
    bool Back();
    // Empties the list; true when a load was requested (the file exists).
    bool LoadFile(wxString path);

    // On the worker's behalf, on the GUI thread: selects the row and loads its
    // record into the detail window; a row outside the list clears the selection.
    void SelectRow(int row);

    static long StrToNumber(wxString text) { return RecordStore::StrToNumber(text); }

    // The row selected in the list, -1 for none.
    int GetSelectedRow() const;

private:
    friend class ListJobView;

    void OnGridLeftClick(wxGridEvent& event);
    void OnGridRightClick(wxGridEvent& event);
    void OnGridLeftDClick(wxGridEvent& event);
    void OnGridSelectCell(wxGridEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMouseEnter(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);

    bool Request(RecordStore::Move move);
    void LoadDetail(int rec);
    bool IsDetailShown() const;
    void ShowDetail(bool show);
    void OpenDetailPage();
    bool IsDetailAutoShow() const;
    bool IsPageAutoShow() const;
    void SetupDetailFields();
    void MainSetGaugeRange(int range);
    void MainSetGaugeValue(int value);
    void MainShowRecordCount(int count);
    void MainShowHitCount(int count);

    std::unique_ptr<RecordStore> m_storeOwner;
    RecordStore& m_store;
    bool m_leaveStore = false;
    wxGrid* m_grid = nullptr;
    RecordTable* m_table = nullptr; // owned by the grid
    std::unique_ptr<GuiHandOver> m_handOver;
    std::unique_ptr<ListJobView> m_view;
    std::unique_ptr<RecordReader> m_reader;

    wxDECLARE_EVENT_TABLE();
};
