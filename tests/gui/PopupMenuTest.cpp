/*
 * Tests the main window's popup menu and its close confirmation on a window built over a database
 * in the test's folder. Each test sends mouse, grid, button or menu events straight to a window's
 * handler and reads the result from the recording seams. The prompter keeps every popup with the
 * window it was shown for and each item's enabled and checked state, and it keeps each question
 * and message. The desktop seam records started viewers and sleeps. The closing tests check that
 * the yes/no answer alone decides whether the windows hide, `Exiting` is set and the position file
 * is rewritten.
 */
#include "app/Gui.h"
#include "mainwin/VorliskDialog.h"
#include "MainWindowFixture.h"
#include "mainwin/DetailDlg.h"
#include "records/Cp932.h"
#include "records/InitialFile.h"
#include "recordlist/RecordManager.h"
#include "searchdlg/SearchDlg.h"

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/stdpaths.h>

#include <gtest/gtest.h>

namespace
{
using Popup = RecordingPrompter::Popup;

// Records i = 1..count of March 2005, title t<i>, author 著者<i % 3>; no
// PDF file behind any of them.
wxString PageDatabase(int count)
{
    // Each row gets start page 10 + i and author i % 3, so i = 3 gives "2005,3,t3,,記事,13,著者0".
    wxString text = wxS("発行年,月号,タイトル,d,種類,開始ページ,著者\r\n");
    for (int i = 1; i <= count; ++i)
        text += wxString::Format(wxS("2005,3,t%d,,記事,%d,著者%d\r\n"), i, 10 + i, i % 3);
    return text;
}

class PopupMenuTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Keeps the position file inside the test's folder, so the closing tests can read back
        // what quitting writes there.
        wxGetApp().Settings->PosFile = dir / "Vorlisk.pos";
    }

    wxGrid* Grid() { return Records()->GetGrid(); }

    // Chooses a menu item as the framework reports it: to the menu itself.
    void Choose(long id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        // The menu is both the event object and the handler, as for a real pick, so the test
        // reaches whatever the window bound on its popup menu.
        event.SetEventObject(&dialog->GetPopupMenu());
        dialog->GetPopupMenu().ProcessEvent(event);
        PumpEvents();
    }

    static void Press(wxWindow* target, wxEventType type = wxEVT_RIGHT_DOWN)
    {
        // The event carries no position and defaults to a right press. Whether a menu appears
        // depends only on the target's own bindings.
        wxMouseEvent event(type);
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
    }

    static void SendGrid(wxGrid* grid, wxEventType type, int row, int col)
    {
        // A grid event is built as the grid reports it to its parent, with row and column. A
        // column of -1 stands for a row label.
        wxGridEvent event(grid->GetId(), type, grid, row, col);
        grid->GetEventHandler()->ProcessEvent(event);
    }

    // Opens the menu with a right click on the main window and returns what it showed.
    Popup Open()
    {
        // Exactly one popup must be recorded per right click. The last recorded one is returned
        // for its item states.
        const size_t before = seams.prompter->popups.size();
        Press(dialog);
        EXPECT_EQ(seams.prompter->popups.size(), before + 1);
        return seams.prompter->popups.back();
    }
};
} // namespace

TEST_F(PopupMenuTest, ItemsAreEnabledAndTickedFromTheCurrentState)
{
    WriteDatabase(PageDatabase(30));
    Start();
    VorliskApp& app = wxGetApp();
    struct
    {
        bool searchShown, detailShown, autoRowSize, autoResize;
    } cases[] = {{false, false, false, false}, {true, false, true, false}, {false, true, false, true},
                 {true, true, true, true}};
    for (const auto& c : cases)
    {
        // Prints the four switches as digits, so a failure shows a line such as 1010.
        SCOPED_TRACE(testing::Message() << c.searchShown << c.detailShown << c.autoRowSize << c.autoResize);
        app.Search->Show(c.searchShown);
        app.Detail->Show(c.detailShown);
        // Switched on the window itself, as its own double click does.
        app.Detail->SetAutoRowSize(c.autoRowSize);
        app.Detail->SetAutoResize(c.autoResize);
        PumpEvents();
        Popup p = Open();
        EXPECT_TRUE(p.enabled[VorliskDialog::ID_MENU_OPENPAGE]);
        EXPECT_TRUE(p.enabled[VorliskDialog::ID_MENU_GOTORECORD]);
        EXPECT_EQ(p.enabled[VorliskDialog::ID_MENU_SHOWSEARCH], !c.searchShown);
        EXPECT_EQ(p.enabled[VorliskDialog::ID_MENU_CLOSESEARCH], c.searchShown);
        EXPECT_EQ(p.enabled[VorliskDialog::ID_MENU_SHOWDETAIL], !c.detailShown);
        EXPECT_EQ(p.enabled[VorliskDialog::ID_MENU_CLOSEDETAIL], c.detailShown);
        EXPECT_EQ(p.checked[VorliskDialog::ID_MENU_DETAILAUTOROWSIZE], c.autoRowSize);
        EXPECT_EQ(p.checked[VorliskDialog::ID_MENU_DETAILAUTORESIZE], c.autoResize);
        EXPECT_TRUE(p.enabled[VorliskDialog::ID_MENU_QUIT]);
    }

    // A key that no record contains leaves zero hits. Only go-to-record then turns off; opening a
    // page and quitting stay available.
    QuickSearch(wxS("見つからない"));
    WaitIdle();
    ASSERT_EQ(Records()->GetHitCount(), 0);
    Popup none = Open();
    EXPECT_FALSE(none.enabled[VorliskDialog::ID_MENU_GOTORECORD]) << "a search without hits";
    EXPECT_TRUE(none.enabled[VorliskDialog::ID_MENU_OPENPAGE]);
    EXPECT_TRUE(none.enabled[VorliskDialog::ID_MENU_QUIT]);
}

TEST_F(PopupMenuTest, NothingLoadedDisablesGoToRecordOnly)
{
    // With no file to load, the list still becomes ready. It has no rows to go to, but both
    // windows can still be shown.
    wxGetApp().Settings->DatabaseFilename = dir / "missing.csv";
    Start();
    Popup p = Open();
    EXPECT_FALSE(p.enabled[VorliskDialog::ID_MENU_GOTORECORD]);
    EXPECT_TRUE(p.enabled[VorliskDialog::ID_MENU_SHOWSEARCH]);
    EXPECT_TRUE(p.enabled[VorliskDialog::ID_MENU_SHOWDETAIL]);
    EXPECT_TRUE(p.enabled[VorliskDialog::ID_MENU_OPENPAGE]);
    EXPECT_TRUE(p.enabled[VorliskDialog::ID_MENU_QUIT]);
}

TEST_F(PopupMenuTest, RightClicksOpenTheOneMenuWhereTheWindowsOfferIt)
{
    WriteDatabase(PageDatabase(5));
    Start();
    DetailDlg* detail = wxGetApp().Detail;
    SearchDlg* search = wxGetApp().Search;
    wxWindow* logo = dialog->FindWindow(VorliskDialog::ID_LOGO);
    wxWindow* searchLogo = search->FindWindow(SearchDlg::ID_LOGO);
    struct
    {
        const char* where;
        std::function<void()> press;
        // The expected window is the one the prompter reports the menu opened over. Grid clicks in
        // the list report the record manager rather than the grid.
        wxWindow* expected; // nullptr: no menu
    } cases[] = {
        {"main window", [&] { Press(dialog); }, dialog},
        {"left filler", [&] { Press(dialog->FindWindow(VorliskDialog::ID_PANEL1)); }, dialog},
        {"right filler", [&] { Press(dialog->FindWindow(VorliskDialog::ID_PANEL2)); }, dialog},
        {"logo", [&] { Press(logo); }, logo},
        {"search panel", [&] { Press(dialog->FindWindow(VorliskDialog::ID_SEARCHPANEL)); }, nullptr},
        {"quit button", [&] { Press(dialog->FindWindow(VorliskDialog::ID_QUIT)); }, nullptr},
        {"key box", [&] { Press(dialog->FindWindow(VorliskDialog::ID_SEARCHKEY)); }, nullptr},
        {"left button on the main window", [&] { Press(dialog, wxEVT_LEFT_DOWN); }, nullptr},
        {"list cell", [&] { SendGrid(Grid(), wxEVT_GRID_CELL_RIGHT_CLICK, 2, 1); }, Records()},
        {"list label", [&] { SendGrid(Grid(), wxEVT_GRID_LABEL_RIGHT_CLICK, 2, -1); }, Records()},
        {"detail title", [&] { Press(detail->FindWindow(DetailDlg::ID_DETAILTITLE)); }, detail},
        {"detail grid",
         [&] { SendGrid(detail->GetGrid(), wxEVT_GRID_CELL_RIGHT_CLICK, 0, 0); }, detail},
        {"search dialog", [&] { Press(search); }, search},
        {"search title band", [&] { Press(search->FindWindow(SearchDlg::ID_TITLEFILLER1)); }, search},
        {"search logo", [&] { Press(searchLogo); }, searchLogo},
        {"search button", [&] { Press(search->FindWindow(SearchDlg::ID_SEARCH)); }, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        // Cleared per case, so the empty check and the count of one see only this press.
        seams.prompter->popups.clear();
        c.press();
        if (!c.expected)
        {
            EXPECT_TRUE(seams.prompter->popups.empty());
            continue;
        }
        ASSERT_EQ(seams.prompter->popups.size(), 1u);
        EXPECT_EQ(seams.prompter->popups[0].window, c.expected);
        // With five records loaded, an enabled go-to-record shows the menu's state was refreshed
        // before it was shown.
        EXPECT_TRUE(seams.prompter->popups[0].enabled[VorliskDialog::ID_MENU_GOTORECORD])
            << "prepared before it opened";
    }
}

TEST_F(PopupMenuTest, ItemsActOnTheWindowsAndTheDetailSwitchesDecide)
{
    WriteDatabase(PageDatabase(5));
    Start();
    VorliskApp& app = wxGetApp();
    SearchDlg* search = app.Search;
    DetailDlg* detail = app.Detail;

    Choose(VorliskDialog::ID_MENU_SHOWSEARCH);
    EXPECT_TRUE(search->IsShown());
    Choose(VorliskDialog::ID_MENU_CLOSESEARCH);
    EXPECT_FALSE(search->IsShown());
    // Pointer equality with the window taken at the start shows the hub still holds the same
    // window.
    EXPECT_EQ(app.Search, search) << "hidden, not destroyed";
    Choose(VorliskDialog::ID_MENU_SHOWDETAIL);
    EXPECT_TRUE(detail->IsShown());
    Choose(VorliskDialog::ID_MENU_CLOSEDETAIL);
    EXPECT_FALSE(detail->IsShown());
    EXPECT_EQ(app.Detail, detail);

    struct
    {
        long id;
        // Member pointers let one loop drive both detail switches through their getter and setter.
        bool (DetailDlg::*get)() const;
        void (DetailDlg::*set)(bool);
    } toggles[] = {{VorliskDialog::ID_MENU_DETAILAUTOROWSIZE, &DetailDlg::GetAutoRowSize, &DetailDlg::SetAutoRowSize},
                   {VorliskDialog::ID_MENU_DETAILAUTORESIZE, &DetailDlg::GetAutoResize, &DetailDlg::SetAutoResize}};
    for (const auto& t : toggles)
    {
        (detail->*t.set)(false);
        // Opening refreshes the ticks from the window, which is off, so the next choice turns the
        // switch on.
        Open();
        Choose(t.id);
        EXPECT_TRUE((detail->*t.get)());
        // Switched back on the window: the menu's tick from the last popup is stale.
        (detail->*t.set)(false);
        // Forces a stale tick on the menu while the window is off. The choice still turns it on,
        // so the handler flips the window's state rather than reading the tick.
        dialog->GetPopupMenu().Check(t.id, true);
        Choose(t.id);
        EXPECT_TRUE((detail->*t.get)()) << "the new state comes from the window";
        EXPECT_TRUE(Open().checked[t.id]);
        // A third choice turns it off, and the next popup shows the item unticked.
        Choose(t.id);
        EXPECT_FALSE((detail->*t.get)());
        EXPECT_FALSE(Open().checked[t.id]);
    }

    // The detail window holds the last record after the load but shows no page yet.
    ASSERT_EQ(detail->GetCurrentRecord(), 5);
    // Every page attempt ends either in a started viewer or in a message, so the sum must grow by
    // exactly one.
    const size_t attempts = seams.desktop->started.size() + seams.prompter->messages.size();
    Choose(VorliskDialog::ID_MENU_OPENPAGE);
    EXPECT_EQ(seams.desktop->started.size() + seams.prompter->messages.size(), attempts + 1)
        << "a missing PDF file ends in a message";
}

TEST_F(PopupMenuTest, OpenPageBeforeAnyRecordDoesNothing)
{
    wxGetApp().Settings->DatabaseFilename = dir / "missing.csv";
    Start();
    ASSERT_EQ(wxGetApp().Detail->GetCurrentRecord(), -1);
    // With `menuChoice` set, the recorded popup answers as if that item was picked. With no
    // current record (-1), neither a viewer nor a message follows.
    seams.prompter->menuChoice = VorliskDialog::ID_MENU_OPENPAGE;
    Open();
    EXPECT_TRUE(seams.desktop->started.empty());
    EXPECT_TRUE(seams.prompter->messages.empty());
}

TEST_F(PopupMenuTest, GoToRecordProposesAMoveAndRemembersTheAnswer)
{
    WriteDatabase(PageDatabase(30));
    Start();
    RecordingPrompter& prompter = *seams.prompter;
    DetailDlg* detail = wxGetApp().Detail;

    // The answer is a one-based list position: 20 puts the grid cursor on row 19 and the detail
    // window on record 20.
    prompter.numberAnswer = 20;
    Choose(VorliskDialog::ID_MENU_GOTORECORD);
    ASSERT_EQ(prompter.numberQuestions.size(), 1u);
    EXPECT_EQ(prompter.numberQuestions[0].text,
              wxS("データ・レコードのレコード番号を入力してください。\n"
                  "レコード番号は、一覧表の左側に表示されている番号です。\n"
                  "数値の範囲は、1 ～ 30 です。|レコード番号："));
    EXPECT_EQ(prompter.numberQuestions[0].caption, wxS("任意のデータ･レコード表示"));
    EXPECT_EQ(prompter.lastNumberProposed, 1) << "first use";
    EXPECT_EQ(prompter.lastNumberMin, 1);
    EXPECT_EQ(prompter.lastNumberMax, 30);
    EXPECT_EQ(Grid()->GetGridCursorRow(), 19);
    EXPECT_EQ(Records()->GetSelectedRow(), 19) << "through the list's own selection handling";
    EXPECT_EQ(detail->GetCurrentRecord(), 20);
    EXPECT_TRUE(detail->IsShown()) << "the check box says show";

    detail->Hide();
    // An answer of -1 is a cancel. The proposal still shows the last accepted answer, 20.
    prompter.numberAnswer = -1;
    Choose(VorliskDialog::ID_MENU_GOTORECORD);
    EXPECT_EQ(prompter.lastNumberProposed, 20);
    EXPECT_EQ(Grid()->GetGridCursorRow(), 19) << "cancel changes nothing";
    EXPECT_EQ(detail->GetCurrentRecord(), 20);
    EXPECT_FALSE(detail->IsShown());

    // t1 by author 1: records 1, 10, 13, 16 and 19.
    QuickSearch(wxS("t1,著者1"));
    WaitIdle();
    // The remembered 20 is cut to the hit count, 5. Answer 3 is the third hit in list order: hits
    // 1, 10 and 13 make it record 13 on row 2.
    ASSERT_EQ(Records()->GetHitCount(), 5);
    prompter.numberAnswer = 3;
    Choose(VorliskDialog::ID_MENU_GOTORECORD);
    EXPECT_EQ(prompter.lastNumberProposed, 5) << "no more than the hits";
    EXPECT_EQ(prompter.lastNumberMax, 5);
    EXPECT_TRUE(prompter.numberQuestions.back().text.Contains(wxS("1 ～ 5 です。")));
    EXPECT_EQ(Grid()->GetGridCursorRow(), 2);
    EXPECT_EQ(detail->GetCurrentRecord(), 13) << "positions in the list, not record numbers";

    prompter.numberAnswer = -1;
    Choose(VorliskDialog::ID_MENU_GOTORECORD);
    // After a cancel, the next proposal is the last accepted answer within the search.
    EXPECT_EQ(prompter.lastNumberProposed, 3);
}

namespace
{
using CloseConfirmation = PopupMenuTest;

// Every closing path must ask exactly this question.
const wxString CloseQuestion = wxS("アプリケーションを終了しますが、よろしいですか？");

wxString FullDatabase()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    // Resolved from the executable's folder. The full-size test fails at once if the file is not
    // there.
    return exe.GetPath() + "/../full/database.csv";
}

void ClickQuit(VorliskDialog* dialog)
{
    // The quit button's click is handed to the main window's handler, with no event object set.
    wxCommandEvent click(wxEVT_BUTTON, VorliskDialog::ID_QUIT);
    dialog->GetEventHandler()->ProcessEvent(click);
}

void RemoveIfThere(const wxString& path)
{
    if (wxFileName::FileExists(path))
        wxRemoveFile(path);
}

wxString ReadBytes(const wxString& path)
{
    wxString text;
    // Reads the file back through the Cp932 reader, so it compares with the text as written.
    Cp932::ReadFile(path, text);
    return text;
}
} // namespace

TEST_F(CloseConfirmation, EveryWayOfClosingAsksAndNoKeepsEverything)
{
    WriteDatabase(PageDatabase(30));
    // An existing position file that a refused close must leave untouched.
    const wxString previous = wxS("MainWindow_Left=7\r\n");
    dir.WriteText("Vorlisk.pos", previous);
    Start();
    VorliskApp& app = wxGetApp();
    ShowAndWait(app.Search);
    ShowAndWait(app.Detail);
    PumpEvents();
    struct
    {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"close box", [&] { dialog->Close(false); }},
        {"quit button", [&] { ClickQuit(dialog); }},
        {"menu item", [&] {
             // The popup picks quit by itself, so the menu route reaches the same question.
             seams.prompter->menuChoice = VorliskDialog::ID_MENU_QUIT;
             Press(dialog);
         }},
    };
    // Every question is answered no.
    seams.prompter->yesNoAnswer = false;
    for (const auto& w : ways)
    {
        SCOPED_TRACE(w.way);
        seams.prompter->questions.clear();
        w.close();
        PumpEvents();
        ASSERT_EQ(seams.prompter->questions.size(), 1u);
        EXPECT_EQ(seams.prompter->questions[0].text, CloseQuestion);
        EXPECT_EQ(seams.prompter->questions[0].caption, wxS("終了確認"));
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_TRUE(app.Search->IsShown());
        EXPECT_TRUE(app.Detail->IsShown());
        EXPECT_FALSE(app.Exiting);
    }
    // Refusing leaves the file as it was and stores no position in the settings, which stay
    // `NotStored`.
    EXPECT_EQ(ReadBytes(dir / "Vorlisk.pos"), previous);
    EXPECT_EQ(app.Settings->MainWindow_Left, InitialFile::NotStored);
    EXPECT_EQ(app.Settings->Detail_Left, InitialFile::NotStored);
    QuickSearch(wxS("t1,著者1"));
    WaitIdle();
    // After three refusals the search still runs to the five hits of t1 by author 1.
    EXPECT_EQ(Records()->GetHitCount(), 5) << "the worker still serves the windows";
}

TEST_F(CloseConfirmation, YesStoresWhatWasPlacedAndWritesThePositionFile)
{
    WriteDatabase(PageDatabase(30));
    VorliskApp& app = wxGetApp();
    struct
    {
        bool searchShown, detailShown;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "search " << c.searchShown << ", detail " << c.detailShown);
        InitialFile& settings = *app.Settings;
        // As read from the previous run's file.
        settings.Search_Left = 11;
        settings.Search_Top = 12;
        settings.Search_Width = 13;
        settings.Detail_Left = 21;
        settings.Detail_Top = 22;
        settings.Detail_Width = 23;
        settings.DetailAutoShow = false;
        settings.PageAutoShow = true;
        Start();
        dialog->Move(40, 50);
        if (c.searchShown)
        {
            ShowAndWait(app.Search);
            PumpEvents();
            // The search window is moved and then hidden through the menu before quitting. Its
            // frame from this run is still expected in the file.
            app.Search->Move(100, 120);
            Choose(VorliskDialog::ID_MENU_CLOSESEARCH);
        }
        if (c.detailShown)
        {
            ShowAndWait(app.Detail);
            PumpEvents();
            app.Detail->Move(300, 310);
        }
        app.Detail->SetAutoRowSize(true);
        app.Detail->SetAutoResize(false);
        PumpEvents();
        // The outer frames, a window manager's included.
        const wxRect main = dialog->GetFrameRect(), search = app.Search->GetFrameRect(),
                     detail = app.Detail->GetFrameRect();

        seams.prompter->yesNoAnswer = true;
        // Quitting with yes must sleep exactly once, for 100.
        seams.desktop->sleeps.clear();
        ClickQuit(dialog);
        PumpEvents();
        EXPECT_TRUE(app.Exiting);
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_FALSE(app.Search->IsShown());
        EXPECT_FALSE(app.Detail->IsShown());
        EXPECT_EQ(seams.desktop->sleeps, std::vector<int>{100});

        InitialFile written;
        // A fresh `InitialFile` reads the written file, so the check covers what is on disk.
        written.PosFile = dir / "Vorlisk.pos";
        written.ReadPositions();
        EXPECT_EQ(wxRect(written.MainWindow_Left, written.MainWindow_Top, written.MainWindow_Width,
                         written.MainWindow_Height),
                  main);
        // Only left, top and width are compared for these windows; the heights are zeroed on both
        // sides.
        if (c.searchShown)
            EXPECT_EQ(wxRect(written.Search_Left, written.Search_Top, written.Search_Width, 0),
                      wxRect(search.x, search.y, search.width, 0));
        else
            EXPECT_EQ(wxRect(written.Search_Left, written.Search_Top, written.Search_Width, 0), wxRect(11, 12, 13, 0));
        if (c.detailShown)
            EXPECT_EQ(wxRect(written.Detail_Left, written.Detail_Top, written.Detail_Width, 0),
                      wxRect(detail.x, detail.y, detail.width, 0));
        else
            EXPECT_EQ(wxRect(written.Detail_Left, written.Detail_Top, written.Detail_Width, 0), wxRect(21, 22, 23, 0));
        EXPECT_TRUE(written.AutoRowSize);
        EXPECT_FALSE(written.AutoResizeDetail);
        EXPECT_FALSE(written.DetailAutoShow);
        EXPECT_TRUE(written.PageAutoShow);

        // The window goes and the file is removed, so the next case starts a new window and a new
        // file.
        CloseMainWindow();
        RemoveIfThere(dir / "Vorlisk.pos");
    }
}

TEST_F(CloseConfirmation, YesWithoutRecordsWritesNothingButStillCloses)
{
    VorliskApp& app = wxGetApp();
    const wxString previous = wxS("MainWindow_Left=7\r\nDetail_Left=8\r\n");
    struct
    {
        const char* what;
        const char* database; // nullptr: no file
    } cases[] = {{"no database file", nullptr}, {"only a header line", "a,b,c\r\n"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Rewritten in each case, so the later comparison sees only this case's closing.
        dir.WriteText("Vorlisk.pos", previous);
        app.Settings->DatabaseFilename = dir / "db.csv";
        // Removed so the first case has no database at all. The second then writes only a header.
        RemoveIfThere(dir / "db.csv");
        if (c.database)
            dir.WriteText("db.csv", c.database);
        Start();
        // Zero records means yes closes every window, but the file and the stored positions stay
        // as they were.
        ASSERT_EQ(Records()->GetRecordCount(), 0);
        ShowAndWait(app.Search);
        ShowAndWait(app.Detail);
        PumpEvents();
        seams.prompter->yesNoAnswer = true;
        ClickQuit(dialog);
        PumpEvents();
        EXPECT_TRUE(app.Exiting);
        EXPECT_FALSE(app.Search->IsShown());
        EXPECT_FALSE(app.Detail->IsShown());
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_EQ(ReadBytes(dir / "Vorlisk.pos"), previous);
        EXPECT_EQ(app.Settings->MainWindow_Left, InitialFile::NotStored);
        CloseMainWindow();
    }
}

TEST_F(CloseConfirmation, ClosingDuringAFullSizeLoadOrSearchEndsCleanly)
{
    ASSERT_TRUE(wxFileName::FileExists(FullDatabase()));
    VorliskApp& app = wxGetApp();
    enum Moment
    {
        AtTheStart,
        WhileFilling,
        WhileSearching
    };
    // The trace prints the moment as its number: 0, 1 or 2.
    for (Moment moment : {AtTheStart, WhileFilling, WhileSearching})
    {
        SCOPED_TRACE(testing::Message() << "moment " << moment);
        app.Settings->DatabaseFilename = FullDatabase();
        RemoveIfThere(dir / "Vorlisk.pos");
        // Shown without waiting, so the load is still running when quit is pressed at the start.
        Make()->Show();
        seams.prompter->yesNoAnswer = true;
        if (moment == WhileFilling)
        {
            bool busy = false;
            // As called here, the action runs once the grid holds more than 100 rows. It records
            // whether the list was busy and presses quit at that point.
            ASSERT_TRUE(PumpUntilBetweenEvents([&] { return Grid()->GetNumberRows() > 100; },
                                               [&] {
                                                   busy = Records()->IsBusy();
                                                   ClickQuit(dialog);
                                               }));
            ASSERT_TRUE(busy);
        }
        if (moment == WhileSearching)
        {
            WaitIdle();
            // The search for "0" is kept running: more than ten rows are filled while the list
            // still reports busy.
            QuickSearch("0");
            ASSERT_TRUE(PumpUntil([&] { return Grid()->GetNumberRows() > 10; }));
            ASSERT_TRUE(Records()->IsBusy());
        }
        if (moment != WhileFilling)
            ClickQuit(dialog);
        EXPECT_TRUE(app.Exiting);
        // As at the end of the modal run: the windows go while the job may still run.
        CloseMainWindow();
        // The file is expected once some records were counted. The start case makes no claim
        // either way.
        if (moment != AtTheStart)
        {
            EXPECT_TRUE(wxFileName::FileExists(dir / "Vorlisk.pos")) << "the records were counted";
        }
    }
}
