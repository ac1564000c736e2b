/*
 * Tests drive the main search window through its named child controls, sending built button,
 * checkbox, radio box and size events straight to the controls' own event handlers. The test class
 * supplies the shared helpers: Find looks up a named child of the dialog, Click fires a button,
 * History reads the search key combo box and WriteImage writes a solid PNG. SetUp points the logo
 * and icon settings into the test directory before any test builds the window, so each test
 * decides by writing or not writing those files whether a logo exists. The tests cover
 * construction from the settings, clamping the stored placement onto the display, logo scaling on
 * resize, when the complex search dialog is created, the quick search with its history and
 * refusals, the back button's levels and the output dialog's settings.
 */
#include "app/Gui.h"
#include "mainwin/VorliskDialog.h"
#include "MainWindowFixture.h"
#include "mainwin/DetailDlg.h"
#include "output/FileOutput.h"
#include "records/InitialFile.h"
#include "recordlist/RecordManager.h"
#include "searchdlg/SearchDlg.h"

#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/statbmp.h>

#include <gtest/gtest.h>

namespace
{
class MainWindowTest : public MainWindowFixture
{
protected:
    // Runs before each test body, so the logo and icon paths are already set when a test builds
    // the window; with no file written, the window has no logo bitmap.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        VorliskApp& app = wxGetApp();
        app.Settings->LogoFilename = dir / "logo.png";
        app.Settings->IconFilename = dir / "icon.png";
        // The PNG handler is added only when it is missing, so repeated SetUp calls do not
        // register handlers twice; both WriteImage's SaveFile and the window's logo loading need
        // it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
    }

    // The button event carries the control's id and object and is processed synchronously on the
    // control's own handler, so the click's whole effect has run when Click returns.
    void Click(const char* name)
    {
        wxWindow* button = Find<wxWindow>(name);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    wxComboBox* Key() { return Find<wxComboBox>("ID_SEARCHKEY"); }

    // Items are read in combo box index order, which the tests expect to be newest first.
    std::vector<wxString> History()
    {
        std::vector<wxString> items;
        for (unsigned i = 0; i < Key()->GetCount(); ++i)
            items.push_back(Key()->GetString(i));
        return items;
    }

    template <class T>
    T* Find(const char* name)
    {
        // The search covers only windows under the dialog, and dynamic_cast gives null when the
        // name exists but the type differs, so a missing and a mistyped control both fail the
        // check, tagged with the name.
        T* window = dynamic_cast<T*>(wxWindow::FindWindowByName(name, dialog));
        EXPECT_NE(window, nullptr) << name;
        return window;
    }

    // The image is solid blue; an ASSERT failure here returns only from this helper, not from the
    // calling test.
    void WriteImage(const wxString& name, int w, int h)
    {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), 0, 0, 255);
        ASSERT_TRUE(image.SaveFile(name, wxBITMAP_TYPE_PNG));
    }
};
} // namespace

// The title is the caption followed by the database filename in brackets, so an empty filename
// gives "[]"; with no stored placement on a 1280×1024 display the window starts at the origin, 800
// high and 800 to 1280 wide, while its minimum size stays 400×240.
TEST_F(MainWindowTest, ConstructionTakesCaptionSwitchesAndPlacementFromTheSettings)
{
    InitialFile& settings = *wxGetApp().Settings;
    settings.MainTitle = wxS("記事索引");
    settings.DatabaseFilename = wxEmptyString;
    settings.DetailAutoShow = false;
    settings.PageAutoShow = true;
    seams.desktop->displaySize = wxSize(1280, 1024);
    Make();

    EXPECT_EQ(wxGetApp().MainWindow, dialog);
    EXPECT_EQ(dialog->GetTitle(), wxS("記事索引 []"));
    EXPECT_EQ(dialog->GetName(), "wxID_ANY");
    EXPECT_FALSE(dialog->IsDetailAutoShow());
    EXPECT_TRUE(dialog->IsPageAutoShow());
    EXPECT_FALSE(Find<wxCheckBox>("ID_DETAILENABLE")->GetValue());
    EXPECT_TRUE(Find<wxCheckBox>("ID_OPENENABLE")->GetValue());

    const wxRect r = dialog->GetRect();
    EXPECT_EQ(r.GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(r.height, 800);
    EXPECT_GE(r.width, 800);
    EXPECT_LE(r.width, 1280);
    EXPECT_EQ(dialog->GetMinSize(), wxSize(400, 240));
    dialog->SetSize(400, 240);
    EXPECT_EQ(dialog->GetSize(), wxSize(400, 240)) << "the user may shrink it below the start size";

    // A fresh window shows empty counts, a gauge with range 40 at 0 and an empty history, and no
    // logo because logo.png was never written.
    EXPECT_EQ(Find<wxTextCtrl>("ID_TEXTCTRL1")->GetValue(), "");
    EXPECT_EQ(Find<wxTextCtrl>("ID_NUMSERCHED")->GetValue(), "");
    EXPECT_EQ(Find<wxGauge>("ID_GAUGE1")->GetRange(), 40);
    EXPECT_EQ(Find<wxGauge>("ID_GAUGE1")->GetValue(), 0);
    EXPECT_EQ(Find<wxComboBox>("ID_SEARCHKEY")->GetCount(), 0u);
    EXPECT_FALSE(Find<wxStaticBitmap>("ID_LOGO")->GetBitmap().IsOk());
}

// Worked case: left 1500 plus width 800 ends at 2300, past 1920, so left becomes 1920 − 800 =
// 1120; top −50 becomes 0; height 2000 exceeds 1080 and is cut to 1080, while the width fits and
// stays 800.
TEST_F(MainWindowTest, StoredPositionIsClampedOntoTheDisplay)
{
    InitialFile& settings = *wxGetApp().Settings;
    settings.DatabaseFilename = "db.csv";
    settings.MainWindow_Left = 1500;
    settings.MainWindow_Top = -50;
    settings.MainWindow_Width = 800;
    settings.MainWindow_Height = 2000;
    seams.desktop->displaySize = wxSize(1920, 1080);
    Make();
    EXPECT_EQ(dialog->GetRect(), wxRect(1120, 0, 800, 1080));
    EXPECT_TRUE(dialog->GetTitle().EndsWith(" [db.csv]"));
}

// Values appear exactly as sent, including a negative hit count; the range is set before the
// value, so 200 lies inside 500.
TEST_F(MainWindowTest, CountsAndGaugeShowWhatTheWorkerSends)
{
    Make();
    dialog->ShowRecordCount(32760);
    dialog->ShowHitCount(-3);
    dialog->SetGaugeRange(500);
    dialog->SetGaugeValue(200);
    EXPECT_EQ(Find<wxTextCtrl>("ID_TEXTCTRL1")->GetValue(), "32760");
    EXPECT_EQ(Find<wxTextCtrl>("ID_NUMSERCHED")->GetValue(), "-3");
    EXPECT_EQ(Find<wxGauge>("ID_GAUGE1")->GetRange(), 500);
    EXPECT_EQ(Find<wxGauge>("ID_GAUGE1")->GetValue(), 200);
}

// The table of member pointers lets one loop check each box against its own settings field; each
// box is toggled twice both ways, with the detail window shown before every click.
TEST_F(MainWindowTest, CheckBoxesStoreTheirSwitchesAndUntickingHidesTheDetail)
{
    InitialFile& settings = *wxGetApp().Settings;
    Start();
    DetailDlg* detail = wxGetApp().Detail;
    struct
    {
        const char* name;
        bool InitialFile::*field;
    } boxes[] = {{"ID_DETAILENABLE", &InitialFile::DetailAutoShow}, {"ID_OPENENABLE", &InitialFile::PageAutoShow}};
    for (const auto& b : boxes)
    {
        SCOPED_TRACE(b.name);
        wxCheckBox* box = Find<wxCheckBox>(b.name);
        for (bool value : {false, true, false, true})
        {
            detail->Show();
            // SetValue raises no event by itself, so the checkbox event is built by hand and
            // SetInt carries the new state.
            box->SetValue(value);
            wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
            click.SetEventObject(box);
            click.SetInt(value);
            box->GetEventHandler()->ProcessEvent(click);
            EXPECT_EQ(settings.*b.field, value);
            EXPECT_EQ(detail->IsShown(), value) << "ticking shows nothing, unticking hides";
        }
    }
}

// The 300×40 logo is checked against free widths beside the search panel: 21 squeezes it to 21×40,
// 20 hides it, and 1000 keeps its natural 300 width, so it is never enlarged and is shown only
// when more than 20 pixels are free.
TEST_F(MainWindowTest, LogoIsSqueezedIntoTheFreeWidthOnly)
{
    WriteImage(dir / "logo.png", 300, 40);
    Make();
    wxStaticBitmap* logo = Find<wxStaticBitmap>("ID_LOGO");
    ASSERT_TRUE(logo->GetBitmap().IsOk());
    EXPECT_EQ(logo->GetBitmap().GetSize(), wxSize(300, 40));

    const int panelWidth = Find<wxPanel>("ID_SEARCHPANEL")->GetSize().GetWidth();
    struct
    {
        int freeWidth;
        bool shown;
        int width;
    } cases[] = {{21, true, 21}, {20, false, 0}, {1000, true, 300}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.freeWidth);
        // The client width is the panel width plus a 10 pixel gap plus the free width; the size
        // event is sent by hand, and the ASSERT below confirms the platform kept that width,
        // without which the case would prove nothing.
        dialog->SetClientSize(panelWidth + 10 + c.freeWidth, 400);
        wxSizeEvent size(dialog->GetSize(), dialog->GetId());
        size.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(size);
        ASSERT_EQ(dialog->GetClientSize().GetWidth(), panelWidth + 10 + c.freeWidth);
        EXPECT_EQ(logo->GetBitmap().IsOk(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ(logo->GetBitmap().GetSize(), wxSize(c.width, 40));
        }
    }
}

// The free width comes from what the search panel needs, not from the width a
// narrow window squeezed it to: after narrowing and widening, the button
// column is in the window whenever it fits beside the squeezed logo.
TEST_F(MainWindowTest, ButtonColumnStaysInTheWindowAfterNarrowingAndWidening)
{
    WriteImage(dir / "logo.png", 600, 40);
    Make()->Show();
    PumpEvents();
    wxPanel* panel = Find<wxPanel>("ID_SEARCHPANEL");
    const int needed = panel->GetBestSize().GetWidth();
    // Widths alternate between 420 and wide values, so if a panel squeezed on a narrow pass had
    // fixed the free width, a later wide pass would show it.
    for (int width : {needed + 40, 420, needed + 40, needed + 300, 420, needed + 700})
    {
        SCOPED_TRACE(width);
        dialog->SetClientSize(width, 500);
        wxSizeEvent size(dialog->GetSize(), dialog->GetId());
        size.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(size);
        dialog->Layout();
        const wxRect quit = Find<wxWindow>("ID_QUIT")->GetRect(); // inside the panel
        // needed + 31 is the panel's best width plus the 10 pixel gap plus the smallest logo width
        // of 21; from there on, the panel keeps its full best width and lies inside the window.
        if (width >= needed + 31)
        {
            EXPECT_LE(panel->GetRect().GetRight(), width - 1) << "the button column is cut off";
            EXPECT_LE(quit.GetRight(), panel->GetSize().GetWidth() - 1);
            EXPECT_EQ(panel->GetSize().GetWidth(), needed);
        }
        else
        {
            EXPECT_FALSE(Find<wxStaticBitmap>("ID_LOGO")->GetBitmap().IsOk()) << "no room for the logo";
        }
    }
}

TEST_F(MainWindowTest, ALogoFileWithoutAnImageIsReportedOnce)
{
    // Counts only error-level records; other levels are dropped, so the test's log stays quiet.
    struct CountingLog : wxLog
    {
        int errors = 0;
        void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
        {
            if (level == wxLOG_Error)
                ++errors;
        }
    };
    // The file exists under the logo's name but holds text, so decoding it fails rather than the
    // file being missing.
    dir.WriteText("logo.png", "not an image");
    CountingLog* log = new CountingLog;
    // The counting target is active before Make, so errors raised while building the window are
    // counted; the previous target is restored before the counter is deleted.
    wxLog* previous = wxLog::SetActiveTarget(log);
    Make();
    // The count after construction is kept, so the three resizes below can show that they add no
    // further errors.
    const int reported = log->errors;
    for (int width : {700, 800, 900})
    {
        dialog->SetClientSize(width, 400);
        wxSizeEvent size(dialog->GetSize(), dialog->GetId());
        size.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(size);
    }
    wxLog::SetActiveTarget(previous);
    EXPECT_FALSE(Find<wxStaticBitmap>("ID_LOGO")->GetBitmap().IsOk());
    EXPECT_GT(reported, 0) << "the toolkit tells what is wrong with the file";
    EXPECT_EQ(log->errors, reported) << "and only the first time";
    delete log;
}

// After Start the search and detail dialogs exist as hidden children of the main window, and both
// counts read 30 because no search level is applied yet.
TEST_F(MainWindowTest, FirstInitialisationCreatesTheHiddenWindowsAndLoads)
{
    WriteDatabase(30);
    RecordManager* store = Start();
    VorliskApp& app = wxGetApp();
    ASSERT_NE(app.Search, nullptr);
    EXPECT_EQ(app.Search->GetParent(), dialog);
    EXPECT_FALSE(app.Search->IsShown());
    ASSERT_NE(app.Detail, nullptr);
    EXPECT_EQ(app.Detail->GetParent(), dialog);
    EXPECT_FALSE(app.Detail->IsShown());
    EXPECT_TRUE(store->IsReady());
    EXPECT_EQ(store->GetRecordCount(), 30);
    EXPECT_EQ(Find<wxTextCtrl>("ID_TEXTCTRL1")->GetValue(), "30");
    EXPECT_EQ(Find<wxTextCtrl>("ID_NUMSERCHED")->GetValue(), "30");
    EXPECT_TRUE(seams.prompter->messages.empty());
}

// The complex search dialog is built once the window is on the screen; asked
// for sooner, it is built there and then, and only once.
TEST_F(MainWindowTest, ComplexSearchDialogIsMadeWhenFirstAskedForBeforeThePaint)
{
    // Show without pumping events means no paint has happened yet, so clicking the search button
    // must build and show the dialog at once.
    WriteDatabase(30);
    Make()->Show();
    EXPECT_EQ(wxGetApp().Search, nullptr) << "not built before the window has painted";
    Click("ID_SEARCH");
    SearchDlg* search = wxGetApp().Search;
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->GetParent(), dialog);
    EXPECT_TRUE(search->IsShown());
    ASSERT_TRUE(PumpUntil([&] { return Records()->IsReady(); }, 3000));
    EXPECT_EQ(wxGetApp().Search, search) << "the paint and the pause make no second one";
}

// A window that never paints (started minimised) has the dialog, hidden, by
// the time its list takes selections.
TEST_F(MainWindowTest, ComplexSearchDialogIsThereWhenTheListIsReadyWithoutAPaint)
{
    WriteDatabase(30);
    // InitDialog without Show leaves the window unpainted, yet the search dialog still exists,
    // hidden, once the list is ready.
    Make()->InitDialog();
    ASSERT_TRUE(PumpUntil([&] { return Records()->IsReady(); }, 3000));
    SearchDlg* search = wxGetApp().Search;
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->GetParent(), dialog);
    EXPECT_FALSE(search->IsShown());
}

// The list becomes ready a pause after the load request, and the window
// answers events during the pause instead of sleeping through it.
TEST_F(MainWindowTest, StartUpPauseKeepsTheWindowAnswering)
{
    WriteDatabase(30);
    // The timestamp is taken before Make, so the 190 ms minimum is measured from the load request.
    const wxLongLong requested = wxGetLocalTimeMillis();
    Make()->Show(); // the first initialisation requests the load
    EXPECT_FALSE(Records()->IsReady());
    bool answered = false, readyWhenAnswered = true;
    // Queued before the list is ready; if it runs while the list is still not ready, the window
    // handled an event during the pause.
    dialog->CallAfter([&] {
        answered = true;
        readyWhenAnswered = Records()->IsReady();
    });
    ASSERT_TRUE(PumpUntil([&] { return answered; }, 3000));
    EXPECT_FALSE(readyWhenAnswered) << "an event handled during the pause";
    ASSERT_TRUE(PumpUntil([&] { return Records()->IsReady(); }, 3000));
    EXPECT_GE(wxGetLocalTimeMillis() - requested, 190) << "ready only after the pause";
    EXPECT_TRUE(seams.desktop->sleeps.empty()) << "no sleep on the window thread";
}

TEST_F(MainWindowTest, QuickSearchNeedsEveryKeyAndKeepsAHistory)
{
    WriteDatabase(30);
    RecordManager* store = Start();
    // t1, t10..t19 by author 1: records 1, 10, 13, 16 and 19.
    const wxString keys[] = {wxS("t1,著者1"), wxS("t1 著者1"), wxS("t1\u3000著者1")};
    for (const wxString& key : keys)
    {
        SCOPED_TRACE(key);
        wxGetApp().Detail->Show();
        QuickSearch(key);
        EXPECT_FALSE(wxGetApp().Detail->IsShown());
        EXPECT_EQ(Key()->GetValue(), "") << "the accepted text leaves the key box";
        WaitIdle();
        EXPECT_EQ(store->GetLevel(), 1);
        EXPECT_EQ(store->GetHitCount(), 5);
        EXPECT_EQ(Find<wxTextCtrl>("ID_NUMSERCHED")->GetValue(), "5");
        // Back returns to level 0, where the hit count again shows all 30 records.
        Click("ID_CANCELSEARCH");
        WaitIdle();
        EXPECT_EQ(store->GetLevel(), 0);
        EXPECT_EQ(Find<wxTextCtrl>("ID_NUMSERCHED")->GetValue(), "30");
    }
    EXPECT_EQ(History(), std::vector<wxString>({keys[2], keys[1], keys[0]})) << "newest first";

    // Repeating a text already in the history does not move it: keys[0] stays last.
    QuickSearch(keys[0]);
    WaitIdle();
    EXPECT_EQ(History(), std::vector<wxString>({keys[2], keys[1], keys[0]})) << "a known text keeps its place";
    // Differing only in letter case counts as a new text, so it goes in front as a fourth entry.
    QuickSearch(wxS("T1,著者1"));
    WaitIdle();
    EXPECT_EQ(History().size(), 4u) << "letter case counts";
    EXPECT_EQ(History()[0], wxS("T1,著者1"));
    EXPECT_TRUE(seams.prompter->messages.empty());
}

TEST_F(MainWindowTest, EmptyKeyOnlyReturnsTheFocus)
{
    WriteDatabase(3);
    RecordManager* store = Start();
    Find<wxWindow>("ID_SEARCHBUTTON")->SetFocus();
    QuickSearch(wxEmptyString);
    PumpEvents();
    wxWindow* focus = wxWindow::FindFocus();
    // On some platforms the combo box's focus lands on a native text child, so either the box or
    // its child counts as focused.
    EXPECT_TRUE(focus == Key() || (focus && focus->GetParent() == Key()));
    EXPECT_FALSE(store->IsBusy());
    EXPECT_EQ(store->GetLevel(), 0);
    EXPECT_TRUE(History().empty());
    EXPECT_TRUE(seams.prompter->messages.empty());
}

TEST_F(MainWindowTest, NothingToSearchIsRefusedWithoutAHistoryEntry)
{
    // A refusal shows exactly one prompt with fixed text and caption, leaves the text in the key
    // box, adds nothing to the history and starts no work.
    auto expectRefused = [&](const std::vector<wxString>& history) {
        seams.prompter->messages.clear();
        QuickSearch("t1");
        ASSERT_EQ(seams.prompter->messages.size(), 1u);
        EXPECT_EQ(seams.prompter->messages[0].text, wxS("検索対象レコードがありません。"));
        EXPECT_EQ(seams.prompter->messages[0].caption, wxS("検索の要求は、拒否されました。"));
        EXPECT_EQ(Key()->GetValue(), "t1");
        EXPECT_EQ(History(), history);
        EXPECT_FALSE(dialog->GetRecordManager()->IsBusy());
    };
    {
        SCOPED_TRACE("nothing loaded");
        wxGetApp().Settings->DatabaseFilename = dir / "missing.csv";
        Start();
        expectRefused({});
        CloseMainWindow();
    }
    {
        SCOPED_TRACE("a search without hits");
        WriteDatabase(30);
        RecordManager* store = Start();
        // The zero-hit search is accepted and goes into the history; only the later "t1" against
        // its empty level is refused.
        QuickSearch("nothing");
        WaitIdle();
        EXPECT_EQ(store->GetLevel(), 1);
        EXPECT_EQ(store->GetHitCount(), 0);
        EXPECT_EQ(store->GetGrid()->GetNumberRows(), 0);
        EXPECT_EQ(Find<wxTextCtrl>("ID_NUMSERCHED")->GetValue(), "0");
        expectRefused({"nothing"});
    }
}

TEST_F(MainWindowTest, BusyStoreRefusesTheQuickSearchButNotSilentlyTheBack)
{
    WriteDatabase(30);
    RecordManager* store = Start();
    // No WaitIdle follows, so this search is still running when the next request arrives.
    QuickSearch("t1");
    // The search's window steps wait for the GUI thread, which has not run yet.
    ASSERT_TRUE(store->IsBusy());
    QuickSearch("t2");
    ASSERT_EQ(seams.prompter->messages.size(), 1u);
    EXPECT_EQ(seams.prompter->messages[0].text, wxS("いま、別の作業を実行中です。ちょっとだけまってね。"));
    EXPECT_EQ(seams.prompter->messages[0].caption, wxS("検索の要求は、拒否されました。"));
    EXPECT_EQ(Key()->GetValue(), "t2") << "the refused text stays in the key box";
    // Unlike a refusal for an empty level, the busy refusal still puts "t2" in front of the
    // history.
    EXPECT_EQ(History(), std::vector<wxString>({"t2", "t1"}));

    Click("ID_CANCELSEARCH");
    EXPECT_EQ(seams.prompter->messages.size(), 1u) << "the back button passes a refusal over";
    WaitIdle();
    EXPECT_EQ(store->GetLevel(), 1);
    // 11 hits are t1 and t10 to t19, so the back click during the busy search was passed over
    // rather than undoing the level.
    EXPECT_EQ(store->GetHitCount(), 11);
}

TEST_F(MainWindowTest, BackGoesOneLevelAndNothingAtTheBottom)
{
    WriteDatabase(30);
    RecordManager* store = Start();
    QuickSearch("t1");
    WaitIdle();
    QuickSearch(wxS("著者1"));
    WaitIdle();
    EXPECT_EQ(store->GetLevel(), 2);
    EXPECT_EQ(store->GetHitCount(), 5); // records 1, 10, 13, 16 and 19
    // From level 2 back goes to level 1, whose count of 11 is for "t1" alone.
    Click("ID_CANCELSEARCH");
    WaitIdle();
    EXPECT_EQ(store->GetLevel(), 1);
    EXPECT_EQ(Find<wxTextCtrl>("ID_NUMSERCHED")->GetValue(), "11");
    Click("ID_CANCELSEARCH");
    WaitIdle();
    Click("ID_CANCELSEARCH");
    // A third back at level 0 leaves the store idle, and the highest level reached is still
    // recorded as 2.
    EXPECT_FALSE(store->IsBusy()) << "back at level 0 requests nothing";
    EXPECT_EQ(store->GetLevel(), 0);
    EXPECT_EQ(store->GetMaxLevel(), 2);
    EXPECT_TRUE(seams.prompter->messages.empty());
}

TEST_F(MainWindowTest, OutputDialogChangesStayEvenWhenCancelled)
{
    wxGetApp().Settings->DefaultOutputFilename = dir / "out.txt";
    WriteDatabase(3);
    Start();
    EXPECT_EQ(dialog->GetOutputFilename(), dir / "out.txt");
    EXPECT_EQ(dialog->GetOutputFormat(), 4);

    wxString shownName;
    int shownFormat = -1;
    // Queued before the click so it runs while the output dialog is open inside the click's
    // handler; it finds the dialog among the top-level windows, changes name and format, then
    // presses cancel.
    dialog->CallAfter([&] {
        FileOutput* output = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (FileOutput* f = dynamic_cast<FileOutput*>(w))
                output = f;
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->GetParent(), dialog);
        wxTextCtrl* name = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("ID_FILENAME", output));
        wxRadioBox* format = dynamic_cast<wxRadioBox*>(wxWindow::FindWindowByName("ID_FORMATSELECT", output));
        wxWindow* cancel = wxWindow::FindWindowByName("ID_CANCEL", output);
        ASSERT_TRUE(name && format && cancel);
        shownName = name->GetValue();
        shownFormat = format->GetSelection();
        name->SetValue(dir / "other.txt");
        format->SetSelection(1);
        // SetSelection raises no event, so the radio box event is sent by hand, carrying the new
        // index 1.
        wxCommandEvent choose(wxEVT_RADIOBOX, format->GetId());
        choose.SetEventObject(format);
        choose.SetInt(1);
        format->GetEventHandler()->ProcessEvent(choose);
        wxCommandEvent click(wxEVT_BUTTON, cancel->GetId());
        click.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(click);
    });
    Click("ID_FILEOUT");
    // The dialog opened with the current name and format 4, and kept the edits made before cancel:
    // other.txt and format 1.
    EXPECT_EQ(shownName, dir / "out.txt");
    EXPECT_EQ(shownFormat, 4);
    EXPECT_EQ(dialog->GetOutputFilename(), dir / "other.txt");
    EXPECT_EQ(dialog->GetOutputFormat(), 1);
    EXPECT_EQ(dialog->GetCharsPerLine(), 30);
    EXPECT_EQ(dialog->GetLinesBetweenRecords(), 2);
}

TEST_F(MainWindowTest, TabOnlySettingSplitsTheKeysAtTabsAlone)
{
    wxGetApp().Settings->SeparatorIsTabOnly = true;
    WriteDatabase(30);
    RecordManager* store = Start();
    // With the tab-only setting a blank stays inside the key, so "t1 著者1" matches nothing, while a
    // tab splits the text into the same two keys and gives 5 hits.
    const struct
    {
        const char* what;
        wxString key;
        int hits;
    } cases[] = {{"a blank is part of the key", wxS("t1 著者1"), 0}, {"a tab separates", wxS("t1\t著者1"), 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QuickSearch(c.key);
        WaitIdle();
        EXPECT_EQ(store->GetHitCount(), c.hits);
        // Back returns to level 0 after each case, so the next case searches all 30 records.
        Click("ID_CANCELSEARCH");
        WaitIdle();
    }
}
