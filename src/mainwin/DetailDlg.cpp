#include "app/Gui.h"
#include "mainwin/DetailDlg.h"
#include "app/BestSize.h"
#include "app/Desktop.h"
#include "app/Prompter.h"
#include "app/ShownText.h"
#include "app/NativeWindow.h"
#include "app/PaintedPanel.h"
#include "app/VorliskApp.h"
#include "mainwin/DetailPlacement.h"
#include "mainwin/GridStringRenderer.h"
#include "mainwin/GridWrapEditor.h"
#include "mainwin/PageOpener.h"
#include "mainwin/VorliskDialog.h"
#include "mainwin/WindowDragger.h"
#include "records/InitialFile.h"
#include "recordlist/RecordManager.h"
#include "records/RecordStore.h"
#include "searchdlg/SearchDlg.h"

#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

const long DetailDlg::ID_PANEL1 = wxNewId();
const long DetailDlg::ID_DETAILTITLE = wxNewId();
const long DetailDlg::ID_PANEL2 = wxNewId();
const long DetailDlg::ID_CLOSEBUTTON = wxNewId();
const long DetailDlg::ID_DETAILLIST = wxNewId();

wxBEGIN_EVENT_TABLE(DetailDlg, wxDialog)
    EVT_SIZE(DetailDlg::OnSize)
    EVT_GRID_ROW_SIZE(DetailDlg::OnGridRowSize)
wxEND_EVENT_TABLE()

namespace
{
wxFont BaseFont(int points)
{
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxS("メイリオ"),
                  wxFONTENCODING_DEFAULT);
}
} // namespace

DetailDlg::DetailDlg(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : m_shownFrame(this, false, [this] { Place(true); })
{
    // The switches must hold before Create: size events already arrive while
    // the window is created and fitted.
    const InitialFile& settings = *wxGetApp().Settings;
    m_autoRowSize = settings.AutoRowSize;
    m_autoResize = settings.AutoResizeDetail;

    Create(parent, wxID_ANY, wxS("詳細画面"), wxDefaultPosition, wxDefaultSize, wxRESIZE_BORDER, "wxID_ANY");
    // A frame without a caption: moved by its title row, sized by its edges.
    NativeWindow::AskBorderOnly(this);
    SetFont(BaseFont(8));

    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* titleRow = new wxBoxSizer(wxHORIZONTAL);
    m_titleRow = titleRow;
    m_leftFiller = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL1");
    titleRow->Add(m_leftFiller, 1, wxALL | wxALIGN_CENTER, 0);
    m_title = new wxStaticText(this, ID_DETAILTITLE, wxS("詳細画面"), wxDefaultPosition, wxDefaultSize,
                               wxALIGN_CENTRE, "ID_DETAILTITLE");
    m_title->SetFont(BaseFont(12));
    titleRow->Add(m_title, 0, wxALL | wxALIGN_CENTER, 0);
    m_rightFiller = new wxPanel(this, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL2");
    titleRow->Add(m_rightFiller, 1, wxALL | wxALIGN_CENTER, 0);
    PaintsItsBackground(m_leftFiller);
    PaintsItsBackground(m_rightFiller);
    m_closeButton = new wxButton(this, ID_CLOSEBUTTON, wxS("閉じる"), wxDefaultPosition, wxSize(42, 24), 0,
                                 wxDefaultValidator, "ID_CLOSEBUTTON");
    HoldBestSize(m_closeButton);
    titleRow->Add(m_closeButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    outer->Add(titleRow, 0, wxALL | wxEXPAND, 0);

    wxBoxSizer* list = new wxBoxSizer(wxVERTICAL);
    m_grid = new wxGrid(this, ID_DETAILLIST, wxDefaultPosition, wxDefaultSize,
                        wxVSCROLL | wxSUNKEN_BORDER | wxTRANSPARENT_WINDOW, "ID_DETAILLIST");
    NativeWindow::DrawScrollBars(m_grid);
    m_grid->CreateGrid(2, 1, wxGrid::wxGridSelectCells);
    m_grid->SetToolTip("ddd");
    m_grid->EnableEditing(true);
    m_grid->EnableGridLines(true);
    m_grid->SetDefaultCellFont(m_grid->GetFont());
    m_grid->SetDefaultCellTextColour(m_grid->GetForegroundColour());
    m_gridLeastHeight = NativeWindow::LeastSize(m_grid).y;
    list->Add(m_grid, 1, wxALL | wxEXPAND, 0);
    outer->Add(list, 1, wxALL | wxEXPAND, Margin);
    SetSizer(outer);
    outer->Fit(this);
    outer->SetSizeHints(this);

    m_leftFiller->Connect(wxEVT_LEFT_DOWN, wxMouseEventHandler(DetailDlg::OnDragStart), nullptr, this);
    m_leftFiller->Connect(wxEVT_RIGHT_DOWN, wxMouseEventHandler(DetailDlg::OnRightDown), nullptr, this);
    m_rightFiller->Connect(wxEVT_LEFT_DOWN, wxMouseEventHandler(DetailDlg::OnDragStart), nullptr, this);
    m_rightFiller->Connect(wxEVT_RIGHT_DOWN, wxMouseEventHandler(DetailDlg::OnRightDown), nullptr, this);
    Connect(ID_CLOSEBUTTON, wxEVT_COMMAND_BUTTON_CLICKED, wxCommandEventHandler(DetailDlg::OnCloseButton));
    Connect(ID_DETAILLIST, wxEVT_GRID_CELL_LEFT_CLICK, wxGridEventHandler(DetailDlg::OnGridCellLeftClick));
    Connect(ID_DETAILLIST, wxEVT_GRID_CELL_RIGHT_CLICK, wxGridEventHandler(DetailDlg::OnGridRightClick));
    Connect(ID_DETAILLIST, wxEVT_GRID_LABEL_LEFT_CLICK, wxGridEventHandler(DetailDlg::OnGridLabelLeftClick));
    Connect(ID_DETAILLIST, wxEVT_GRID_LABEL_RIGHT_CLICK, wxGridEventHandler(DetailDlg::OnGridRightClick));
    Connect(ID_DETAILLIST, wxEVT_GRID_LABEL_LEFT_DCLICK, wxGridEventHandler(DetailDlg::OnToggleAutoRowSize));
    Connect(ID_DETAILLIST, wxEVT_GRID_SELECT_CELL, wxGridEventHandler(DetailDlg::OnGridSelectCell));
    Connect(ID_DETAILLIST, wxEVT_GRID_EDITOR_HIDDEN, wxGridEventHandler(DetailDlg::OnEditorHidden));
    Connect(wxEVT_INIT_DIALOG, wxInitDialogEventHandler(DetailDlg::OnInitDialog));
    Connect(wxEVT_LEFT_DOWN, wxMouseEventHandler(DetailDlg::OnDragStart));
    Connect(wxEVT_ENTER_WINDOW, wxMouseEventHandler(DetailDlg::OnMouseEnter));
    Bind(wxEVT_ACTIVATE, &DetailDlg::OnActivate, this);
    m_keeperTimer.Bind(wxEVT_TIMER, &DetailDlg::OnKeeperTimer, this);
    // The title text holds the capture while it is dragged by; the handler
    // still runs on this window.
    m_title->Connect(wxEVT_LEFT_DOWN, wxMouseEventHandler(DetailDlg::OnDragStart), nullptr, this);
    m_title->Connect(wxEVT_RIGHT_DOWN, wxMouseEventHandler(DetailDlg::OnRightDown), nullptr, this);

    const wxFont cellFont = BaseFont(settings.FieldLabelFontSize);
    m_grid->SetDefaultCellFont(cellFont);
    m_grid->SetLabelFont(cellFont.Bold());
    m_grid->SetLabelBackgroundColour(wxColour(224, 224, 240));
    m_grid->SetDefaultCellBackgroundColour(wxColour(240, 255, 240));
    m_grid->SetDefaultRenderer(new GridStringRenderer);
    m_grid->SetDefaultEditor(new GridWrapEditor);
    // The cursor's frame is the editor's look: a cell given up with Escape
    // would still seem open.
    m_grid->SetCellHighlightPenWidth(0);
    m_grid->SetCellHighlightROPenWidth(0);
    m_grid->DisableDragColMove();
    m_grid->SetSelectionMode(wxGrid::wxGridSelectCells);
}

DetailDlg::~DetailDlg()
{
    if (wxGetApp().Detail == this)
        wxGetApp().Detail = nullptr;
}

const RecordStore* DetailDlg::Records() const
{
    if (m_store)
        return m_store;
    const VorliskDialog* main = wxGetApp().MainWindow;
    const RecordManager* records = main ? main->GetRecordManager() : nullptr;
    return records ? &records->GetStore() : nullptr;
}

int DetailDlg::FieldCount() const
{
    const RecordStore* store = Records();
    return store ? store->GetFieldCount() : 0;
}

wxString DetailDlg::FieldText(int rec, int f) const
{
    const RecordStore* store = Records();
    // Nothing outside the store is read: an unknown record shows empty values.
    if (!store || rec < 0 || rec > store->GetRecordCount() || f < 0 || f >= RecordStore::FieldSlots)
        return wxString();
    return store->GetField(rec, f);
}

void DetailDlg::OnInitDialog(wxInitDialogEvent&)
{
    // Placed with its rows measured at the width it gets, once; run again
    // if the window manager's frame turns out other than expected.
    m_shownFrame.PlaceFirst();
}

bool DetailDlg::Show(bool show)
{
    if (!show)
        StopKeeping();
    m_shownFrame.Asked(show);
    return wxDialog::Show(show);
}

namespace
{
// Checks after the show: a window manager that focuses a new window does so
// once it maps it; the window counts as mapped for good after some of them
// on the screen.
const int KeeperInterval = 50;
const int KeeperChecksOnScreen = 10;
const int KeeperChecks = 400;
} // namespace

void DetailDlg::ShowWithoutFocus(wxWindow* keeper)
{
    if (IsShown())
        return;
    m_focusKeeper = keeper;
    m_pointerAtShow = wxGetMousePosition();
    m_keeperChecks = 0;
    m_keeperOnScreen = 0;
    m_keeperTimer.Start(KeeperInterval);
    ShowWithoutActivating();
}

void DetailDlg::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (event.GetActive() && m_focusKeeper)
        CallAfter([this] { ReturnFocus(); });
}

void DetailDlg::OnKeeperTimer(wxTimerEvent&)
{
    if (NativeWindow::IsOnScreen(this))
        ++m_keeperOnScreen;
    // A show that never gets to the screen is given up on too.
    if (m_keeperOnScreen < KeeperChecksOnScreen && ++m_keeperChecks < KeeperChecks)
        return;
    ReturnFocus();
    StopKeeping();
}

void DetailDlg::ReturnFocus()
{
    if (!m_focusKeeper || !IsShown())
        return;
    // The mouse moved into this window brings the focus here.
    if (GetScreenRect().Contains(wxGetMousePosition()) && PointerMovedSinceShow())
    {
        StopKeeping();
        return;
    }
    if (IsActive())
        NativeWindow::GiveFocus(m_focusKeeper);
}

bool DetailDlg::PointerMovedSinceShow() const
{
    const wxPoint moved = wxGetMousePosition() - m_pointerAtShow;
    const int slackX = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_X, this));
    const int slackY = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this));
    return std::abs(moved.x) > slackX || std::abs(moved.y) > slackY;
}

void DetailDlg::StopKeeping()
{
    m_focusKeeper = nullptr;
    m_keeperTimer.Stop();
}

void DetailDlg::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (!m_grid)
        return;
    FitValueColumn(m_shownFrame.OuterSize().x);
    Place(m_autoResize);
    // An open editor keeps the size of the cell it was opened on: it follows
    // the cell once the grid has its new size.
    if (m_grid->IsCellEditControlShown())
        CallAfter(&DetailDlg::FitEditor);
}

void DetailDlg::FitEditor()
{
    if (!m_grid->IsCellEditControlShown())
        return;
    const int row = m_grid->GetGridCursorRow(), col = m_grid->GetGridCursorCol();
    wxGridCellEditor* editor = m_grid->GetCellEditor(row, col);
    wxRect cell = m_grid->CellToRect(row, col);
    cell.SetPosition(m_grid->CalcScrolledPosition(cell.GetPosition()));
    editor->SetSize(cell);
    editor->DecRef();
    m_grid->GetGridWindow()->Refresh();
}

void DetailDlg::FitValueColumn(int outerWidth)
{
    const int width = outerWidth - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) - MinWindowWidth() - 10;
    // A field-name column wider than the window leaves no room: the grid
    // refuses a width below zero with an assertion, so the values keep the
    // narrowest column the grid accepts and scroll.
    m_grid->SetColSize(0, std::max(width, m_grid->GetColMinimalAcceptableWidth()));
}

void DetailDlg::Place(bool setSize)
{
    // Before the first showing, and while its frame is not yet known, size
    // events place it as the first showing does.
    const bool first = !m_shownFrame.IsPlaced() || m_shownFrame.IsSettling();
    DetailPlacement::Input in;
    const wxSize display = wxGetApp().GetDesktop()->GetDisplaySize();
    in.displayWidth = display.x;
    in.displayHeight = display.y;
    if (SearchDlg* search = wxGetApp().Search)
    {
        // Its outer size, a window manager's frame included.
        const wxSize searchSize = search->GetFrameRect().GetSize();
        in.searchWidth = searchSize.x;
        in.searchHeight = searchSize.y;
    }
    const wxRect current = m_shownFrame.Get();
    in.currentX = current.x;
    in.currentY = current.y;
    in.placed = !first;
    if (const InitialFile* settings = wxGetApp().Settings)
    {
        in.storedLeft = settings->Detail_Left;
        in.storedTop = settings->Detail_Top;
        in.storedWidth = settings->Detail_Width;
    }
    if (first && setSize)
    {
        // The rows take the heights they need at the width the window gets.
        FitValueColumn(DetailPlacement::FirstSpot(in).width);
        if (m_autoRowSize)
            m_grid->AutoSizeRows(true);
    }
    const wxSize computed = ComputeSize();
    in.computedWidth = computed.x;
    in.computedHeight = computed.y;
    const DetailPlacement::Result r = DetailPlacement::Compute(in);
    if (r.switchAutoRowSizeOn)
        m_autoRowSize = true;
    if (first && setSize)
    {
        HoldHeight(-1);
        m_shownFrame.Apply(wxRect(r.x, r.y, r.width, r.height));
        return;
    }
    if (setSize)
        FollowRows(wxSize(r.width, r.height));
    else
        HoldHeight(-1);
    // A window never shown believes it is at (0,0), where it may have to go.
    Move(r.x, r.y);
    if (first)
        NativeWindow::MoveFrame(this, wxPoint(r.x, r.y));
}

wxSize DetailDlg::ComputeSize()
{
    int height = 0;
    const int fields = FieldCount();
    const InitialFile* settings = wxGetApp().Settings;
    for (int i = 0; i < fields && i < m_grid->GetNumberRows(); ++i)
    {
        const int configured = settings && i < InitialFile::MaxColumns ? settings->FieldListHeight[i] : 0;
        if (!m_autoRowSize && configured >= 1)
            m_grid->SetRowSize(i, configured);
        height += m_grid->GetRowSize(i);
    }
    if (!m_autoRowSize)
        m_grid->Refresh(true);
    return wxSize(m_shownFrame.OuterSize().x, std::max(height + HeightAroundRows(), LeastHeight()));
}

int DetailDlg::LeastHeight() const
{
    // The title row and the grid no lower than its scroll bars: with one row
    // or none the rows give less, and GTK complains at every allocation.
    return std::max(m_closeButton->GetSize().y, m_title->GetSize().y) + 2 * Margin +
           m_shownFrame.Insets().Height() + m_gridLeastHeight;
}

// Measured on the window as this toolkit draws it, whichever the switch: the
// frame, the title row, the margins and what the grid takes beside its rows.
// From the parts themselves, not from the grid's inside: that follows a new
// size only once the toolkit has laid the grid out.
int DetailDlg::HeightAroundRows() const
{
    int height = m_shownFrame.Insets().Height() + m_titleRow->GetMinSize().y + 2 * Margin +
                 m_grid->GetWindowBorderSize().y + m_grid->GetColLabelSize();
    // A shown horizontal scroll bar takes its room below the rows.
    if (m_grid->HasScrollbar(wxHORIZONTAL))
        height += wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, m_grid);
    return height;
}

void DetailDlg::HoldHeight(int outerHeight)
{
    // The hints are the toolkit's outer size, whose idea of the frame may
    // differ from the manager's.
    const auto hint = [this](int outer) {
        return outer - m_shownFrame.Insets().Height() + GetSize().y - GetClientSize().y;
    };
    // No lower than the title row and the grid's scroll bar need: below it
    // GTK squeezes the bar at every size event.
    wxSize min(DetailPlacement::MinWidth, std::max<int>(DetailPlacement::MinHeight, hint(LeastHeight())));
    wxSize max = wxDefaultSize;
    if (outerHeight > 0)
        min.y = max.y = hint(outerHeight);
    if (GetMinSize() != min || GetMaxSize() != max)
        SetSizeHints(min, max);
}

int DetailDlg::StandingHeight()
{
    if (IsShown() && NativeWindow::IsOnScreen(this))
        return NativeWindow::FrameRect(this).height;
    return m_shownFrame.OuterSize().y;
}

void DetailDlg::FollowRows(const wxSize& rows)
{
    if (!m_shownFrame.IsPlaced() || m_shownFrame.IsSettling())
    {
        m_shownFrame.SetOuterSize(rows);
        return;
    }
    // No shorter than the least a user can make it: without fields the
    // rows need less than the title row and the grid's scroll bar.
    const wxSize outer(rows.x, std::max<int>(rows.y, DetailPlacement::MinHeight));
    // Held there, a window manager keeps a drag of the border to the width;
    // one that changes the height anyway is answered once, and a height it
    // refused or has not yet answered is not asked again.
    HoldHeight(outer.y);
    if (StandingHeight() == outer.y)
        m_askedHeight = -1;
    else if (m_askedHeight != outer.y)
    {
        m_askedHeight = outer.y;
        m_shownFrame.SetOuterSize(outer);
    }
}

// GTK reports no minimum window size (-1). What the formula takes it for on
// this caption-less window is then measured: the width beside the value
// column.
int DetailDlg::MinWindowWidth() const
{
    const int metric = wxSystemSettings::GetMetric(wxSYS_WINDOWMIN_X, this);
    if (metric >= 0)
        return metric;
    return m_shownFrame.Insets().Width() + 2 * Margin + m_grid->GetSize().x - m_grid->GetClientSize().x +
           m_grid->GetRowLabelSize();
}

void DetailDlg::ApplySwitches()
{
    if (m_autoRowSize)
        m_grid->AutoSizeRows(true);
    const wxSize size = ComputeSize();
    if (!m_autoResize)
    {
        HoldHeight(-1);
        return;
    }
    // Asked for whatever stands: the rows changed.
    m_askedHeight = -1;
    FollowRows(size);
}

void DetailDlg::SetAutoRowSize(bool on)
{
    m_autoRowSize = on;
    ApplySwitches();
}

void DetailDlg::SetAutoResize(bool on)
{
    m_autoResize = on;
    ApplySwitches();
}

void DetailDlg::SetupFields()
{
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    m_grid->AppendRows(1);
    m_grid->SetColLabelSize(0);
    m_grid->SetRowLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    const int fields = FieldCount();
    for (int i = 0; i < fields; ++i)
    {
        if (m_grid->GetNumberRows() <= i)
            m_grid->AppendRows(1);
        m_grid->SetRowLabelValue(i, ShownText::Name(FieldText(0, i)));
    }
    // After the names: -1 sizes the label column to the widest of them.
    m_grid->SetRowLabelSize(wxGetApp().Settings->FieldLabelWidth);
    SetAutoRowSize(m_autoRowSize);
    Update();
}

void DetailDlg::SetRecord(int rec)
{
    m_currentRecord = rec;
    const int fields = FieldCount();
    for (int i = 0; i < fields; ++i)
    {
        if (m_grid->GetNumberRows() <= i)
            m_grid->AppendRows(1);
        m_grid->SetCellValue(i, 0, ShownText::Cut(FieldText(rec, i)));
    }
    SetAutoRowSize(m_autoRowSize);
    Update();
}

void DetailDlg::OpenPage(int rec)
{
    if (m_currentRecord == -1)
        return;
    const InitialFile& settings = *wxGetApp().Settings;
    PageOpener::Request request;
    request.root = settings.PdfFileRootDir;
    request.year = FieldText(rec, 0);
    request.month = FieldText(rec, 1);
    request.page = FieldText(rec, RecordStore::PageField);
    request.pageNumber = RecordManager::StrToNumber(request.page);
    request.viewer = settings.PageViewer;
    request.viewerParam = settings.PageViewerParam;
    const PageOpener::Outcome outcome = PageOpener::Decide(request);
    if (outcome.kind == PageOpener::Outcome::Message)
        wxGetApp().GetPrompter()->ShowMessage(outcome.message, outcome.caption);
    else if (outcome.kind == PageOpener::Outcome::Start && !wxGetApp().GetDesktop()->StartProgram(outcome.argv))
    {
        const PageOpener::Outcome failed = PageOpener::StartFailed(settings.PageViewer);
        wxGetApp().GetPrompter()->ShowMessage(failed.message, failed.caption);
    }
}

// The shared popup menu is the main window's; every right click of this
// window comes here, so that offering it later is one call.
void DetailDlg::OpenPopupMenu()
{
    if (VorliskDialog* main = wxGetApp().MainWindow)
        main->ShowPopupMenu(this);
}

void DetailDlg::Drag(wxWindow* capturer)
{
    DetailDlg* moved = wxGetApp().Detail ? wxGetApp().Detail : this;
    WindowDragger::Run(moved, capturer, {moved, wxGetApp().MainWindow, wxGetApp().Search});
}

void DetailDlg::OnGridCellLeftClick(wxGridEvent& event)
{
    if (event.GetRow() >= 0)
    {
        m_grid->SetGridCursor(event.GetRow(), 0);
        m_grid->EnableCellEditControl(true);
    }
    m_grid->ClearSelection();
}

void DetailDlg::OnGridRightClick(wxGridEvent&)
{
    OpenPopupMenu();
}

void DetailDlg::OnRightDown(wxMouseEvent&)
{
    OpenPopupMenu();
}

void DetailDlg::OnGridLabelLeftClick(wxGridEvent&)
{
    Drag(this);
}

void DetailDlg::OnDragStart(wxMouseEvent& event)
{
    Drag(event.GetEventObject() == m_title ? static_cast<wxWindow*>(m_title) : this);
}

void DetailDlg::OnToggleAutoRowSize(wxGridEvent&)
{
    SetAutoRowSize(!GetAutoRowSize());
}

void DetailDlg::OnGridSelectCell(wxGridEvent& event)
{
    event.Skip();
}

void DetailDlg::OnGridRowSize(wxGridSizeEvent&)
{
}

void DetailDlg::OnEditorHidden(wxGridEvent& event)
{
    event.Skip();
    // GTK moves every child of a scrolled grid, hidden ones too, and complains
    // of each hidden one: the put-away editor goes once the grid is done with
    // it, and the next edit makes it anew.
    const int row = event.GetRow(), col = event.GetCol();
    CallAfter([this, row, col] {
        if (m_grid->IsCellEditControlShown() || row < 0 || row >= m_grid->GetNumberRows() || col < 0 ||
            col >= m_grid->GetNumberCols())
            return;
        wxGridCellEditor* editor = m_grid->GetCellEditor(row, col);
        if (editor->IsCreated() && !editor->GetWindow()->IsShown())
            editor->Destroy();
        editor->DecRef();
    });
}

void DetailDlg::OnMouseEnter(wxMouseEvent&)
{
    // A window shown under a pointer that stays still came to the mouse, not
    // the mouse to it: the focus stays where it was.
    if (m_focusKeeper && !PointerMovedSinceShow())
        return;
    StopKeeping();
    NativeWindow::GiveFocus(m_grid);
}

void DetailDlg::OnCloseButton(wxCommandEvent&)
{
    Show(false);
}
