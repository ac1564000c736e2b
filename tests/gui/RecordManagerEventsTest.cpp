#include "app/Gui.h"
#include "recordlist/RecordManager.h"
#include "recordlist/SelectionRenderer.h"
#include "GuiTestUtil.h"
#include "MainWindowFixture.h"
#include "../core/SearchConditions.h"
#include "../core/TestUtil.h"
#include "app/NativeWindow.h"
#include "mainwin/DetailDlg.h"
#include "records/InitialFile.h"
#include "search/FindStrings.h"

#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace
{
class RecordListEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettings();
        frame = new wxFrame(nullptr, wxID_ANY, "records", wxPoint(50, 50), wxSize(800, 400));
        manager = new RecordManager(frame, wxID_ANY);
        detail = new DetailDlg(frame);
        detail->SetRecordStore(&manager->GetStore());
        wxGetApp().Detail = detail;
        frame->Show();
        // Records of 2005 whose PDF files are missing: opening a page shows a message.
        wxString text = wxS("発行年,月号,c,d,種類,開始ページ,g\n");
        for (int i = 1; i <= 40; ++i)
            text += wxString::Format(wxS("2005,3,r%d,,記事,%d,x\n"), i, i + 10);
        dir.WriteText("db.csv", text);
        manager->LoadFile(dir / "db.csv");
        PumpUntil([&] { return !manager->IsBusy(); });
        PumpEvents();
    }

    void TearDown() override
    {
        wxGetApp().Detail = nullptr;
        frame->Destroy();
        PumpEvents();
    }

    // Sends a grid event as the grid reports it to its parent.
    void Send(wxEventType type, int row, int col = 0)
    {
        wxGridEvent event(Grid()->GetId(), type, Grid(), row, col);
        Grid()->GetEventHandler()->ProcessEvent(event);
        PumpEvents();
    }

    // Presses a key in the list, where the grid's own key handling begins.
    void Press(int key)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetEventObject(Grid()->GetGridWindow());
        Grid()->GetGridWindow()->GetEventHandler()->ProcessEvent(event);
        PumpEvents();
    }

    // Every attempt to open a page ends in the viewer or in a message.
    size_t PagesOpened() { return seams.desktop->started.size() + seams.prompter->messages.size(); }

    // Runs a search that no record matches to its end; false when it was refused.
    bool SearchForNothing()
    {
        FindStrings none = Includes("nothing");
        const bool accepted = manager->Search(none, false);
        PumpUntil([&] { return !manager->IsBusy(); });
        return accepted;
    }

    wxGrid* Grid() { return manager->GetGrid(); }
    const RecordStore& Store() { return manager->GetStore(); }

    RecordingSeams seams;
    TempDir dir;
    wxFrame* frame = nullptr;
    RecordManager* manager = nullptr;
    DetailDlg* detail = nullptr;
};
} // namespace

TEST_F(RecordListEvents, NothingReactsBeforeTheListIsReady)
{
    ASSERT_EQ(manager->GetSelectedRow(), 39);
    Send(wxEVT_GRID_CELL_LEFT_CLICK, 5);
    Send(wxEVT_GRID_CELL_LEFT_DCLICK, 6);
    EXPECT_EQ(manager->GetSelectedRow(), 39);
    EXPECT_EQ(Grid()->GetGridCursorRow(), 39);
    EXPECT_FALSE(Store().IsForceShow() || Store().IsForceOpen());
    Grid()->SetGridCursor(7, 0); // a selection only moves the cursor
    EXPECT_EQ(manager->GetSelectedRow(), 39);
    EXPECT_EQ(Store().GetRememberedRow(), 39);
}

TEST_F(RecordListEvents, ClicksSelectRowsAndLabelsOfColumnsDoNothing)
{
    manager->SetReady();
    Send(wxEVT_GRID_CELL_LEFT_CLICK, 5, 2);
    EXPECT_EQ(manager->GetSelectedRow(), 5);
    EXPECT_EQ(Grid()->GetGridCursorCol(), 0) << "the cursor goes to the row's first cell";
    EXPECT_EQ(Store().GetRememberedRow(), 5);

    Send(wxEVT_GRID_LABEL_LEFT_CLICK, 9, -1); // a row label
    EXPECT_EQ(manager->GetSelectedRow(), 9);
    Send(wxEVT_GRID_LABEL_LEFT_CLICK, -1, 1); // a column label
    EXPECT_EQ(manager->GetSelectedRow(), 9);
    EXPECT_EQ(Grid()->GetSelectedCols().size(), 0u);
}

TEST_F(RecordListEvents, ForceFlagsWaitForTheNextAcceptedSelection)
{
    manager->SetReady();
    manager->GetStore().SetBusy(true);
    Send(wxEVT_GRID_CELL_LEFT_DCLICK, 3);
    EXPECT_TRUE(Store().IsForceShow() && Store().IsForceOpen()) << "a busy list keeps them";
    EXPECT_EQ(manager->GetSelectedRow(), 39);
    manager->GetStore().SetBusy(false);
    // A click clears only the force-show flag before it selects: the page
    // opens, the window stays hidden.
    Send(wxEVT_GRID_CELL_LEFT_CLICK, 4);
    EXPECT_EQ(manager->GetSelectedRow(), 4);
    EXPECT_EQ(PagesOpened(), 1u);
    EXPECT_FALSE(detail->IsShown());
    EXPECT_FALSE(Store().IsForceShow() || Store().IsForceOpen()) << "cleared by the accepted selection";
}

// A real wheel through the X server: buttons 4 (forward) and 5 (back) over
// the cells, where the toolkit delivers them.
TEST_F(RecordListEvents, WheelJumpsToTheEndsOfTheColumn)
{
    manager->SetReady();
    Send(wxEVT_GRID_CELL_LEFT_CLICK, 0);
    wxWindow* cells = Grid()->GetGridWindow();
    ASSERT_TRUE(PumpUntil([&] { return cells->IsShownOnScreen(); }));
    wxUIActionSimulator().MouseMove(cells->ClientToScreen(wxPoint(40, 40)));
    PumpEvents();
    const auto turn = [&](int button) {
        ASSERT_EQ(wxExecute(wxString::Format("xdotool click %d", button), wxEXEC_SYNC | wxEXEC_NODISABLE), 0);
    };
    turn(4);
    EXPECT_TRUE(PumpUntil([&] { return manager->GetSelectedRow() == 39; }, 3000)) << manager->GetSelectedRow();
    EXPECT_EQ(detail->GetCurrentRecord(), 40) << "the detail window follows";
    turn(5);
    EXPECT_TRUE(PumpUntil([&] { return manager->GetSelectedRow() == 0; }, 3000)) << manager->GetSelectedRow();
    EXPECT_EQ(detail->GetCurrentRecord(), 1);
}

TEST_F(RecordListEvents, JobsLoadTheDetailWindowWithoutShowingIt)
{
    EXPECT_EQ(detail->GetCurrentRecord(), 40) << "the load's final selection";
    EXPECT_FALSE(detail->IsShown());
    EXPECT_EQ(PagesOpened(), 0u);
    manager->SetReady();
    ASSERT_TRUE(SearchForNothing());
    EXPECT_EQ(detail->GetCurrentRecord(), 40) << "a search without hits keeps the record";
}

TEST_F(RecordListEvents, ClicksFollowTheSwitchesAndDoubleClicksForceShowAndOpen)
{
    manager->SetReady();
    ShowAndWait(detail); // as from the popup menu
    Send(wxEVT_GRID_CELL_LEFT_CLICK, 5);
    EXPECT_EQ(detail->GetCurrentRecord(), 6);
    EXPECT_FALSE(detail->IsShown()) << "both switches off: a click hides the window";
    EXPECT_EQ(PagesOpened(), 0u);

    Send(wxEVT_GRID_CELL_LEFT_CLICK, 6);
    Send(wxEVT_GRID_CELL_LEFT_DCLICK, 6);
    EXPECT_TRUE(detail->IsShown());
    EXPECT_EQ(PagesOpened(), 1u);
    EXPECT_EQ(detail->GetCurrentRecord(), 7);
}

TEST_F(RecordListEvents, ReturnShowsTheRowOrMovesToTheNext)
{
    manager->SetReady();
    Send(wxEVT_GRID_CELL_LEFT_CLICK, 12);
    ASSERT_FALSE(detail->IsShown());
    Press(WXK_RETURN);
    EXPECT_EQ(manager->GetSelectedRow(), 12) << "hidden window: the same row";
    EXPECT_TRUE(detail->IsShown());
    EXPECT_EQ(PagesOpened(), 1u);

    Press(WXK_RETURN);
    EXPECT_EQ(manager->GetSelectedRow(), 13) << "shown window: the next row";
    EXPECT_EQ(detail->GetCurrentRecord(), 14);
    EXPECT_TRUE(detail->IsShown());
    EXPECT_EQ(PagesOpened(), 2u);

    Send(wxEVT_GRID_CELL_LEFT_CLICK, 39);
    detail->Show();
    PumpEvents();
    Press(WXK_RETURN);
    EXPECT_EQ(manager->GetSelectedRow(), 39) << "nothing on the last row";
    EXPECT_EQ(PagesOpened(), 2u);
    EXPECT_FALSE(Store().IsForceShow() || Store().IsForceOpen());

    Press(WXK_UP); // other keys go to the grid
    EXPECT_EQ(manager->GetSelectedRow(), 38);
}

TEST_F(RecordListEvents, ReturnWithoutASelectedRowDoesNothing)
{
    manager->SetReady();
    ASSERT_TRUE(SearchForNothing());
    detail->Show();
    PumpEvents();
    Press(WXK_RETURN);
    EXPECT_FALSE(Store().IsForceShow() || Store().IsForceOpen());
    EXPECT_EQ(PagesOpened(), 0u);
}

namespace
{
class RecordListSwitches : public MainWindowFixture
{
protected:
    void Click(int row)
    {
        wxGrid* grid = Records()->GetGrid();
        wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, 1);
        grid->GetEventHandler()->ProcessEvent(event);
        PumpEvents();
    }

    void Switch(const char* name, bool on)
    {
        wxCheckBox* box = dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByName(name, dialog));
        ASSERT_NE(box, nullptr) << name;
        box->SetValue(on);
    }

    size_t PagesOpened() { return seams.desktop->started.size() + seams.prompter->messages.size(); }
};
} // namespace

TEST_F(RecordListSwitches, ClicksShowTheWindowAndOpenThePageAsTheCheckBoxesSay)
{
    wxString text = wxS("発行年,月号,c,d,種類,開始ページ,g\n");
    for (int i = 1; i <= 10; ++i)
        text += wxString::Format(wxS("2005,3,r%d,,記事,%d,x\n"), i, i + 10);
    WriteDatabase(text);
    wxGetApp().Settings->DetailAutoShow = true;
    wxGetApp().Settings->PageAutoShow = true;
    Start();
    DetailDlg* detail = wxGetApp().Detail;
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(Records()->IsReady());
    ASSERT_FALSE(detail->IsShown()) << "the load's selection shows nothing";
    ASSERT_EQ(PagesOpened(), 0u);

    Click(2);
    EXPECT_TRUE(detail->IsShown());
    // A window manager shows it in its own time.
    EXPECT_TRUE(PumpUntil([&] { return NativeWindow::IsOnScreen(detail); }, 3000));
    EXPECT_EQ(detail->GetCurrentRecord(), 3);
    EXPECT_EQ(PagesOpened(), 1u);
    Click(2);
    EXPECT_EQ(PagesOpened(), 2u) << "the selected row again opens its page again";

    Switch("ID_OPENENABLE", false);
    Click(4);
    EXPECT_TRUE(detail->IsShown());
    EXPECT_EQ(detail->GetCurrentRecord(), 5);
    EXPECT_EQ(PagesOpened(), 2u);

    Switch("ID_DETAILENABLE", false);
    Click(5);
    EXPECT_FALSE(detail->IsShown());
    EXPECT_EQ(detail->GetCurrentRecord(), 6);
    EXPECT_EQ(PagesOpened(), 2u);
}

// The detail window's first show leaves the keys with the list, whether the
// window manager maps it without the focus or gives it the focus all the
// same; the focus follows the mouse into the detail window and back.
TEST_F(RecordListSwitches, TheDetailWindowsFirstShowLeavesTheKeysToTheList)
{
    WriteDatabase(10);
    wxGetApp().Settings->DetailAutoShow = true;
    seams.desktop->displaySize = wxGetDisplaySize();
    Start();
    wxGrid* list = Records()->GetGrid();
    DetailDlg* detail = wxGetApp().Detail;
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return NativeWindow::IsOnScreen(dialog); }, 5000));
    if (wxGetenv("VORLISK_WM"))
    {
        dialog->Raise();
        ASSERT_TRUE(PumpUntil([&] { return dialog->IsActive(); }, 5000)) << "the main window never got the focus";
    }
    wxUIActionSimulator input;
    const auto pointAt = [&](wxWindow* window, const wxPoint& at) {
        input.MouseMove(window->ClientToScreen(at));
        PumpUntil([] { return false; }, 100);
    };
    const auto cellCentre = [&](int row) {
        const wxRect cell = list->CellToRect(row, 1);
        return list->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2);
    };
    pointAt(list->GetGridWindow(), cellCentre(2));
    input.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return Records()->GetSelectedRow() == 2; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return NativeWindow::IsOnScreen(detail); }, 5000));
    ShowAndWait(detail);
    // A manager that focuses a new window does it as it maps it.
    PumpUntil([] { return false; }, 1000);
    const auto press = [&](int key) {
        input.Char(key);
        PumpUntil([] { return false; }, 100);
    };
    for (int row : {3, 4})
    {
        press(WXK_DOWN);
        EXPECT_TRUE(PumpUntil([&] { return Records()->GetSelectedRow() == row; }, 5000))
            << "Down moved the list to " << Records()->GetSelectedRow() << ", not " << row;
    }
    EXPECT_EQ(detail->GetCurrentRecord(), 5);
    EXPECT_TRUE(detail->IsShown());

    // Into the detail window over its margin: its grid takes the keys.
    wxGrid* fields = detail->GetGrid();
    pointAt(detail, wxPoint(1, fields->GetPosition().y + 20));
    EXPECT_TRUE(PumpUntil([&] { return fields->HasFocus() || fields->IsDescendant(wxWindow::FindFocus()); }, 5000));
    const int fieldRow = fields->GetGridCursorRow();
    press(WXK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return fields->GetGridCursorRow() == fieldRow + 1; }, 5000))
        << "the field list's cursor stayed at " << fields->GetGridCursorRow();
    EXPECT_EQ(Records()->GetSelectedRow(), 4);

    // Back over the list's margin: the list takes them again.
    pointAt(Records(), wxPoint(2, Records()->GetClientSize().y / 2));
    press(WXK_UP);
    EXPECT_TRUE(PumpUntil([&] { return Records()->GetSelectedRow() == 3; }, 5000))
        << "Up moved the list to " << Records()->GetSelectedRow();

    // Shown again right under the pointer that clicked, which stays still:
    // the window came to the mouse, not the mouse to it, so the list keeps
    // the keys.
    const wxPoint clickAt = list->GetGridWindow()->ClientToScreen(cellCentre(6));
    detail->Move(clickAt - wxPoint(20, 20));
    // Where the manager has put it, which is where it comes back.
    ASSERT_TRUE(PumpUntil([&] { return NativeWindow::FrameRect(detail).Contains(clickAt); }, 5000))
        << "the detail window stayed at " << NativeWindow::FrameRect(detail).x << ","
        << NativeWindow::FrameRect(detail).y;
    detail->Show(false);
    ASSERT_TRUE(PumpUntil([&] { return !NativeWindow::IsOnScreen(detail); }, 5000));
    pointAt(list->GetGridWindow(), cellCentre(6));
    input.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return Records()->GetSelectedRow() == 6; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return NativeWindow::IsOnScreen(detail); }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return NativeWindow::FrameRect(detail).Contains(wxGetMousePosition()); }, 5000))
        << "the detail window is not under the pointer";
    PumpUntil([] { return false; }, 1000);
    press(WXK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return Records()->GetSelectedRow() == 7; }, 5000))
        << "Down moved the list to " << Records()->GetSelectedRow() << ", not 7";
}

namespace
{
// The strongest contrast between the cell's background and any pixel of its
// text, as the list paints a selected cell of row 0.
double SelectedCellContrast(wxGrid* grid)
{
    const wxRect rect(0, 0, grid->GetColSize(2), grid->GetRowSize(0));
    wxBitmap bitmap(rect.width, rect.height, 24);
    wxMemoryDC dc(bitmap);
    wxGridCellAttr* attr = grid->GetOrCreateCellAttr(0, 2);
    wxGridCellRenderer* renderer = attr->GetRenderer(grid, 0, 2);
    renderer->Draw(*grid, *attr, dc, rect, 0, 2, true);
    renderer->DecRef();
    attr->DecRef();
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    const wxColour back(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
    double best = 1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            best = std::max(best, SelectionRenderer::Contrast(
                                      back, wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))));
    return best;
}
} // namespace

// The selected row stays readable whether the list has the focus or not.
TEST_F(RecordListEvents, SelectedRowReadsWithAndWithoutTheFocus)
{
    manager->SetReady();
    Send(wxEVT_GRID_CELL_LEFT_CLICK, 0);
    wxTextCtrl* elsewhere = new wxTextCtrl(frame, wxID_ANY);
    for (bool focused : {true, false})
    {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        if (focused)
            Grid()->SetFocus();
        else
            elsewhere->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return Grid()->HasFocus() == focused; }, 3000));
        EXPECT_GE(SelectedCellContrast(Grid()), 3.0);
    }
}
