#include "app/Gui.h"
#include "GuiTestUtil.h"
#include "../core/TestUtil.h"
#include "app/NativeWindow.h"
#include "mainwin/DetailDlg.h"
#include "mainwin/DetailPlacement.h"
#include "mainwin/WindowDragger.h"
#include "mainwin/VorliskDialog.h"
#include "records/InitialFile.h"
#include "recordlist/RecordManager.h"
#include "searchdlg/SearchDlg.h"
#include "records/RecordStore.h"

#include <wx/uiaction.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace
{
// Counts the right clicks that reach the popup menu's entry point.
class PopupCountingDetailDlg : public DetailDlg
{
public:
    using DetailDlg::DetailDlg;
    int popups = 0;

protected:
    void OpenPopupMenu() override { ++popups; }
};

class DetailDlgTest : public ::testing::Test
{
protected:
    static RecordStore* store;
    RecordingSeams seams;
    InitialFile settings;
    PopupCountingDetailDlg* dlg = nullptr;

    static void SetUpTestSuite()
    {
        store = new RecordStore;
        store->PublishFields(RecordStore::MaxRecords);
    }
    static void TearDownTestSuite()
    {
        delete store;
        store = nullptr;
    }

    void SetUp() override
    {
        wxGetApp().Settings = &settings;
        FillStore(3, 4);
    }
    void TearDown() override
    {
        WindowDragger::SetMouseSource(nullptr);
        // A test that stopped with an editor open.
        if (dlg && Grid().IsCellEditControlShown())
            Grid().DisableCellEditControl();
        if (dlg)
            dlg->Destroy();
        wxGetApp().Detail = nullptr;
        wxGetApp().Settings = nullptr;
        PumpEvents();
    }

    DetailDlg& Make()
    {
        dlg = new PopupCountingDetailDlg(nullptr, wxID_ANY);
        dlg->SetRecordStore(store);
        wxGetApp().Detail = dlg;
        return *dlg;
    }

    // fields names "F0".."Fn"; record r field f holds "r:f".
    static void FillStore(int fields, int records)
    {
        store->SetFieldCount(fields);
        store->SetRecordCount(records);
        for (int r = 0; r <= records; ++r)
            for (int f = 0; f < RecordStore::FieldSlots; ++f)
                store->SetField(r, f, r == 0 ? wxString::Format("F%d", f) : wxString::Format("%d:%d", r, f));
    }

    wxGrid& Grid() { return *dlg->GetGrid(); }
    // Built, shown with the first record and placed for good.
    void ShowFirstRecord();
    // Done with the window of one round of a case: the next makes its own.
    void DestroyShown()
    {
        dlg->Destroy();
        dlg = nullptr;
        PumpEvents();
    }
    // Where the window stands on the screen, and the toolkit's idea of it,
    // once the events on the way have come; a height below 0 is the one its
    // rows need then.
    void ExpectStandsAt(int width, int height)
    {
        wxSize size;
        EXPECT_TRUE(PumpUntil(
            [&] {
                size = wxSize(width, height >= 0 ? height : dlg->ComputeSize().y);
                return dlg->GetFrameRect().GetSize() == size && dlg->GetSize() == size;
            },
            5000))
            << "stands " << dlg->GetFrameRect().width << "x" << dlg->GetFrameRect().height << ", believes "
            << dlg->GetSize().x << "x" << dlg->GetSize().y << ", not " << size.x << "x" << size.y;
    }
    void ExpectGridInsideWindow()
    {
        const wxRect grid = Grid().GetRect();
        EXPECT_LE(grid.GetRight(), dlg->GetClientSize().x - 1) << "grid wider than the window";
        EXPECT_LE(grid.GetBottom(), dlg->GetClientSize().y - 1) << "grid taller than the window";
        EXPECT_LE(Grid().GetRowLabelSize() + Grid().GetColSize(0), Grid().GetClientSize().x);
        EXPECT_GT(Grid().GetRowLabelSize() + Grid().GetColSize(0), Grid().GetClientSize().x - 40);
    }
    wxWindow* Child(long id) { return dlg->FindWindow(id); }

    void SendGrid(wxEventType type, int row, int col)
    {
        wxGridEvent ev(DetailDlg::ID_DETAILLIST, type, &Grid(), row, col);
        Grid().GetEventHandler()->ProcessEvent(ev);
    }
    void SendMouse(wxWindow* target, wxEventType type)
    {
        wxMouseEvent ev(type);
        ev.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(ev);
    }
};
RecordStore* DetailDlgTest::store = nullptr;

// A mouse that goes through the given states; the last one repeats.
struct ScriptedMouse
{
    std::vector<wxMouseState> states;
    size_t next = 0;
    void Add(int x, int y, bool down)
    {
        wxMouseState s;
        s.SetPosition(wxPoint(x, y));
        s.SetLeftDown(down);
        states.push_back(s);
    }
    void Install()
    {
        WindowDragger::SetMouseSource([this] { return states[std::min(next++, states.size() - 1)]; });
    }
};

bool Xdotool(const std::vector<wxString>& args)
{
    std::vector<const wchar_t*> argv{L"xdotool"};
    for (const wxString& a : args)
        argv.push_back(a.wc_str());
    argv.push_back(nullptr);
    return wxExecute(argv.data(), wxEXEC_SYNC | wxEXEC_NODISABLE) == 0;
}

wxString Num(int n)
{
    return wxString::Format("%d", n);
}

// A user's drag of the window's lower right corner by (dx, dy): on the
// window manager's frame where there is one, in steps that the manager
// follows one by one, as it follows a hand; on a bare server, where nothing
// frames the window, the size such a drag gives is set from outside the
// program, as a manager sets it.
void DragCorner(DetailDlg* dlg, int dx, int dy)
{
    const wxRect frame = dlg->GetFrameRect();
    if (!wxGetenv("VORLISK_WM"))
    {
        ASSERT_TRUE(Xdotool({"search", "--onlyvisible", "--pid", Num(getpid()), "--name", wxS("^詳細画面$"),
                             "windowsize", "%@", Num(frame.width + dx), Num(frame.height + dy)}));
        return;
    }
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", Num(frame.GetRight()), Num(frame.GetBottom()), "mousedown", "1"}));
    // The first step starts the manager's drag, which the later ones resize.
    const int steps = 4;
    for (int k = 1; k <= steps; ++k)
    {
        ASSERT_TRUE(Xdotool({"mousemove_relative", "--sync", "--", Num(dx / steps), Num(dy / steps)}));
        const int width = frame.width + dx / steps * k;
        if (k > 1)
        {
            EXPECT_TRUE(PumpUntil([&] { return dlg->GetFrameRect().width == width; }, 5000))
                << "step " << k << ": " << dlg->GetFrameRect().width << " wide, not " << width;
        }
    }
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
}

// Shown, and placed for good: the first placement no longer runs again.
void ShowPlaced(DetailDlg* dlg)
{
    ShowAndWait(dlg);
    ASSERT_TRUE(PumpUntil([dlg] { return !dlg->IsSettling(); }, 5000));
}

void DetailDlgTest::ShowFirstRecord()
{
    Make().SetupFields();
    dlg->SetRecord(1);
    ShowPlaced(dlg);
}

// Every row whole in the grid's visible area, and no room left under the
// last when the window's height follows the rows.
void ExpectRowsFill(wxGrid& grid, bool exactly)
{
    const wxSize visible = grid.GetGridWindow()->GetClientSize();
    const int last = grid.GetNumberRows() - 1;
    EXPECT_GE(grid.CalcScrolledPosition(grid.CellToRect(0, 0).GetTopLeft()).y, 0) << "the first row scrolled away";
    // The last row with its grid line under it.
    wxRect end = grid.CellToRect(last, 0);
    if (grid.GridLinesEnabled())
        end.height += 1;
    const int bottom = grid.CalcScrolledPosition(end.GetBottomLeft()).y;
    EXPECT_LT(bottom, visible.y) << "the last row is cut";
    if (exactly)
    {
        EXPECT_EQ(bottom, visible.y - 1) << "a band under the rows";
    }
}

TEST_F(DetailDlgTest, StartsHiddenUnplacedWithoutRecordAndWithTheSettingsSwitches)
{
    settings.AutoRowSize = true;
    settings.AutoResizeDetail = false;
    Make();
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_FALSE(dlg->IsPlaced());
    EXPECT_EQ(dlg->GetCurrentRecord(), -1);
    EXPECT_TRUE(dlg->GetAutoRowSize());
    EXPECT_FALSE(dlg->GetAutoResize());
    EXPECT_EQ(dlg->GetTitle(), wxS("詳細画面"));
    EXPECT_EQ(dlg->GetName(), "wxID_ANY");
    EXPECT_FALSE(dlg->HasFlag(wxCAPTION));
    ASSERT_NE(Child(DetailDlg::ID_CLOSEBUTTON), nullptr);
    EXPECT_EQ(Child(DetailDlg::ID_CLOSEBUTTON)->GetLabel(), wxS("閉じる"));
    EXPECT_EQ(Child(DetailDlg::ID_DETAILTITLE)->GetLabel(), wxS("詳細画面"));
}

TEST_F(DetailDlgTest, SetupFieldsBuildsOneLabelledRowPerField)
{
    FillStore(12, 2);
    Make().SetupFields();
    ASSERT_EQ(Grid().GetNumberRows(), 12);
    EXPECT_EQ(Grid().GetColLabelSize(), 0);
    EXPECT_EQ(Grid().GetRowLabelValue(0), "F0");
    EXPECT_EQ(Grid().GetRowLabelValue(11), "F11");
    // The default label width fits the widest name.
    EXPECT_GE(Grid().GetRowLabelSize(), Grid().GetTextExtent("F11").x);

    FillStore(5, 2);
    dlg->SetupFields();
    EXPECT_EQ(Grid().GetNumberRows(), 5);
    EXPECT_EQ(Grid().GetRowLabelValue(4), "F4");

    FillStore(0, 0);
    dlg->SetupFields();
    EXPECT_EQ(Grid().GetNumberRows(), 1);

    FillStore(3, 2);
    settings.FieldLabelWidth = 77;
    dlg->SetupFields();
    EXPECT_EQ(Grid().GetRowLabelSize(), 77);
}

TEST_F(DetailDlgTest, SetRecordShowsTheRecordAndReplacesTypedText)
{
    FillStore(40, 10);
    Make();
    Grid().DeleteRows(0, Grid().GetNumberRows());
    Grid().AppendRows(1);
    dlg->SetRecord(5);
    ASSERT_EQ(Grid().GetNumberRows(), 40);
    EXPECT_EQ(Grid().GetCellValue(0, 0), "5:0");
    EXPECT_EQ(Grid().GetCellValue(39, 0), "5:39");
    Grid().SetCellValue(3, 0, "typed by the user");
    dlg->SetRecord(9);
    EXPECT_EQ(dlg->GetCurrentRecord(), 9);
    EXPECT_EQ(Grid().GetCellValue(3, 0), "9:3");

    // A number outside the store shows empty values and reads nothing.
    for (int rec : {-5, 11, 1000000})
    {
        dlg->SetRecord(rec);
        EXPECT_EQ(dlg->GetCurrentRecord(), rec);
        EXPECT_EQ(Grid().GetCellValue(0, 0), "");
    }
}

TEST_F(DetailDlgTest, RowHeightsFollowTheTextOrTheConfiguredHeights)
{
    FillStore(3, 2);
    const wxString longValue = wxString(wxUniChar(0x6F22), 200);
    store->SetField(1, 1, longValue);
    store->SetField(2, 1, "short");
    settings.AutoRowSize = true;
    Make().SetupFields();
    dlg->SetSize(400, 300);
    dlg->SetRecord(1);
    const int tall = Grid().GetRowSize(1);
    EXPECT_GT(tall, 3 * Grid().GetRowSize(0));
    dlg->SetRecord(2);
    EXPECT_EQ(Grid().GetRowSize(1), Grid().GetRowSize(0)) << "a shorter value shrinks its row again";

    // Off: configured heights apply, a height below 1 leaves the row as it is.
    settings.FieldListHeight[0] = 0;
    settings.FieldListHeight[1] = 55;
    settings.FieldListHeight[2] = -3;
    dlg->SetRecord(1);
    const int row0 = Grid().GetRowSize(0), row2 = Grid().GetRowSize(2);
    dlg->SetAutoRowSize(false);
    EXPECT_FALSE(dlg->GetAutoRowSize());
    EXPECT_EQ(Grid().GetRowSize(1), 55);
    EXPECT_EQ(Grid().GetRowSize(0), row0);
    EXPECT_EQ(Grid().GetRowSize(2), row2);

    // A double click on a field name switches the rows back to their text, a second one off again.
    SendGrid(wxEVT_GRID_LABEL_LEFT_DCLICK, 1, -1);
    EXPECT_TRUE(dlg->GetAutoRowSize());
    EXPECT_EQ(Grid().GetRowSize(1), tall);
    SendGrid(wxEVT_GRID_LABEL_LEFT_DCLICK, 1, -1);
    EXPECT_FALSE(dlg->GetAutoRowSize());
    EXPECT_EQ(Grid().GetRowSize(1), 55);
}

TEST_F(DetailDlgTest, AutomaticWindowHeightFollowsTheRows)
{
    FillStore(3, 2);
    store->SetField(1, 1, wxString(wxUniChar(0x6F22), 200));
    settings.AutoRowSize = true;
    Make().SetupFields();
    dlg->SetSize(400, 300);
    dlg->SetAutoResize(true);
    dlg->SetRecord(2);
    const wxSize shortSize = dlg->GetSize();
    EXPECT_EQ(shortSize.y, dlg->ComputeSize().y);
    dlg->SetRecord(1);
    EXPECT_GT(dlg->GetSize().y, shortSize.y);
    EXPECT_EQ(dlg->GetSize().y, dlg->ComputeSize().y);
    EXPECT_EQ(dlg->GetSize().x, shortSize.x);
    ShowPlaced(dlg);
    // Every row and the whole value column are in view.
    ExpectGridInsideWindow();
    int rows = 0;
    for (int i = 0; i < Grid().GetNumberRows(); ++i)
        rows += Grid().GetRowSize(i);
    EXPECT_LE(rows, Grid().GetClientSize().y);

    // Off: the window keeps its height and the grid scrolls inside it.
    dlg->SetAutoResize(false);
    dlg->SetRecord(2);
    dlg->SetSize(dlg->GetSize().x, 120);
    dlg->SetRecord(1);
    PumpEvents();
    EXPECT_EQ(dlg->GetSize().y, 120);
    ExpectGridInsideWindow();
}

// Records the toolkit's assertions for one test instead of showing them.
struct AssertRecorder
{
    static std::vector<wxString>& Messages()
    {
        static std::vector<wxString> messages;
        return messages;
    }
    static void Record(const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg)
    {
        Messages().push_back(wxString::Format("%s:%d %s %s", file, line, cond, msg));
    }
    wxAssertHandler_t previous;
    AssertRecorder() : previous(wxSetAssertHandler(&AssertRecorder::Record)) { Messages().clear(); }
    ~AssertRecorder() { wxSetAssertHandler(previous); }
};

TEST_F(DetailDlgTest, FieldNamesWiderThanTheWindowLeaveTheValuesTheNarrowestColumn)
{
    AssertRecorder asserts;
    settings.FieldLabelWidth = 400;
    Make().SetupFields();
    dlg->SetRecord(1);
    ShowAndWait(dlg);
    dlg->SetSize(300, 300);
    PumpEvents();
    EXPECT_EQ(Grid().GetColSize(0), Grid().GetColMinimalAcceptableWidth());

    // Room again: the value column fills the window.
    settings.FieldLabelWidth = 60;
    dlg->SetupFields();
    dlg->SetSize(600, 300);
    PumpEvents();
    ExpectGridInsideWindow();
    EXPECT_EQ(asserts.Messages(), std::vector<wxString>());
}

TEST_F(DetailDlgTest, FirstShowingPlacesTheWindowOnceAndLaterShowingsKeepIt)
{
    seams.desktop->displaySize = wxSize(1500, 1000);
    settings.Detail_Left = 100;
    settings.Detail_Top = 50;
    settings.Detail_Width = 500;
    Make().SetupFields();
    ShowAndWait(dlg);
    EXPECT_TRUE(dlg->IsPlaced());
    EXPECT_EQ(dlg->GetPosition(), wxPoint(100, 50));
    EXPECT_EQ(dlg->GetSize().x, 500);

    // Moved once the first placement has settled, as a user's drag would be.
    PumpUntil([this] { return !dlg->IsSettling(); }, 3000);
    dlg->Move(300, 200);
    PumpUntil([] { return false; }, 50);
    settings.Detail_Left = 10;
    dlg->Show(false);
    ShowAndWait(dlg);
    EXPECT_EQ(dlg->GetPosition(), wxPoint(300, 200));
}

TEST_F(DetailDlgTest, FirstShowingWithoutStoredValuesOrSearchDialog)
{
    // The real display: a window manager keeps windows on it.
    const wxSize display = wxGetDisplaySize();
    seams.desktop->displaySize = display;
    Make().SetupFields();
    ShowAndWait(dlg);
    EXPECT_EQ(dlg->GetSize().x, display.x / 3) << "a third of the display";
    EXPECT_EQ(dlg->GetPosition(), wxPoint(display.x - display.x / 3, 0)) << "at its right edge";
    // No lower than its title row and its grid's scroll bar need.
    EXPECT_EQ(dlg->GetMinSize().x, 200);
    EXPECT_GT(dlg->GetMinSize().y, 60);
}

TEST_F(DetailDlgTest, DraggingMovesTheWindowByTheMouseOffset)
{
    Make().SetupFields();
    ShowAndWait(dlg);
    struct Source
    {
        const char* name;
        std::function<void()> press;
    };
    const Source sources[] = {
        {"title text", [&] { SendMouse(Child(DetailDlg::ID_DETAILTITLE), wxEVT_LEFT_DOWN); }},
        {"left filler", [&] { SendMouse(Child(DetailDlg::ID_PANEL1), wxEVT_LEFT_DOWN); }},
        {"right filler", [&] { SendMouse(Child(DetailDlg::ID_PANEL2), wxEVT_LEFT_DOWN); }},
        {"margin", [&] { SendMouse(dlg, wxEVT_LEFT_DOWN); }},
        {"field name", [&] { SendGrid(wxEVT_GRID_LABEL_LEFT_CLICK, 0, -1); }},
    };
    for (const Source& source : sources)
    {
        SCOPED_TRACE(source.name);
        dlg->Move(200, 150);
        ScriptedMouse mouse;
        mouse.Add(500, 400, true);
        mouse.Add(510, 405, true);
        mouse.Add(530, 410, true);
        mouse.Add(550, 420, false);
        mouse.Install();
        source.press();
        EXPECT_EQ(dlg->GetPosition(), wxPoint(250, 170));
        EXPECT_EQ(mouse.next, 4u);
        EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    }

    // A press already released moves nothing, wherever the mouse is.
    dlg->Move(200, 150);
    ScriptedMouse released;
    released.Add(500, 400, true);
    released.Add(900, 900, false);
    released.Install();
    SendMouse(Child(DetailDlg::ID_DETAILTITLE), wxEVT_LEFT_DOWN);
    EXPECT_EQ(dlg->GetPosition(), wxPoint(200, 150));
}

TEST_F(DetailDlgTest, CloseButtonHidesAndKeepsTheRecord)
{
    Make().SetupFields();
    dlg->SetRecord(2);
    ShowAndWait(dlg);
    wxCommandEvent click(wxEVT_BUTTON, DetailDlg::ID_CLOSEBUTTON);
    click.SetEventObject(Child(DetailDlg::ID_CLOSEBUTTON));
    Child(DetailDlg::ID_CLOSEBUTTON)->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_EQ(dlg->GetCurrentRecord(), 2);
    EXPECT_EQ(Grid().GetCellValue(0, 0), "2:0");
}

TEST_F(DetailDlgTest, RightClicksOpenThePopupMenu)
{
    Make().SetupFields();
    SendGrid(wxEVT_GRID_CELL_RIGHT_CLICK, 1, 0);
    SendGrid(wxEVT_GRID_LABEL_RIGHT_CLICK, 1, -1);
    SendMouse(Child(DetailDlg::ID_DETAILTITLE), wxEVT_RIGHT_DOWN);
    SendMouse(Child(DetailDlg::ID_PANEL1), wxEVT_RIGHT_DOWN);
    SendMouse(Child(DetailDlg::ID_PANEL2), wxEVT_RIGHT_DOWN);
    EXPECT_EQ(dlg->popups, 5);
    SendMouse(Child(DetailDlg::ID_CLOSEBUTTON), wxEVT_RIGHT_DOWN);
    EXPECT_EQ(dlg->popups, 5);
}

TEST_F(DetailDlgTest, LeftClickOnAValueOpensItsEditorWithNoSelection)
{
    Make().SetupFields();
    dlg->SetRecord(1);
    ShowAndWait(dlg);
    Grid().SelectBlock(0, 0, 2, 0);
    SendGrid(wxEVT_GRID_CELL_LEFT_CLICK, 2, 0);
    EXPECT_EQ(Grid().GetGridCursorRow(), 2);
    EXPECT_TRUE(Grid().IsCellEditControlShown());
    EXPECT_FALSE(Grid().IsSelection());
    Grid().DisableCellEditControl();
}

TEST_F(DetailDlgTest, MouseEnteringTheMarginFocusesTheGrid)
{
    Make().SetupFields();
    ShowAndWait(dlg);
    Child(DetailDlg::ID_CLOSEBUTTON)->SetFocus();
    SendMouse(dlg, wxEVT_ENTER_WINDOW);
    PumpEvents();
    EXPECT_TRUE(wxWindow::FindFocus() == &Grid() || Grid().IsDescendant(wxWindow::FindFocus()));
}

TEST_F(DetailDlgTest, ReadsTheMainWindowsRecordsAndTheSearchDialogsSize)
{
    seams.desktop->displaySize = wxGetDisplaySize();
    VorliskDialog* main = new VorliskDialog(nullptr, wxID_ANY);
    RecordStore& records = main->GetRecordManager()->GetStore();
    records.PublishFields(1);
    records.SetFieldCount(2);
    records.SetRecordCount(1);
    records.SetField(0, 0, wxS("発行年"));
    records.SetField(0, 1, wxS("月号"));
    records.SetField(1, 0, "2005");
    records.SetField(1, 1, "3");
    SearchDlg* search = new SearchDlg(main);
    wxGetApp().Search = search;
    search->SetSize(700, 300);

    dlg = new PopupCountingDetailDlg(main, wxID_ANY);
    wxGetApp().Detail = dlg;
    dlg->SetupFields();
    dlg->SetRecord(1);
    EXPECT_EQ(Grid().GetNumberRows(), 2);
    EXPECT_EQ(Grid().GetRowLabelValue(1), wxS("月号"));
    EXPECT_EQ(Grid().GetCellValue(0, 0), "2005");

    ShowAndWait(dlg);
    EXPECT_EQ(search->GetSize(), wxSize(700, 300));
    // Right edge on the display's right edge: the real display, which a
    // window manager keeps the window on. The search dialog's width unless
    // that is more than 55 % of the display.
    const int display = wxGetDisplaySize().x;
    const int width = std::min(700, display * 55 / 100);
    EXPECT_EQ(dlg->GetPosition(), wxPoint(display - width, 300));
    EXPECT_EQ(dlg->GetSize().x, width);

    dlg->Destroy();
    dlg = nullptr;
    main->Destroy();
    wxGetApp().Search = nullptr;
    wxGetApp().MainWindow = nullptr;
}

// The window manager's frame, or the bare server, decides; a border drag is
// the user's. While the height follows the rows a drag changes the width
// alone, for every later record and after the switch goes off and on again.
TEST_F(DetailDlgTest, BorderDragsKeepTheHeightToTheRowsWhileItFollowsThem)
{
    seams.desktop->displaySize = wxGetDisplaySize();
    settings.AutoRowSize = true;
    settings.AutoResizeDetail = true;
    FillStore(8, 2);
    store->SetField(2, 5, wxString(wxUniChar(0x6F22), 120));
    ShowFirstRecord();
    const wxRect start = dlg->GetFrameRect();
    ASSERT_EQ(start.height, dlg->ComputeSize().y);
    int width = start.width;
    // Longer, then shorter than the rows need, each with the width changed,
    // so that the drag is seen to have been done.
    for (int dy : {92, -92})
    {
        SCOPED_TRACE(dy);
        DragCorner(dlg, -40, dy);
        width -= 40;
        ExpectStandsAt(width, start.height);
        EXPECT_EQ(dlg->GetFrameRect().GetPosition(), start.GetPosition());
        ExpectRowsFill(Grid(), true);
    }

    // A taller record, the first again, the switch off and on: the rows'
    // height each time.
    const auto expectFollows = [&](const char* what) {
        SCOPED_TRACE(what);
        ExpectStandsAt(width, -1);
        ExpectRowsFill(Grid(), true);
        return dlg->GetFrameRect().height;
    };
    dlg->SetRecord(2);
    EXPECT_GT(expectFollows("taller record"), start.height);
    dlg->SetRecord(1);
    EXPECT_EQ(expectFollows("first record"), start.height);
    dlg->SetAutoResize(false);
    dlg->SetAutoResize(true);
    EXPECT_EQ(expectFollows("switched off and on"), start.height);
}

// Without fields the rows need less than the title row: the window keeps
// the least height, and its grid room for its scroll bar.
TEST_F(DetailDlgTest, WithoutFieldsTheFollowingHeightIsTheLeast)
{
    seams.desktop->displaySize = wxGetDisplaySize();
    settings.AutoResizeDetail = true;
    FillStore(0, 0);
    Make().SetupFields();
    ShowPlaced(dlg);
    dlg->SetRecord(1);
    // No lower than the least a user can drag it to, nor than the grid's
    // scroll bars need.
    ExpectStandsAt(dlg->GetFrameRect().width, -1);
    EXPECT_GE(dlg->GetFrameRect().height, DetailPlacement::MinHeight);
    EXPECT_GT(Grid().GetSize().y, 0);
}

TEST_F(DetailDlgTest, BorderDragsKeepTheUsersSizeWhileTheHeightIsHis)
{
    seams.desktop->displaySize = wxGetDisplaySize();
    settings.AutoRowSize = true;
    FillStore(8, 2);
    ShowFirstRecord();
    const wxRect start = dlg->GetFrameRect();
    ExpectRowsFill(Grid(), false);
    DragCorner(dlg, -40, 92);
    const wxSize dragged(start.width - 40, start.height + 92);
    ExpectStandsAt(dragged.x, dragged.y);
    dlg->SetRecord(2);
    PumpEvents();
    EXPECT_EQ(dlg->GetFrameRect().GetSize(), dragged);
    ExpectRowsFill(Grid(), false);
}

// A value taller than the visible rows below it: its editor covers its own
// cell as far as it is in view, never the rows above it.
TEST_F(DetailDlgTest, ATallValuesEditorStaysInsideItsCellAndTheVisibleArea)
{
    seams.desktop->displaySize = wxGetDisplaySize();
    settings.AutoRowSize = true;
    FillStore(12, 1);
    store->SetField(1, 11, wxString(wxUniChar(0x5099), 2000));
    ShowFirstRecord();
    dlg->SetSize(dlg->GetSize().x, 528);
    ASSERT_TRUE(PumpUntil([&] { return dlg->GetFrameRect().height == 528; }, 5000));
    PumpEvents();
    wxWindow* area = Grid().GetGridWindow();
    const wxRect cellArea(area->GetClientSize());
    for (const bool scrolled : {false, true})
    {
        SCOPED_TRACE(scrolled ? "scrolled to the end" : "at the top");
        if (scrolled)
            Grid().Scroll(0, Grid().GetNumberRows() * 100);
        PumpEvents();
        const wxRect cell(Grid().CalcScrolledPosition(Grid().CellToRect(11, 0).GetTopLeft()),
                          Grid().CellToRect(11, 0).GetSize());
        ASSERT_FALSE(cellArea.Contains(cell)) << "the value fits into view";
        SendGrid(wxEVT_GRID_CELL_LEFT_CLICK, 11, 0);
        PumpEvents();
        ASSERT_TRUE(Grid().IsCellEditControlShown());
        const wxRect now(Grid().CalcScrolledPosition(Grid().CellToRect(11, 0).GetTopLeft()),
                         Grid().CellToRect(11, 0).GetSize());
        const wxRect editor = wxGridCellEditorPtr(Grid().GetCellEditor(11, 0))->GetWindow()->GetRect();
        EXPECT_GE(editor.y, now.y) << "over the rows above";
        EXPECT_LE(editor.GetBottom(), now.GetBottom());
        EXPECT_TRUE(cellArea.Contains(editor)) << editor.x << "," << editor.y << " " << editor.width << "x"
                                               << editor.height << " outside " << cellArea.width << "x"
                                               << cellArea.height;
        EXPECT_GT(editor.height, 3 * Grid().GetRowSize(0)) << "the editor shows its part of the value";
        Grid().DisableCellEditControl();
        // The put-away editor goes before the grid scrolls.
        PumpEvents();
    }
}

// A real click on a value and real keys, as a user edits it: the pointer
// rests on the cell, where the window takes the keys.
struct UserInput
{
    wxUIActionSimulator input;
    void PointAt(wxWindow* window, const wxPoint& at)
    {
        input.MouseMove(window->ClientToScreen(at));
        PumpUntil([] { return false; }, 100);
    }
    void ClickCell(wxGrid& grid, int row, int col)
    {
        // The middle of the cell's visible part.
        const wxRect cell(grid.CalcScrolledPosition(grid.CellToRect(row, col).GetTopLeft()),
                          grid.CellToRect(row, col).GetSize());
        const wxRect shown = cell.Intersect(wxRect(grid.GetGridWindow()->GetClientSize()));
        PointAt(grid.GetGridWindow(), wxPoint(shown.x + shown.width / 2, shown.y + shown.height / 2));
        input.MouseClick();
        PumpUntil([] { return false; }, 100);
    }
    void Press(int key)
    {
        input.Char(key);
        PumpUntil([] { return false; }, 100);
    }
};

// A value longer than its cell, edited and given up with Escape, with rows
// of one line and rows as high as their text: no part of the editor is
// squeezed below its least size, and the value stays as it was.
TEST_F(DetailDlgTest, EscapeEndsTheEditingOfALongValueAsItWas)
{
    seams.desktop->displaySize = wxGetDisplaySize();
    FillStore(3, 1);
    wxString value;
    for (int i = 0; i < 40; ++i)
        value += wxString::Format(wxS("長い値の %d 行目、"), i);
    store->SetField(1, 1, value);
    for (const bool autoRowSize : {false, true})
    {
        SCOPED_TRACE(autoRowSize ? "rows as high as their text" : "rows of one line");
        settings.AutoRowSize = autoRowSize;
        ShowFirstRecord();
        UserInput user;
        user.ClickCell(Grid(), 1, 0);
        ASSERT_TRUE(PumpUntil([&] { return Grid().IsCellEditControlShown(); }, 5000));
        wxWindow* editor = wxGridCellEditorPtr(Grid().GetCellEditor(1, 0))->GetWindow();
        const auto editorHasKeys = [&] { return editor->HasFocus() || editor->IsDescendant(wxWindow::FindFocus()); };
        ASSERT_TRUE(PumpUntil(editorHasKeys, 5000))
            << "the editor never got the keys";
        user.Press('x');
        user.Press(WXK_ESCAPE);
        EXPECT_TRUE(PumpUntil([&] { return !Grid().IsCellEditControlShown(); }, 5000))
            << "Escape left the editor open";
        EXPECT_EQ(Grid().GetCellValue(1, 0), value);
        DestroyShown();
    }
}

// Made as low as it goes with its height the user's: no control below its
// least size, the title row and the grid's scroll bar whole, with rows of
// one line and rows as high as their text.
TEST_F(DetailDlgTest, AWindowAsLowAsItGoesSqueezesNoControl)
{
    seams.desktop->displaySize = wxGetDisplaySize();
    FillStore(8, 1);
    store->SetField(1, 2, wxString(wxUniChar(0x6F22), 300));
    for (const bool autoRowSize : {false, true})
    {
        SCOPED_TRACE(autoRowSize ? "rows as high as their text" : "rows of one line");
        settings.AutoRowSize = autoRowSize;
        ShowFirstRecord();
        int width = dlg->GetFrameRect().width;
        // Down to the least and a little above it, as a user's drags go;
        // each a little narrower, so that the drag is seen to have been done.
        for (const int height : {int(DetailPlacement::MinHeight), 70, 84, 120})
        {
            SCOPED_TRACE(height);
            width -= 8;
            if (wxGetenv("VORLISK_WM"))
            {
                // From elsewhere: xdotool waits for a move to where the pointer is.
                ASSERT_TRUE(Xdotool({"mousemove", "--sync", "0", "0"}));
                DragCorner(dlg, -8, height - dlg->GetFrameRect().height);
            }
            else
                dlg->SetSize(width, height);
            EXPECT_TRUE(PumpUntil([&] { return dlg->GetFrameRect().width == width; }, 5000));
            PumpUntil([] { return false; }, 100);
            EXPECT_GE(Grid().GetSize().y, NativeWindow::LeastSize(&Grid()).y) << "the grid squeezed";
            EXPECT_LE(Grid().GetRect().GetBottom(), dlg->GetClientSize().y - 1) << "the grid cut";
        }
        EXPECT_GT(dlg->GetMinSize().y, DetailPlacement::MinHeight) << "the grid's least height holds it";
        EXPECT_EQ(dlg->GetMinSize().x, DetailPlacement::MinWidth);
        DestroyShown();
    }
}

// A real click on a tall value in part of its cell in view, at the top of
// the grid and scrolled to the end: the editor covers the part in view,
// its caret's line shown, with rows of one line and rows as high as their text.
TEST_F(DetailDlgTest, ATallValuesEditorCoversThePartInViewWithItsCaret)
{
    seams.desktop->displaySize = wxGetDisplaySize();
    FillStore(12, 1);
    wxString value;
    for (int i = 0; i < 600; ++i)
        value += wxString::Format(wxS("値%d、"), i);
    store->SetField(1, 10, value);
    for (const bool autoRowSize : {true, false})
    {
        SCOPED_TRACE(autoRowSize ? "rows as high as their text" : "rows of one line");
        settings.AutoRowSize = autoRowSize;
        settings.FieldListHeight[10] = autoRowSize ? 0 : 600;
        ShowFirstRecord();
        dlg->SetSize(400, 400);
        ASSERT_TRUE(PumpUntil([&] { return dlg->GetFrameRect().GetSize() == wxSize(400, 400); }, 5000));
        PumpEvents();
        wxWindow* area = Grid().GetGridWindow();
        for (const bool scrolled : {false, true})
        {
            SCOPED_TRACE(scrolled ? "scrolled to the end" : "at the top");
            if (scrolled)
                Grid().Scroll(0, Grid().GetNumberRows() * 100);
            PumpUntil([] { return false; }, 100);
            UserInput user;
            user.ClickCell(Grid(), 10, 0);
            ASSERT_TRUE(PumpUntil([&] { return Grid().IsCellEditControlShown(); }, 5000));
            PumpUntil([] { return false; }, 200);
            const wxRect cell(Grid().CalcScrolledPosition(Grid().CellToRect(10, 0).GetTopLeft()),
                              Grid().CellToRect(10, 0).GetSize());
            const wxRect shown = cell.Intersect(wxRect(area->GetClientSize()));
            ASSERT_LT(shown.height, cell.height) << "the value fits into view";
            wxTextCtrl* editor =
                wxDynamicCast(wxGridCellEditorPtr(Grid().GetCellEditor(10, 0))->GetWindow(), wxTextCtrl);
            ASSERT_NE(editor, nullptr);
            const wxRect rect = editor->GetRect();
            EXPECT_LE(std::abs(rect.y - shown.y), 2)
                << "editor at " << rect.y << ", the cell in view from " << shown.y;
            EXPECT_LE(std::abs(rect.GetBottom() - shown.GetBottom()), 2)
                << "editor ends at " << rect.GetBottom() << ", the cell in view at " << shown.GetBottom();
            const wxPoint caret = editor->PositionToCoords(editor->GetInsertionPoint());
            EXPECT_TRUE(wxRect(editor->GetClientSize()).Contains(caret))
                << "caret at " << caret.x << "," << caret.y << " outside the editor's " << rect.width << "x"
                << rect.height;
            user.Press(WXK_ESCAPE);
            EXPECT_TRUE(PumpUntil([&] { return !Grid().IsCellEditControlShown(); }, 5000));
            PumpEvents();
        }
        DestroyShown();
    }
}

// Widened and narrowed with a value's editor open: the editor follows its
// cell, so no part of the cell is left blank, and the typed text stays.
TEST_F(DetailDlgTest, AnOpenEditorFollowsItsCellWhenTheWindowIsResized)
{
    seams.desktop->displaySize = wxGetDisplaySize();
    FillStore(6, 1);
    store->SetField(1, 2, wxString(wxUniChar(0x6F22), 150));
    for (const bool autoResize : {false, true})
    {
        SCOPED_TRACE(autoResize ? "height follows the rows" : "height the user's");
        settings.AutoRowSize = true;
        settings.AutoResizeDetail = autoResize;
        ShowFirstRecord();
        UserInput user;
        user.ClickCell(Grid(), 2, 0);
        ASSERT_TRUE(PumpUntil([&] { return Grid().IsCellEditControlShown(); }, 5000));
        wxTextCtrl* editor = wxDynamicCast(wxGridCellEditorPtr(Grid().GetCellEditor(2, 0))->GetWindow(), wxTextCtrl);
        ASSERT_NE(editor, nullptr);
        user.Press(WXK_END);
        user.Press('x');
        int width = dlg->GetFrameRect().width;
        for (const int dx : {-100, 60})
        {
            SCOPED_TRACE(dx);
            width += dx;
            if (wxGetenv("VORLISK_WM"))
            {
                ASSERT_TRUE(Xdotool({"mousemove", "--sync", "0", "0"}));
                DragCorner(dlg, dx, 0);
            }
            else
                dlg->SetSize(width, dlg->GetSize().y);
            EXPECT_TRUE(PumpUntil([&] { return dlg->GetFrameRect().width == width; }, 5000));
            PumpUntil([] { return false; }, 200);
            if (!Grid().IsCellEditControlShown())
                continue;
            const wxRect cell(Grid().CalcScrolledPosition(Grid().CellToRect(2, 0).GetTopLeft()),
                              Grid().CellToRect(2, 0).GetSize());
            const wxRect shown = cell.Intersect(wxRect(Grid().GetGridWindow()->GetClientSize()));
            const wxRect rect = editor->GetRect();
            EXPECT_LE(std::abs(rect.x - shown.x), 2);
            EXPECT_LE(std::abs(rect.GetRight() - shown.GetRight()), 2)
                << "editor ends at " << rect.GetRight() << ", its cell at " << shown.GetRight();
            EXPECT_LE(std::abs(rect.GetBottom() - shown.GetBottom()), 2);
        }
        if (Grid().IsCellEditControlShown())
            EXPECT_TRUE(editor->GetValue().EndsWith("x"));
        else
            EXPECT_TRUE(Grid().GetCellValue(2, 0).EndsWith("x")) << "the typed text is kept";
        Grid().DisableCellEditControl();
        DestroyShown();
    }
}

class DetailDlgPageTest : public DetailDlgTest
{
protected:
    TempDir dir;
    void SetUp() override
    {
        DetailDlgTest::SetUp();
        settings.PdfFileRootDir = dir / "CDROM/";
        settings.PageViewer = dir / "my viewer";
        settings.PageViewerParam = "/A page=%page% %pdf%";
        dir.WriteBytes("my viewer", "#!/bin/sh\n");
        FillStore(7, 3);
        SetIssue(1, "2005", "3", "17");
        Make().SetupFields();
    }
    void SetIssue(int rec, const wxString& year, const wxString& month, const wxString& page)
    {
        store->SetField(rec, 0, year);
        store->SetField(rec, 1, month);
        store->SetField(rec, RecordStore::PageField, page);
    }
};

TEST_F(DetailDlgPageTest, StartsTheViewerWithTheArgumentVector)
{
    dir.WriteBytes("CDROM/2005/kelmo_pdf/200503.pdf", "%PDF");
    dlg->OpenPage(1);
    EXPECT_TRUE(seams.desktop->started.empty()) << "nothing before a record has been shown";

    dlg->SetRecord(1);
    dlg->OpenPage(1);
    ASSERT_EQ(seams.desktop->started.size(), 1u);
    EXPECT_EQ(seams.desktop->started[0],
              (std::vector<wxString>{dir / "my viewer", "/A", "page=17",
                                     wxFileName(dir / "CDROM/2005/kelmo_pdf/200503.pdf").GetFullPath()}));
    EXPECT_TRUE(seams.prompter->messages.empty());
}

TEST_F(DetailDlgPageTest, AViewerThatCannotStartIsNamedInAMessage)
{
    dir.WriteBytes("CDROM/2005/KM200503.pdf", "%PDF");
    seams.desktop->startResult = false;
    dlg->SetRecord(1);
    dlg->OpenPage(1);
    ASSERT_EQ(seams.desktop->started.size(), 1u);
    ASSERT_EQ(seams.prompter->messages.size(), 1u);
    EXPECT_EQ(seams.prompter->messages[0].caption, wxS("ページビューワを起動できません"));
    EXPECT_TRUE(seams.prompter->messages[0].text.Contains(dir / "my viewer"));
}

TEST_F(DetailDlgPageTest, PathsThatOpenNothingOrExplainWhy)
{
    dlg->SetRecord(1);
    struct Case
    {
        const char* name;
        const char* year;
        const char* page;
        bool pdfPresent, viewerPresent;
        const char* caption; // nullptr: no message
    } cases[] = {
        {"empty page field", "2005", "", false, true, nullptr},
        {"supplement", "2005", "-1", true, true, nullptr},
        {"supplement, viewer missing", "2005", "-1", true, false, "ページビューワが見つかりません"},
        {"viewer missing", "2005", "17", true, false, "ページビューワが見つかりません"},
        {"pdf missing, 2005", "2005", "17", false, true, "ファイルが見つかりません"},
        {"pdf missing, 1998", "1998", "17", false, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        seams.prompter->messages.clear();
        SetIssue(2, c.year, "3", c.page);
        const wxString pdf = wxString(c.year) + "/KM" + c.year + "03.pdf";
        if (c.pdfPresent)
            dir.WriteBytes("CDROM/" + pdf, "%PDF");
        settings.PageViewer = c.viewerPresent ? dir / "my viewer" : dir / "no viewer";
        dlg->OpenPage(2);
        if (c.pdfPresent)
            wxRemoveFile(dir / ("CDROM/" + pdf));
        EXPECT_TRUE(seams.desktop->started.empty());
        if (!c.caption)
        {
            EXPECT_TRUE(seams.prompter->messages.empty());
            continue;
        }
        ASSERT_EQ(seams.prompter->messages.size(), 1u);
        EXPECT_EQ(seams.prompter->messages[0].caption, wxString::FromUTF8(c.caption));
    }
    // The message names the folder that was expected.
    EXPECT_NE(seams.prompter->messages[0].text.Find(wxFileName(dir / "CDROM/2005", "").GetPath()), wxNOT_FOUND);
}
} // namespace
