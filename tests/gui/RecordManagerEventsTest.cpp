#include "app/Gui.h"
#include "records/RecordManager.h"
#include "GuiTestUtil.h"
#include "../core/TestUtil.h"
#include "records/InitialFile.h"

#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace
{
class RecordListEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VorliskApp& app = wxGetApp();
        if (!app.Settings)
            app.Settings = new InitialFile;
        *app.Settings = InitialFile();
        frame = new wxFrame(nullptr, wxID_ANY, "records", wxPoint(50, 50), wxSize(800, 400));
        manager = new RecordManager(frame, wxID_ANY);
        frame->Show();
        wxString text = "a,b,c\n";
        for (int i = 1; i <= 40; ++i)
            text += wxString::Format("r%d,x,y\n", i);
        dir.WriteText("db.csv", text);
        manager->LoadFile(dir / "db.csv");
        PumpUntil([&] { return !manager->IsBusy(); });
        PumpEvents();
    }

    void TearDown() override
    {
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

    wxGrid* Grid() { return manager->GetGrid(); }
    const RecordStore& Store() { return manager->GetStore(); }

    RecordingSeams seams;
    TempDir dir;
    wxFrame* frame = nullptr;
    RecordManager* manager = nullptr;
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
    // A click clears only the force-show flag before it selects.
    Send(wxEVT_GRID_CELL_LEFT_CLICK, 4);
    EXPECT_EQ(manager->GetSelectedRow(), 4);
    EXPECT_FALSE(Store().IsForceShow() || Store().IsForceOpen()) << "cleared by the accepted selection";
}

TEST_F(RecordListEvents, WheelJumpsToTheEndsOfTheColumn)
{
    manager->SetReady();
    Send(wxEVT_GRID_CELL_LEFT_CLICK, 0);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    manager->GetEventHandler()->ProcessEvent(wheel);
    PumpEvents();
    EXPECT_EQ(manager->GetSelectedRow(), 39);
    wheel.m_wheelRotation = -120;
    manager->GetEventHandler()->ProcessEvent(wheel);
    PumpEvents();
    EXPECT_EQ(manager->GetSelectedRow(), 0);
}

TEST_F(RecordListEvents, ReturnWithTheDetailWindowHiddenReselectsTheRow)
{
    manager->SetReady();
    Send(wxEVT_GRID_CELL_LEFT_CLICK, 12);
    Grid()->SetFocus();
    PumpEvents();
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    PumpUntil([&] { return false; }, 200);
    EXPECT_EQ(manager->GetSelectedRow(), 12) << "the row stays";
    EXPECT_EQ(Grid()->GetGridCursorRow(), 12);
}
