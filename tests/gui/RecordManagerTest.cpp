/*
 * Tests the record list window against small CSV databases written to a temporary folder and
 * against a full-size database kept beside the test executable. Each test gets a fresh shown frame
 * that holds a RecordManager. A load, search, back, show-all or level jump runs as a background
 * job, and WaitIdle pumps the event loop until that job has ended. The tests then read back
 * counts, levels, grid rows and selections. The last three tests destroy the frame while a job is
 * still running and build a new frame and manager for the next round.
 */
#include "app/Gui.h"
#include "recordlist/RecordManager.h"
#include "GuiTestUtil.h"
#include "../core/SearchConditions.h"
#include "../core/TestUtil.h"
#include "records/InitialFile.h"
#include "search/FindStrings.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <gtest/gtest.h>

namespace
{
// A database of count records: fields 発行年, 月号, タイトル (tN), d, 種類, 開始ページ, 著者.
wxString Database(int count)
{
    // The header names 7 fields, so a loaded database reports a field count of 7, and CRLF line
    // ends follow every line.
    wxString text = wxS("発行年,月号,タイトル,d,種類,開始ページ,著者\r\n");
    // Each record i is written as 2005, 1 + i / 10, ti, an empty d, 記事, 10 + i and 著者(i % 3). For
    // i = 25 that gives 2005,3,t25,,記事,35,著者1.
    for (int i = 1; i <= count; ++i)
        text += wxString::Format(wxS("2005,%d,t%d,,記事,%d,著者%d\r\n"), 1 + i / 10, i, 10 + i, i % 3);
    return text;
}

class RecordManagerTest : public ::testing::Test
{
protected:
    // Settings are reset before the frame is built, so values changed by an earlier test, such as
    // column widths, are not carried into the new RecordManager.
    void SetUp() override
    {
        ResetSettings();
        frame = new wxFrame(nullptr, wxID_ANY, "records", wxDefaultPosition, wxSize(800, 400));
        manager = new RecordManager(frame, wxID_ANY);
        // Under a window manager the frame is laid out only once it is
        // framed; a list of no height has no rows in view.
        ShowAndWait(frame);
        // The wait's result is not checked; after 3000 ms the test goes on whatever the list's
        // height is.
        PumpUntil([&] { return manager->GetClientSize().y > 1; }, 3000);
    }

    // Clears Exiting because the closing tests set it, and the next test's SetUp expects it false.
    void TearDown() override
    {
        frame->Destroy();
        // Pumping lets the frame's deferred destruction happen before the next test's SetUp.
        PumpEvents();
        wxGetApp().Exiting = false;
    }

    // Loads a database of count records and waits for the job's end.
    void Load(int count)
    {
        dir.WriteText("db.csv", Database(count));
        ASSERT_TRUE(manager->LoadFile(dir / "db.csv"));
        WaitIdle();
    }

    // PumpUntil waits for the job to end; the following PumpEvents handles the events that the
    // job's end has queued.
    void WaitIdle()
    {
        ASSERT_TRUE(PumpUntil([&] { return !manager->IsBusy(); }));
        PumpEvents();
    }

    wxGrid* Grid() { return manager->GetGrid(); }

    // Its prompter collects every message the program would show, so a test can check that nothing
    // was shown.
    RecordingSeams seams;
    TempDir dir;
    wxFrame* frame = nullptr;
    RecordManager* manager = nullptr;
};
} // namespace

TEST_F(RecordManagerTest, LoadFillsTheListAndSelectsTheLastRecord)
{
    // These figures are the grid's state before any load in this test.
    EXPECT_EQ(Grid()->GetNumberRows(), 60);
    EXPECT_EQ(Grid()->GetNumberCols(), 6);
    // Set before LoadFile, so the load's column setup picks up the stored width of 90 for the
    // first column.
    wxGetApp().Settings->RecordListWidth[0] = 90;
    dir.WriteText("db.csv", Database(30));
    ASSERT_TRUE(manager->LoadFile(dir / "db.csv"));
    EXPECT_TRUE(manager->IsBusy()) << "busy from the moment the load is accepted";
    WaitIdle();

    // 30 records with 7 fields, and every record counts as a hit after a plain load.
    EXPECT_EQ(manager->GetRecordCount(), 30);
    EXPECT_EQ(manager->GetFieldCount(), 7);
    EXPECT_EQ(manager->GetHitCount(), 30);
    ASSERT_EQ(Grid()->GetNumberRows(), 30);
    ASSERT_EQ(Grid()->GetNumberCols(), 7);
    EXPECT_EQ(Grid()->GetColLabelValue(2), wxS("タイトル"));
    EXPECT_EQ(Grid()->GetColSize(0), 90);
    EXPECT_EQ(Grid()->GetRowLabelSize(), 56);
    // Grid rows are 0-based while records are 1-based, so row 29 holds record 30 (t30), and row
    // 0's author is 著者(1 % 3) = 著者1.
    EXPECT_EQ(Grid()->GetCellValue(29, 2), "t30");
    EXPECT_EQ(Grid()->GetCellValue(0, 6), wxS("著者1"));
    EXPECT_EQ(manager->GetSelectedRow(), 29);
    EXPECT_EQ(Grid()->GetGridCursorRow(), 29);
    EXPECT_TRUE(Grid()->IsVisible(29, 0)) << "the last record is scrolled into view";
    // The page field is read from the store through GetField with a 1-based record number.
    EXPECT_EQ(manager->GetField(29, RecordStore::PageField), "13") << "the page field is computed";
}

TEST_F(RecordManagerTest, MissingFileEmptiesTheListQuietly)
{
    // A file that does not exist is refused at once: no job starts, the grid is emptied, and no
    // message reaches the prompter.
    EXPECT_FALSE(manager->LoadFile(dir / "none.csv"));
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_EQ(Grid()->GetNumberRows(), 0);
    EXPECT_EQ(Grid()->GetNumberCols(), 0);
    EXPECT_EQ(manager->GetFieldCount(), 0);
    EXPECT_TRUE(seams.prompter->messages.empty());
}

TEST_F(RecordManagerTest, LevelMovesRedisplayWithRememberedRows)
{
    Load(30);
    manager->SetReady();
    {
        // The caller's conditions may be gone before the search runs.
        FindStrings conditions = Includes("t1");
        // The conditions object is destroyed when this block ends, before the search job has run,
        // so Search must keep its own copy of the conditions.
        ASSERT_TRUE(manager->Search(conditions, false));
    }
    WaitIdle();
    EXPECT_EQ(manager->GetLevel(), 1);
    // Includes("t1") matches t1 and t10 to t19, so row 1 is t10, and the selection goes to the
    // last hit, row 10 (t19).
    ASSERT_EQ(Grid()->GetNumberRows(), 11); // t1, t10 .. t19
    EXPECT_EQ(Grid()->GetCellValue(1, 2), "t10");
    EXPECT_EQ(manager->GetSelectedRow(), 10);

    Grid()->SetGridCursor(3, 0); // the user selects row 3 at level 1
    EXPECT_EQ(manager->GetSelectedRow(), 3);

    ASSERT_TRUE(manager->Back());
    WaitIdle();
    EXPECT_EQ(manager->GetLevel(), 0);
    EXPECT_EQ(Grid()->GetNumberRows(), 30);
    EXPECT_EQ(manager->GetSelectedRow(), 29) << "level 0 remembers the load's selection";

    ASSERT_TRUE(manager->GoToLevel(1));
    WaitIdle();
    EXPECT_EQ(Grid()->GetNumberRows(), 11);
    // Each level keeps its own remembered row, so returning to level 1 restores row 3, which holds
    // t12.
    EXPECT_EQ(manager->GetSelectedRow(), 3);
    EXPECT_EQ(Grid()->GetCellValue(3, 2), "t12");

    ASSERT_TRUE(manager->ShowAll());
    WaitIdle();
    EXPECT_EQ(manager->GetLevel(), 0);
    EXPECT_EQ(Grid()->GetNumberRows(), 30);
    EXPECT_EQ(manager->GetSelectedRow(), 29);
    // ShowAll returns to level 0 without dropping level 1, so the deepest level is still 1.
    EXPECT_EQ(manager->GetMaxLevel(), 1);
}

TEST_F(RecordManagerTest, SearchWithoutHitsEmptiesTheList)
{
    Load(30);
    FindStrings conditions = Includes("nothing");
    ASSERT_TRUE(manager->Search(conditions, false));
    WaitIdle();
    EXPECT_EQ(Grid()->GetNumberRows(), 0);
    EXPECT_EQ(manager->GetHitCount(), 0);
    // When there are no hits the store remembers no row, and the selection is -1.
    EXPECT_EQ(manager->GetStore().GetRememberedRow(), -1);
    EXPECT_EQ(manager->GetSelectedRow(), -1);
    ASSERT_TRUE(manager->Back());
    WaitIdle();
    EXPECT_EQ(Grid()->GetNumberRows(), 30);
}

// Back is accepted at once, but its redisplay must wait for the GUI thread, so the manager stays
// busy until events are pumped. During that time each of the four requests is refused and leaves
// the level state as it was.
TEST_F(RecordManagerTest, RequestsAreRefusedWhileAJobRuns)
{
    Load(30);
    FindStrings conditions = Includes("t1");
    ASSERT_TRUE(manager->Search(conditions, false));
    WaitIdle();
    ASSERT_TRUE(manager->Back());
    // The redisplay waits for the GUI thread, which has not run yet: still busy.
    ASSERT_TRUE(manager->IsBusy());
    EXPECT_FALSE(manager->Search(conditions, false));
    EXPECT_FALSE(manager->ShowAll());
    EXPECT_FALSE(manager->GoToLevel(1));
    EXPECT_FALSE(manager->Back());
    EXPECT_EQ(manager->GetLevel(), 0);
    EXPECT_EQ(manager->GetMaxLevel(), 1);
    WaitIdle();
    EXPECT_EQ(Grid()->GetNumberRows(), 30);
    EXPECT_TRUE(manager->GoToLevel(1));
    WaitIdle();
    EXPECT_EQ(Grid()->GetNumberRows(), 11);
}

namespace
{
// The full-size database is looked up at ../full/database.csv, relative to the folder that holds
// the test executable.
wxString FullDatabase()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return exe.GetPath() + "/../full/database.csv";
}
} // namespace

TEST_F(RecordManagerTest, FullSizeDatabaseLoadsInOneBatch)
{
    ASSERT_TRUE(wxFileName::FileExists(FullDatabase()));
    ASSERT_TRUE(manager->LoadFile(FullDatabase()));
    WaitIdle();
    EXPECT_EQ(manager->GetRecordCount(), RecordStore::MaxRecords);
    EXPECT_EQ(Grid()->GetNumberRows(), RecordStore::MaxRecords);
    // A batch count of 0 means the grid has left every BeginBatch of the load by the time the job
    // ends.
    EXPECT_EQ(Grid()->GetBatchCount(), 0);
    EXPECT_EQ(manager->GetSelectedRow(), RecordStore::MaxRecords - 1);
    // Grid row MaxRecords - 1 shows record MaxRecords, the last one.
    EXPECT_EQ(Grid()->GetCellValue(RecordStore::MaxRecords - 1, 0), manager->GetField(RecordStore::MaxRecords, 0));
}

TEST_F(RecordManagerTest, ClosingDuringAFullSizeLoadEndsTheWorker)
{
    // The first round raises Exiting before the frame is destroyed, as the close confirmation
    // does. The second round destroys the frame without it.
    for (bool exiting : {true, false})
    {
        ASSERT_TRUE(manager->LoadFile(FullDatabase()));
        // Let the load run into its second pass.
        ASSERT_TRUE(PumpUntil([&] { return Grid()->GetNumberRows() > 100; }));
        if (exiting)
            wxGetApp().Exiting = true; // the close confirmation's order: the flag, then the windows
        frame->Destroy();              // the store waits for the worker's end
        PumpEvents();
        wxGetApp().Exiting = false;
        // A new frame and manager are built so that the next round and TearDown have a frame to
        // use.
        frame = new wxFrame(nullptr, wxID_ANY, "records");
        manager = new RecordManager(frame, wxID_ANY);
    }
}

TEST_F(RecordManagerTest, ClosingDuringASearchOrARedisplayEndsTheWorker)
{
    for (bool search : {true, false})
    {
        Load(5000);
        // Every title starts with t, so all 5000 records match, and the list is handed over in
        // steps that the test can catch part-way.
        FindStrings conditions = Includes("t");
        ASSERT_TRUE(manager->Search(conditions, false));
        // In the second round the search is allowed to finish, and Back's redisplay is the job
        // that is running when the close comes.
        if (!search)
        {
            WaitIdle();
            ASSERT_TRUE(manager->Back());
        }
        // Let the job begin handing its steps over, then close.
        PumpUntil([&] { return Grid()->GetNumberRows() > 0 && Grid()->GetNumberRows() < 5000; }, 2000);
        wxGetApp().Exiting = true;
        frame->Destroy();
        PumpEvents();
        wxGetApp().Exiting = false;
        // The rebuilt frame is not shown; only the next round and TearDown use it.
        frame = new wxFrame(nullptr, wxID_ANY, "records");
        manager = new RecordManager(frame, wxID_ANY);
    }
}
