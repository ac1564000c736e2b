/*
 * Panel holding the record list grid, which reads the record store through a RecordTable, and the
 * worker (RecordReader) that loads, searches and redisplays records. Requests from the window
 * first go through a Prepare step on the store, and only a Move::Request reaches the worker. The
 * worker reaches the grid back through ListJobView and the hand-over. Clicks and Enter move the
 * grid cursor and set the store's force-show and force-open flags. OnGridSelectCell, run when the
 * current cell changes, selects the row, drives the detail window according to those flags, and
 * then clears them.
 */
#include "app/Gui.h"
#include "recordlist/RecordManager.h"

#include "app/NativeWindow.h"
#include "app/VorliskApp.h"
#include "mainwin/DetailDlg.h"
#include "mainwin/VorliskDialog.h"
#include "records/GuiHandOver.h"
#include "records/InitialFile.h"
#include "recordlist/ListJobView.h"
#include "records/RecordReader.h"
#include "recordlist/RecordTable.h"
#include "recordlist/SelectionRenderer.h"
#include "search/FindStrings.h"

#include <wx/filename.h>

const long RecordManager::ID_GRID1 = wxNewId();

// The table is empty; every handler is bound in the constructor.
wxBEGIN_EVENT_TABLE(RecordManager, wxPanel)
wxEND_EVENT_TABLE()

RecordManager::RecordManager(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize&)
    : m_storeOwner(new RecordStore), m_store(*m_storeOwner)
{
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxTAB_TRAVERSAL, "id");
    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_grid = new wxGrid(this, ID_GRID1, wxDefaultPosition, wxDefaultSize, wxALWAYS_SHOW_SB | wxTRANSPARENT_WINDOW,
                        "ID_GRID1");
    NativeWindow::DrawScrollBars(m_grid);
    m_table = new RecordTable(m_store, 60, 6);
    // Passing true makes the grid delete the table; rows are selected by the handlers, not by the
    // grid's own selection.
    m_grid->SetTable(m_table, true, wxGrid::wxGridSelectCells);
    m_grid->SetMinSize(wxSize(400, 100));
    const wxString help = wxS("マウスの左ボタンでレコードをクリックすると、詳細画面を表示します。\n"
                              "右ボタンをクリックすると、表示されている詳細画面を消去します。");
    m_grid->SetToolTip(help);
    m_grid->SetHelpText(help);
    m_grid->SetDefaultCellFont(m_grid->GetFont());
    m_grid->SetDefaultCellTextColour(m_grid->GetForegroundColour());
    // Every cell is drawn by SelectionRenderer unless it is given its own renderer.
    m_grid->SetDefaultRenderer(new SelectionRenderer);
    m_grid->EnableGridLines(true);
    // The grid is read-only with a fixed layout: no editing, column moving or row resizing.
    m_grid->EnableEditing(false);
    m_grid->EnableDragColMove(false);
    m_grid->EnableDragRowSize(false);
    sizer->Add(m_grid, 1, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
    m_grid->SetFocus();

    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &RecordManager::OnGridLeftClick, this, ID_GRID1);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &RecordManager::OnGridRightClick, this, ID_GRID1);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &RecordManager::OnGridLeftDClick, this, ID_GRID1);
    // Clicks on the labels go to the same handlers as clicks on cells.
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &RecordManager::OnGridLeftClick, this, ID_GRID1);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &RecordManager::OnGridRightClick, this, ID_GRID1);
    Bind(wxEVT_GRID_LABEL_LEFT_DCLICK, &RecordManager::OnGridLeftDClick, this, ID_GRID1);
    Bind(wxEVT_GRID_SELECT_CELL, &RecordManager::OnGridSelectCell, this, ID_GRID1);
    Bind(wxEVT_KEY_DOWN, &RecordManager::OnKeyDown, this);
    // Both pointer motion and entry take the focus into the grid.
    Bind(wxEVT_MOTION, &RecordManager::OnMouseEnter, this);
    Bind(wxEVT_ENTER_WINDOW, &RecordManager::OnMouseEnter, this);
    Bind(wxEVT_MOUSEWHEEL, &RecordManager::OnMouseWheel, this);
    // The toolkit delivers the wheel to the window under the pointer, the
    // grid's cell area, never to the panel around it.
    m_grid->GetGridWindow()->Bind(wxEVT_MOUSEWHEEL, &RecordManager::OnMouseWheel, this);

    // These are built in this order because each takes the one before by reference: the hand-over,
    // the view, then the reader whose worker uses both.
    m_handOver.reset(new GuiHandOver(wxTheApp, wxGetApp().Exiting));
    m_view.reset(new ListJobView(*this, *m_handOver));
    m_reader.reset(new RecordReader(m_store, *m_view));
    // Without a worker, Search, ShowAll, GoToLevel and Back all answer false.
    if (!m_reader->IsStarted())
        wxLogError(wxS("The worker thread could not be started; the record list stays empty."));
}

RecordManager::~RecordManager()
{
    // The hand-over is closed before the wait: the view's IsClosing reports the close to the
    // worker, and this thread, once blocked in Wait, can carry out no further steps for it.
    m_handOver->Close();
    if (m_reader->IsStarted())
        m_reader->Wait(wxTHREAD_WAIT_BLOCK);
    if (m_leaveStore)
    {
        // Held where the leak check sees it as still in use.
        [[maybe_unused]] static RecordStore* left;
        left = m_storeOwner.release();
    }
}

int RecordManager::PushPopLevel(bool push)
{
    return m_store.PushPopLevel(push);
}

// Maps a Prepare result: Refused fails, Nothing succeeds without any work, and only Request asks
// the worker to redisplay.
bool RecordManager::Request(RecordStore::Move move)
{
    switch (move)
    {
    case RecordStore::Move::Refused:
        return false;
    case RecordStore::Move::Nothing:
        return true;
    case RecordStore::Move::Request:
        break;
    }
    return m_reader->RequestRedisplay();
}

bool RecordManager::Search(FindStrings& conditions, bool exclude)
{
    // Without a worker nothing was loaded, and no level may change.
    if (!m_reader->IsStarted())
        return false;
    // The store is told whether any condition rows exist; as in Request, Nothing counts as success
    // and Refused as failure.
    RecordStore::Move move = m_store.PrepareSearch(conditions.GetRowCount() > 0);
    if (move != RecordStore::Move::Request)
        return move == RecordStore::Move::Nothing;
    return m_reader->RequestSearch(conditions, exclude);
}

bool RecordManager::ShowAll()
{
    // IsStarted is tested first, so without a worker the store is never prepared and its level
    // does not change.
    return m_reader->IsStarted() && Request(m_store.PrepareShowAll());
}

bool RecordManager::GoToLevel(int n)
{
    return m_reader->IsStarted() && Request(m_store.PrepareGoToLevel(n));
}

bool RecordManager::Back()
{
    return m_reader->IsStarted() && Request(m_store.PrepareBack());
}

bool RecordManager::LoadFile(wxString path)
{
    // The grid is emptied before the existence check, so a missing file leaves an empty list.
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    if (m_grid->GetNumberCols() > 0)
        m_grid->DeleteCols(0, m_grid->GetNumberCols());
    if (!wxFileName::FileExists(path))
        return false;
    // Without settings, the worker gets the defaults of LoadSettings.
    RecordJobs::LoadSettings settings;
    if (const InitialFile* ini = wxGetApp().Settings)
    {
        settings.pageTable.assign(ini->PageTable, ini->PageTable + ini->PageTableCount);
        // A full MaxColumns of remembered column widths is copied.
        settings.columnWidths.assign(ini->RecordListWidth, ini->RecordListWidth + InitialFile::MaxColumns);
        settings.separatorIsTabOnly = ini->SeparatorIsTabOnly;
    }
    return m_reader->RequestLoad(path, std::move(settings));
}

void RecordManager::SelectRow(int row)
{
    // The row must be a hit and must already exist in the grid, which can hold fewer rows than
    // hits; otherwise only the selection is cleared.
    if (row >= 0 && row < GetHitCount() && row < m_grid->GetNumberRows())
    {
        m_grid->ClearSelection();
        m_grid->SelectRow(row);
        m_grid->SetGridCursor(row, 0);
        m_grid->MakeCellVisible(row, 0);
        // The detail window gets the record number behind the row, not the row itself.
        LoadDetail(m_store.GetHit(row));
    }
    else
    {
        m_grid->ClearSelection();
    }
}

int RecordManager::GetSelectedRow() const
{
    wxArrayInt rows = m_grid->GetSelectedRows();
    // Returns the first selected row, or -1 when none is selected.
    return rows.empty() ? -1 : rows[0];
}

// The detail and main windows, reached through the hub; either may be absent.
void RecordManager::LoadDetail(int rec)
{
    if (DetailDlg* detail = wxGetApp().Detail)
        detail->SetRecord(rec);
}

bool RecordManager::IsDetailShown() const
{
    DetailDlg* detail = wxGetApp().Detail;
    return detail && detail->IsShown();
}

void RecordManager::ShowDetail(bool show)
{
    DetailDlg* detail = wxGetApp().Detail;
    if (!detail)
        return;
    // The list keeps the keyboard: Up and Down go on moving its selection.
    if (show)
        detail->ShowWithoutFocus(m_grid);
    else
        detail->Show(false);
}

void RecordManager::OpenDetailPage()
{
    // Reopens the page of the record the detail window already holds.
    if (DetailDlg* detail = wxGetApp().Detail)
        detail->OpenPage(detail->GetCurrentRecord());
}

bool RecordManager::IsDetailAutoShow() const
{
    VorliskDialog* main = wxGetApp().MainWindow;
    return main && main->IsDetailAutoShow();
}

bool RecordManager::IsPageAutoShow() const
{
    VorliskDialog* main = wxGetApp().MainWindow;
    return main && main->IsPageAutoShow();
}

void RecordManager::SetupDetailFields()
{
    if (DetailDlg* detail = wxGetApp().Detail)
        detail->SetupFields();
}

void RecordManager::MainSetGaugeRange(int range)
{
    if (VorliskDialog* main = wxGetApp().MainWindow)
        main->SetGaugeRange(range);
}

void RecordManager::MainSetGaugeValue(int value)
{
    if (VorliskDialog* main = wxGetApp().MainWindow)
        main->SetGaugeValue(value);
}

void RecordManager::MainShowRecordCount(int count)
{
    if (VorliskDialog* main = wxGetApp().MainWindow)
        main->ShowRecordCount(count);
}

void RecordManager::MainShowHitCount(int count)
{
    if (VorliskDialog* main = wxGetApp().MainWindow)
        main->ShowHitCount(count);
}

void RecordManager::OnGridLeftClick(wxGridEvent& event)
{
    // Consumed: the grid's own selection of cells, rows and columns never runs.
    if (m_store.IsReady() && event.GetRow() >= 0 && m_store.GetFieldCount() > 0)
    {
        // A single click clears force-show, so the detail window appears only when auto-show is
        // on. Moving the cursor to column 0 raises the select event, which does the rest.
        m_store.SetForceShow(false);
        m_grid->SetGridCursor(event.GetRow(), 0);
    }
}

void RecordManager::OnGridRightClick(wxGridEvent&)
{
    // Consumed: the shared popup menu opens over the list.
    if (VorliskDialog* main = wxGetApp().MainWindow)
        main->ShowPopupMenu(this);
}

void RecordManager::OnGridLeftDClick(wxGridEvent& event)
{
    if (m_store.IsReady() && event.GetRow() >= 0)
    {
        // Both flags make the next select event show the detail window and open its page.
        m_store.SetForceShow(true);
        m_store.SetForceOpen(true);
        m_grid->SetGridCursor(event.GetRow(), 0);
    }
}

void RecordManager::OnGridSelectCell(wxGridEvent& event)
{
    // The event is skipped so the grid still moves its cursor.
    event.Skip();
    // Nothing happens while the store is not ready or the worker may be changing it.
    if (!m_store.IsReady() || m_store.IsBusy())
        return;
    int row = event.GetRow();
    if (row < 0 || row >= m_store.GetHitCount())
        return;
    m_grid->MakeCellVisible(row, 0);
    m_grid->ClearSelection();
    m_grid->SelectRow(row);
    m_store.SetRememberedRow(row);
    LoadDetail(m_store.GetHit(row));
    // The detail window is shown when auto-show is on or a double click or Enter forced it, and
    // hidden otherwise.
    ShowDetail(IsDetailAutoShow() || m_store.IsForceShow());
    if (IsPageAutoShow() || m_store.IsForceOpen())
        OpenDetailPage();
    // The flags hold for this one selection only.
    m_store.SetForceShow(false);
    m_store.SetForceOpen(false);
    NativeWindow::GiveFocus(m_grid);
}

void RecordManager::OnKeyDown(wxKeyEvent& event)
{
    // Only Enter is handled here; other keys go on to the grid.
    if (event.GetKeyCode() != WXK_RETURN)
    {
        event.Skip();
        return;
    }
    int row = GetSelectedRow();
    if (row < 0)
        return;
    if (IsDetailShown())
    {
        // With the detail window shown, Enter is passed on so the grid moves down a row and the
        // next record is shown and opened. On the last hit, such as row 4 of 5 hits, nothing
        // happens.
        if (row < m_store.GetHitCount() - 1)
        {
            m_store.SetForceShow(true);
            m_store.SetForceOpen(true);
            event.Skip();
        }
    }
    else if (row < m_store.GetHitCount())
    {
        m_store.SetForceShow(true);
        m_store.SetForceOpen(true);
        // With the detail window hidden, the cursor is set on the same row so the select event
        // shows this record and opens its page.
        m_grid->SetGridCursor(row, 0);
    }
}

void RecordManager::OnMouseEnter(wxMouseEvent& event)
{
    NativeWindow::GiveFocus(m_grid);
    event.Skip();
}

void RecordManager::OnMouseWheel(wxMouseEvent& event)
{
    // Positive rotation moves the cursor a block down and any other a block up. The event is not
    // skipped, so the grid does not also scroll by itself.
    if (event.GetWheelRotation() > 0)
        m_grid->MoveCursorDownBlock(false);
    else
        m_grid->MoveCursorUpBlock(false);
}
