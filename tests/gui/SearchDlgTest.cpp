/*
 * Tests the complex search dialog on a hidden main window, with the app's settings pointer
 * switched to an InitialFile owned by the test. The first group checks what the dialog builds and
 * how it lays out: its choice lists, tooltips, logo sizing, first placement, the rows switched on
 * and off by the AND/OR links, and clicks taken during a modal loop. SearchDlgSearchTest then
 * loads a six-record database into the main window's RecordManager and drives the dialog by
 * sending button, choice and mouse events by hand. It checks hit counts, key history, the colours
 * of the level panels, refusal messages, when the detail window hides, and dragging by the title
 * band.
 */
#include "app/Gui.h"
#include "searchdlg/SearchDlg.h"
#include "GuiTestUtil.h"
#include "app/NativeWindow.h"
#include "../core/TestUtil.h"
#include "mainwin/DetailDlg.h"
#include "mainwin/VorliskDialog.h"
#include "mainwin/WindowDragger.h"
#include "records/InitialFile.h"
#include "recordlist/RecordManager.h"

#include <wx/combobox.h>
#include <wx/file.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>
#include <functional>
#include <tuple>

namespace
{
// A main window (hidden) and the complex search dialog beside it, with the
// hub pointing at them and at a settings object of the test's own.
class SearchDlgTest : public ::testing::Test
{
protected:
    // The old Settings pointer is saved so that TearDown can put it back. The logo path names a
    // file that is never written, so by default the dialog is built without a logo.
    void SetUp() override
    {
        m_oldSettings = wxGetApp().Settings;
        wxGetApp().Settings = &settings;
        settings.SearchLogoFilename = dir / "no logo.png";
    }

    // The drag mouse source and the Detail pointer are cleared before the main window goes.
    // Destroying the main window takes the dialogs made as its children with it, and the pump lets
    // that deferred destruction finish before the app's pointers are nulled.
    void TearDown() override
    {
        WindowDragger::SetMouseSource(nullptr);
        wxGetApp().Detail = nullptr;
        if (main)
            main->Destroy();
        PumpEvents();
        wxGetApp().MainWindow = nullptr;
        wxGetApp().Search = nullptr;
        wxGetApp().Settings = m_oldSettings;
    }

    // The main window is made once and reused. A test that calls Make several times gets several
    // dialogs under the same main window, and the app's Search pointer names the newest one.
    SearchDlg* Make()
    {
        if (!main)
            main = new VorliskDialog(nullptr, wxID_ANY);
        main->SetSize(wxSize(700, 500));
        SearchDlg* dlg = new SearchDlg(main, wxID_ANY);
        wxGetApp().Search = dlg;
        return dlg;
    }

    template <typename T>
    static T* Get(SearchDlg* dlg, long id)
    {
        // The dynamic_cast gives null both for an unknown id and for a control of another type;
        // EXPECT_NE records a failure but still returns the null pointer.
        T* w = dynamic_cast<T*>(dlg->FindWindow(id));
        EXPECT_NE(w, nullptr);
        return w;
    }

    static wxString TipOf(wxWindow* w)
    {
        // Gives an empty string for a control without a tooltip, so untipped controls can be
        // compared with "".
        return w->GetToolTip() ? w->GetToolTip()->GetTip() : wxString();
    }

    // Shows the dialog and lets the window system map it, so that a late map
    // event cannot mark a dialog hidden afterwards as shown again.
    static void ShowSettled(SearchDlg* dlg)
    {
        ShowAndWait(dlg);
        // After ShowAndWait, events are pumped for a fixed 150 ms, sleeping 5 ms between rounds,
        // so that the map events arrive before the test goes on.
        const wxLongLong end = wxGetLocalTimeMillis() + 150;
        while (wxGetLocalTimeMillis() < end)
        {
            PumpEvents();
            wxMilliSleep(5);
        }
    }

    // SetSelection sends no event, so a wxEVT_CHOICE carrying the index in SetInt is built and
    // handed to the control's handler, running the dialog's own reaction as a user's pick would.
    static void Select(SearchDlg* dlg, long id, int index)
    {
        wxChoice* choice = Get<wxChoice>(dlg, id);
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice);
        event.SetInt(index);
        choice->GetEventHandler()->ProcessEvent(event);
    }

    RecordingSeams seams;
    TempDir dir;
    InitialFile settings;
    VorliskDialog* main = nullptr;

private:
    InitialFile* m_oldSettings = nullptr;
};

const long* RowTargets()
{
    // Entry r (0 to 5) belongs to search row r + 1. The same indexing holds for the comparison and
    // key arrays below.
    static const long ids[] = {SearchDlg::ID_SKEYNAME1, SearchDlg::ID_SKEYNAME2, SearchDlg::ID_SKEYNAME3,
                               SearchDlg::ID_SKEYNAME4, SearchDlg::ID_SKEYNAME5, SearchDlg::ID_SKEYNAME6};
    return ids;
}
const long* RowComparisons()
{
    static const long ids[] = {SearchDlg::ID_COMPCOND1, SearchDlg::ID_COMPCOND2, SearchDlg::ID_COMPCOND3,
                               SearchDlg::ID_COMPCOND4, SearchDlg::ID_COMPCOND5, SearchDlg::ID_COMPCOND6};
    return ids;
}
const long* RowKeys()
{
    static const long ids[] = {SearchDlg::ID_SKEY1, SearchDlg::ID_SKEY2, SearchDlg::ID_SKEY3,
                               SearchDlg::ID_SKEY4, SearchDlg::ID_SKEY5, SearchDlg::ID_SKEY6};
    return ids;
}
const long* Links()
{
    // There are five links for six rows. Link l (1-based) starts row l + 1: setting ID_ANDOR1
    // switches row 2 on.
    static const long ids[] = {SearchDlg::ID_ANDOR1, SearchDlg::ID_ANDOR2, SearchDlg::ID_ANDOR3,
                               SearchDlg::ID_ANDOR4, SearchDlg::ID_ANDOR5};
    return ids;
}
} // namespace

TEST_F(SearchDlgTest, ConstructionBuildsHiddenDialogWithItsChoicesAndSizes)
{
    SearchDlg* dlg = Make();
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_FALSE(dlg->IsPlaced());
    // The window name is the literal text "wxID_ANY", and the dialog has no caption or title.
    EXPECT_EQ(dlg->GetName(), "wxID_ANY");
    EXPECT_EQ(dlg->GetTitle(), "");
    EXPECT_FALSE(dlg->HasFlag(wxCAPTION));
    EXPECT_EQ(dlg->GetParent(), main);
    EXPECT_EQ(dlg->GetSize().GetWidth(), 560);
    EXPECT_EQ(dlg->GetMinSize(), wxSize(460, 240));

    // Every control carries its identifier's name.
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_SKEY4)->GetName(), "ID_SKEY4");
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_NESTLEVEL20)->GetName(), "ID_NESTLEVEL20");
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_Exclude)->GetName(), "ID_Exclude");

    for (int r = 0; r < 6; ++r)
    {
        SCOPED_TRACE(r + 1);
        wxChoice* comparison = Get<wxChoice>(dlg, RowComparisons()[r]);
        // Each comparison list holds 9 entries, with entry 0 blank, and starts on the blank one;
        // the target lists stay empty until the first show fills them.
        ASSERT_EQ(comparison->GetCount(), 9u);
        EXPECT_EQ(comparison->GetString(0), "");
        EXPECT_EQ(comparison->GetString(2), wxS("含まない"));
        EXPECT_EQ(comparison->GetString(8), wxS("　範囲"));
        EXPECT_EQ(comparison->GetSelection(), 0);
        EXPECT_EQ(Get<wxChoice>(dlg, RowTargets()[r])->GetCount(), 0u);
        wxComboBox* key = Get<wxComboBox>(dlg, RowKeys()[r]);
        EXPECT_EQ(key->GetValue(), "");
        EXPECT_EQ(key->GetCount(), 0u);
        EXPECT_EQ(key->GetBackgroundColour(), wxColour(255, 255, 208));
    }
    for (int l = 0; l < 5; ++l)
    {
        wxChoice* link = Get<wxChoice>(dlg, Links()[l]);
        ASSERT_EQ(link->GetCount(), 3u);
        EXPECT_EQ(link->GetString(1), "AND");
        EXPECT_EQ(link->GetString(2), "OR");
        EXPECT_EQ(link->GetSelection(), 0);
    }
    // Row 1 starts with its label, the others with their link to the row above.
    wxWindowList& row1 = dlg->FindWindow(SearchDlg::ID_PANEL3)->GetChildren();
    // Row 1's panel begins with its label, while row 6's panel (ID_PANEL10) begins with ID_ANDOR5.
    EXPECT_EQ(row1.front()->GetId(), SearchDlg::ID_STATICTEXT3);
    EXPECT_EQ(row1.front()->GetLabel(), wxS("検索キー"));
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_PANEL10)->GetChildren().front()->GetId(), SearchDlg::ID_ANDOR5);

    for (long id : {SearchDlg::ID_ORSEARCH, SearchDlg::ID_IGNORECASE, SearchDlg::ID_Exclude})
        EXPECT_FALSE(Get<wxCheckBox>(dlg, id)->GetValue());
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_CLOSEBUTTON)->GetLabel(), wxS("閉じる"));
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_SEARCHCANCEL)->GetLabel(), wxS("検索解除"));
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_CLEARCOND)->GetLabel(), wxS("全件表示"));
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_DIALOGLABEL)->GetFont().GetPointSize(), 12);
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_NESTLEVEL7)->GetSize(), wxSize(15, 20));

    // Wider: the key boxes take the extra width, the level row stays centred.
    dlg->Layout();
    // The width is measured after a Layout at the constructed 560, so that the +200 below is
    // compared with a laid-out box.
    const int keyWidth = dlg->FindWindow(SearchDlg::ID_SKEY2)->GetSize().GetWidth();
    dlg->SetSize(wxSize(760, dlg->GetSize().GetHeight()));
    dlg->Layout();
    // All 200 extra pixels go to the key box, so no other control in the row can take a share of
    // the width.
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_SKEY2)->GetSize().GetWidth(), keyWidth + 200);
    const int left = dlg->FindWindow(SearchDlg::ID_STATICTEXT9)->GetPosition().x;
    const wxRect last = dlg->FindWindow(SearchDlg::ID_NESTLEVEL20)->GetRect();
    // The gap left of the level row's label and the gap right of the last panel agree within 10
    // pixels, which is how the centring is checked.
    EXPECT_NEAR(left, dlg->GetClientSize().GetWidth() - last.GetRight(), 10);
}

TEST_F(SearchDlgTest, ToolTipsTellComparisonsAndLevelsApart)
{
    SearchDlg* dlg = Make();
    // Row 1's comparison tooltip is the long one, ending in a newline; rows 2 to 6 all share the
    // shorter text, whose last part explains the range comparison.
    const wxString longTip = TipOf(dlg->FindWindow(SearchDlg::ID_COMPCOND1));
    const wxString shortTip = TipOf(dlg->FindWindow(SearchDlg::ID_COMPCOND2));
    EXPECT_TRUE(longTip.EndsWith("\n"));
    EXPECT_NE(longTip.Find(wxS("　【範囲】　検索対象に、")), wxNOT_FOUND);
    EXPECT_TRUE(shortTip.EndsWith(wxS("　【範囲】　検索キーの最大・最小間の数値しか含まない")));
    for (int r = 2; r < 6; ++r)
        EXPECT_EQ(TipOf(dlg->FindWindow(RowComparisons()[r])), shortTip);

    struct
    {
        long id;
        const wchar_t* tip;
    } levels[] = {
        {SearchDlg::ID_NESTLEVEL1, L"左ボタンのクリックで、最初の検索結果を表示します。\nグレー表示の場合は、機能しません。"},
        {SearchDlg::ID_NESTLEVEL2, L"左ボタンのクリックで、２番目の検索結果を表示します。\nグレー表示の場合は、機能しません。"},
        {SearchDlg::ID_NESTLEVEL10, L"左ボタンのクリックで、１０番目の検索結果を表示します。\nグレー表示の場合は、機能しません。"},
        {SearchDlg::ID_NESTLEVEL19, L"左ボタンのクリックで、１９番目の検索結果を表示します。\nグレー表示の場合は、機能しません。"},
        {SearchDlg::ID_NESTLEVEL20, L""},
    };
    // Panels 1 to 19 each name their own position in full-width digits; panel 20 has no tooltip.
    for (const auto& l : levels)
        EXPECT_EQ(TipOf(dlg->FindWindow(l.id)), wxString(l.tip));

    // The logo, the labels, the separator line and the panels carry no tooltip.
    for (long id : {SearchDlg::ID_LOGO, SearchDlg::ID_DIALOGLABEL, SearchDlg::ID_STATICTEXT3,
                    SearchDlg::ID_STATICTEXT9, SearchDlg::ID_STATICLINE1, SearchDlg::ID_PANEL1,
                    SearchDlg::ID_PANEL3})
        EXPECT_EQ(TipOf(dlg->FindWindow(id)), "");
}

TEST_F(SearchDlgTest, LogoMakesTheDialogTallerByItsOwnHeight)
{
    // The first dialog has no logo because the SetUp path does not exist. Its height and its logo
    // control's height are the baseline for the dialogs that follow.
    const int plainHeight = Make()->GetSize().GetHeight();
    wxWindow* plainFiller1 = wxGetApp().Search->FindWindow(SearchDlg::ID_TITLEFILLER1);
    wxWindow* plainFiller2 = wxGetApp().Search->FindWindow(SearchDlg::ID_TITLEFILLER2);
    const int plainLogo = wxGetApp().Search->FindWindow(SearchDlg::ID_LOGO)->GetSize().GetHeight();
    // Without a logo the second filler takes the spare width.
    EXPECT_EQ(plainFiller1->GetSize().GetWidth(), 0);
    EXPECT_GE(plainFiller2->GetSize().GetWidth(), 200);

    const wxString logo = dir / "logo.bmp";
    // A 120x90 BMP is written and named in the settings before the next Make, because the dialog
    // reads the logo path while it is being built.
    ASSERT_TRUE(wxImage(120, 90).SaveFile(logo, wxBITMAP_TYPE_BMP));
    settings.SearchLogoFilename = logo;
    SearchDlg* dlg = Make();
    wxWindow* logoControl = dlg->FindWindow(SearchDlg::ID_LOGO);
    EXPECT_TRUE(static_cast<wxStaticBitmap*>(logoControl)->GetBitmap().IsOk());
    EXPECT_GE(logoControl->GetSize().GetHeight(), 90);
    EXPECT_EQ(dlg->GetSize().GetWidth(), 560);
    // The width stays at 560, and the dialog grows by exactly as much as the logo control grows.
    EXPECT_EQ(dlg->GetSize().GetHeight() - plainHeight, logoControl->GetSize().GetHeight() - plainLogo);
    // With a logo, the second filler shrinks to 4 pixels and the first takes the spare width.
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_TITLEFILLER2)->GetSize().GetWidth(), 4);
    EXPECT_GT(dlg->FindWindow(SearchDlg::ID_TITLEFILLER1)->GetSize().GetWidth(), 0);

    // A file that is no image: no logo, the fillers keep the logo arrangement.
    const wxString junk = dir / "junk.png";
    wxFile(junk, wxFile::write).Write("not an image");
    settings.SearchLogoFilename = junk;
    // Silences the log message from the failed image load for the rest of the test.
    wxLogNull quiet;
    dlg = Make();
    // The unreadable file leaves the bitmap invalid, yet the same height rule holds and the second
    // filler stays at 4 pixels.
    EXPECT_FALSE(static_cast<wxStaticBitmap*>(dlg->FindWindow(SearchDlg::ID_LOGO))->GetBitmap().IsOk());
    EXPECT_EQ(dlg->GetSize().GetHeight() - plainHeight,
              dlg->FindWindow(SearchDlg::ID_LOGO)->GetSize().GetHeight() - plainLogo);
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_TITLEFILLER2)->GetSize().GetWidth(), 4);
}

// A search logo wider than the screen gives way to the rest of the dialog:
// cut, not dropped, and the dialog's outer frame stays whole on the screen.
TEST_F(SearchDlgTest, AWideLogoKeepsTheDialogOnTheScreen)
{
    const wxSize display = wxGetDisplaySize();
    // The desktop seam is given the real display size, because the check below measures the dialog
    // on the real screen.
    seams.desktop->displaySize = display;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    const wxString logo = dir / "wide.png";
    // The logo is at least 1300 pixels wide and always 20 pixels wider than the display.
    ASSERT_TRUE(wxImage(std::max(1300, display.x + 20), 100).SaveFile(logo, wxBITMAP_TYPE_PNG));
    settings.SearchLogoFilename = logo;
    SearchDlg* dlg = Make();
    ShowSettled(dlg);
    wxRect outer;
    // Builds the outer frame from the client area's screen position plus the frame insets the
    // window system reports, and checks it against the whole display.
    const auto onScreen = [&] {
        NativeWindow::Insets frame;
        NativeWindow::FrameInsets(dlg, frame);
        const wxRect inside(dlg->ClientToScreen(wxPoint(0, 0)), dlg->GetClientSize());
        outer = wxRect(inside.x - frame.left, inside.y - frame.top, inside.width + frame.Width(),
                       inside.height + frame.Height());
        return wxRect(display).Contains(outer);
    };
    // The window manager may move the dialog late, so the check is retried for up to 3 seconds.
    EXPECT_TRUE(PumpUntil(onScreen, 3000)) << outer.x << "," << outer.y << " " << outer.width << "x" << outer.height;
    const int logoWidth = Get<wxStaticBitmap>(dlg, SearchDlg::ID_LOGO)->GetBitmap().GetWidth();
    // The logo is cut below the display width but keeps more than half of it.
    EXPECT_LT(logoWidth, display.x);
    EXPECT_GT(logoWidth, display.x / 2);
    wxWindow* close = dlg->FindWindow(SearchDlg::ID_CLOSEBUTTON);
    EXPECT_TRUE(outer.Contains(close->GetScreenRect())) << "the close button is whole";
}

// On a busy machine the toolkit may answer a late configure with a size it
// asked for itself before, once the dialog stood as placed: that size is
// not its user's, and the placed one comes back before the placement ends.
TEST_F(SearchDlgTest, ALateSizeFromTheToolkitWhileThePlacementSettlesIsUndone)
{
    seams.desktop->displaySize = wxSize(1024, 768);
    // The stored width of 700 is the placed size the test expects to survive the toolkit's
    // shrinks.
    settings.Search_Width = 700;
    SearchDlg* dlg = Make();
    dlg->Show();
    // Shrunk at every second check of the timer it settles by that finds it
    // as placed, three times: past the placement's own second run, which
    // would give the size back anyway.
    int checks = 0, shrunk = 0;
    // The dialog counts as placed only while it is still settling, is on screen and has a 700-wide
    // frame; a shrink is only attempted at such a moment.
    const auto placed = [&] {
        return dlg->IsSettling() && NativeWindow::IsOnScreen(dlg) && NativeWindow::FrameRect(dlg).width == 700;
    };
    struct Checks : wxEventFilter
    {
        std::function<void()> seen;
        int FilterEvent(wxEvent& event) override
        {
            // The filter sees every timer event in the program, not only the dialog's, and lets
            // each one go on to its handler.
            if (event.GetEventType() == wxEVT_TIMER)
                seen();
            return Event_Skip;
        }
    } filter;
    filter.seen = [&] {
        // Only every second placed check shrinks, and at most three times. With three shrinks the
        // last one comes after the placement's own second run, so that run alone cannot restore
        // the width.
        if (shrunk == 3 || !placed() || ++checks % 2 != 0)
            return;
        // 620 stands in for the size the toolkit answers with; it is narrower than the placed 700.
        dlg->SetSize(wxSize(620, dlg->GetSize().GetHeight()));
        ++shrunk;
    };
    wxEvtHandler::AddFilter(&filter);
    // Settling has up to 10 seconds to end, and the filter is removed right after so that later
    // timers are not touched.
    EXPECT_TRUE(PumpUntil([&] { return !dlg->IsSettling(); }, 10000));
    wxEvtHandler::RemoveFilter(&filter);
    // At least one shrink must have happened; otherwise the test has not reached the late-resize
    // case.
    EXPECT_GE(shrunk, 1);
    EXPECT_TRUE(PumpUntil([&] { return NativeWindow::FrameRect(dlg).width == 700; }, 3000))
        << NativeWindow::FrameRect(dlg).width << " wide";
}

// On its way to its first place the dialog passes through narrower widths
// than its title band needs: the constructed 560, and the sizes the toolkit
// and a window manager go through. At every one its buttons keep their best
// size, the band cut at its far end rather than squeezed; GTK complains of a
// button given less than its own borders.
TEST_F(SearchDlgTest, AWideLogoSqueezesNoButtonAtAnyWidth)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    const wxString logo = dir / "wide.png";
    ASSERT_TRUE(wxImage(1300, 100).SaveFile(logo, wxBITMAP_TYPE_PNG));
    settings.SearchLogoFilename = logo;
    SearchDlg* dlg = Make();
    // The sizer's minimum width is what the title band needs with the 1300-pixel logo in it, so
    // every width tested below is at or under that need.
    const int need = dlg->GetSizer()->GetMinSize().GetWidth();
    ASSERT_GT(need, 1000) << "the logo widens the band";
    std::vector<wxButton*> buttons;
    for (long id : {SearchDlg::ID_CLOSEBUTTON, SearchDlg::ID_SEARCH, SearchDlg::ID_SEARCHCANCEL,
                    SearchDlg::ID_CLEARCOND})
        buttons.push_back(Get<wxButton>(dlg, id));
    // Width 0 stands for the dialog as constructed, with no resize; the rest run from the minimum
    // 460 up to the exact need.
    for (int width : {0, 460, need / 2, need - 40, need - 1, need})
    {
        if (width > 0)
        {
            dlg->SetSize(wxSize(width, dlg->GetSize().GetHeight()));
            dlg->Layout();
        }
        for (wxButton* button : buttons)
        {
            // The best size is recomputed, not taken from a cache, so it is compared with what the
            // button really needs now.
            button->InvalidateBestSize();
            const wxSize best = button->GetBestSize(), size = button->GetSize();
            EXPECT_TRUE(size.x >= best.x && size.y >= best.y)
                << button->GetLabel() << " " << size.x << "x" << size.y << " < best " << best.x << "x" << best.y
                << " at " << (width > 0 ? wxString::Format("%d", width) : wxString("the constructed width"));
        }
    }
}

TEST_F(SearchDlgTest, FirstShowPlacesOnceAndResetsRows)
{
    seams.desktop->displaySize = wxSize(1024, 768);
    settings.Search_Width = 700;
    SearchDlg* dlg = Make();
    const int inside = dlg->GetClientSize().GetHeight();
    ShowSettled(dlg);
    EXPECT_TRUE(dlg->IsPlaced());
    // Placing the dialog to the right of a 700-wide main window would take it past 1024, so it
    // goes to the right edge at x = 324, at the top.
    EXPECT_EQ(dlg->GetPosition(), wxPoint(1024 - 700, 0)) << "700 + 700 is off the display";
    // A window manager's title bar comes on top of the rows' height.
    EXPECT_EQ(dlg->GetSize().GetWidth(), 700);
    // The client height is the one set at construction, so any window manager title bar is added
    // outside the rows rather than taken from them.
    EXPECT_EQ(dlg->GetClientSize().GetHeight(), inside);

    for (int r = 0; r < 6; ++r)
    {
        SCOPED_TRACE(r + 1);
        wxChoice* targets = Get<wxChoice>(dlg, RowTargets()[r]);
        // Without a database the target lists hold only the blank entry and 全項目, with 全項目 chosen
        // and comparison 1 chosen. Only row 1 and link 1 are switched on.
        ASSERT_GE(targets->GetCount(), 2u);
        EXPECT_EQ(targets->GetString(0), "");
        EXPECT_EQ(targets->GetString(1), wxS("全項目"));
        EXPECT_EQ(targets->GetSelection(), 1);
        EXPECT_EQ(Get<wxChoice>(dlg, RowComparisons()[r])->GetSelection(), 1);
        EXPECT_EQ(targets->IsThisEnabled(), r == 0);
        EXPECT_EQ(dlg->FindWindow(RowKeys()[r])->IsThisEnabled(), r == 0);
    }
    for (int l = 0; l < 5; ++l)
        EXPECT_EQ(dlg->FindWindow(Links()[l])->IsThisEnabled(), l == 0);

    // Shown again: not moved, rows not reset.
    dlg->Move(50, 60);
    Get<wxChoice>(dlg, SearchDlg::ID_COMPCOND1)->SetSelection(5);
    dlg->Hide();
    ShowSettled(dlg);
    EXPECT_EQ(dlg->GetPosition(), wxPoint(50, 60));
    EXPECT_EQ(Get<wxChoice>(dlg, SearchDlg::ID_COMPCOND1)->GetSelection(), 5);
    // A second show keeps its position and the user's choices, and does not add the target entries
    // a second time.
    EXPECT_EQ(Get<wxChoice>(dlg, SearchDlg::ID_SKEYNAME1)->GetCount(), 2u);

    // The close button hides it.
    wxCommandEvent click(wxEVT_BUTTON, SearchDlg::ID_CLOSEBUTTON);
    wxWindow* close = dlg->FindWindow(SearchDlg::ID_CLOSEBUTTON);
    click.SetEventObject(close);
    close->GetEventHandler()->ProcessEvent(click);
    PumpEvents();
    EXPECT_FALSE(dlg->IsShown());
}

TEST_F(SearchDlgTest, RowsFollowTheAndOrChain)
{
    SearchDlg* dlg = Make();
    ShowSettled(dlg);
    auto rowEnabled = [&](int r) { return dlg->FindWindow(RowKeys()[r - 1])->IsThisEnabled(); };
    auto linkEnabled = [&](int l) { return dlg->FindWindow(Links()[l - 1])->IsThisEnabled(); };

    // Choosing AND in link 1 switches row 2 and link 2 on, but row 3 stays off until link 2 has a
    // value.
    Select(dlg, SearchDlg::ID_ANDOR1, 1);
    EXPECT_TRUE(rowEnabled(2));
    EXPECT_TRUE(linkEnabled(2));
    EXPECT_FALSE(rowEnabled(3));
    EXPECT_FALSE(linkEnabled(3));

    Select(dlg, SearchDlg::ID_ANDOR2, 2);
    Select(dlg, SearchDlg::ID_SKEYNAME3, 0);
    Get<wxComboBox>(dlg, SearchDlg::ID_SKEY3)->SetValue("abc");
    EXPECT_TRUE(rowEnabled(3));
    EXPECT_TRUE(linkEnabled(3));
    EXPECT_TRUE(dlg->FindWindow(SearchDlg::ID_COMPCOND3)->IsThisEnabled());

    // Cutting the chain at the top switches everything below off, but the
    // switched-off rows keep their choices and texts.
    Select(dlg, SearchDlg::ID_ANDOR1, 0);
    for (int r = 2; r <= 6; ++r)
        EXPECT_FALSE(rowEnabled(r)) << r;
    EXPECT_TRUE(linkEnabled(1));
    for (int l = 2; l <= 5; ++l)
        EXPECT_FALSE(linkEnabled(l)) << l;
    EXPECT_EQ(Get<wxChoice>(dlg, SearchDlg::ID_ANDOR2)->GetSelection(), 2);
    EXPECT_EQ(Get<wxChoice>(dlg, SearchDlg::ID_SKEYNAME3)->GetSelection(), 0);
    EXPECT_EQ(Get<wxComboBox>(dlg, SearchDlg::ID_SKEY3)->GetValue(), "abc");

    // Reset gives the switched-off rows their defaults again.
    dlg->UpdateRows(true);
    EXPECT_EQ(Get<wxChoice>(dlg, SearchDlg::ID_ANDOR2)->GetSelection(), 0);
    EXPECT_EQ(Get<wxChoice>(dlg, SearchDlg::ID_SKEYNAME3)->GetSelection(), 1);
}

TEST_F(SearchDlgTest, TakesClicksWhileTheMainWindowRunsModal)
{
    // The dialog must land on the real display to be clicked.
    seams.desktop->displaySize = wxGetDisplaySize();
    main = new VorliskDialog(nullptr, wxID_ANY);
    bool shown = false, hiddenByClick = false;
    // CallAfter runs this inside the main window's modal loop. EndModal is called in every case,
    // so ShowModal returns even when no dialog appears.
    main->CallAfter([&] {
        // Made once the main window has been painted.
        PumpUntil([] { return wxGetApp().Search != nullptr; }, 3000);
        SearchDlg* dlg = wxGetApp().Search;
        if (dlg)
        {
            ShowSettled(dlg);
            shown = dlg->IsShown();
            wxWindow* close = dlg->FindWindow(SearchDlg::ID_CLOSEBUTTON);
            wxUIActionSimulator mouse;
            // A real mouse move and click, rather than a hand-built event, so the click must get
            // through the modal loop's grab.
            mouse.MouseMove(close->ClientToScreen(wxPoint(close->GetSize().x / 2, close->GetSize().y / 2)));
            mouse.MouseClick();
            hiddenByClick = PumpUntil([&] { return !dlg->IsShown(); }, 3000);
        }
        main->EndModal(0);
    });
    main->ShowModal();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hiddenByClick) << "the main window's modal grab swallowed the click";
}

namespace
{
// The dialog over a small loaded database; the record store is the main
// window's own.
class SearchDlgSearchTest : public SearchDlgTest
{
protected:
    void SetUp() override
    {
        SearchDlgTest::SetUp();
        // The dialog is made before the database is loaded, and first shown only afterwards. Its
        // first show fills the target lists from the loaded field names.
        dlg = Make();
        dir.WriteText("db.csv", wxS("発行年,月号,タイトル,著者\r\n"
                                    "2001,1,Alpha,山田\r\n"
                                    "2002,2,beta,佐藤\r\n"
                                    "2003,3,Gamma,山田\r\n"
                                    "2004,4,alpha beta,鈴木\r\n"
                                    "2005,5,Delta,佐藤\r\n"
                                    "2006,6,ALPHA,田中\r\n"));
        ASSERT_TRUE(Records().LoadFile(dir / "db.csv"));
        WaitIdle();
        // Called once the load has ended, as RecordManagerTest also does before its first search.
        Records().SetReady();
        ShowSettled(dlg);
    }

    RecordManager& Records() { return *main->GetRecordManager(); }

    void WaitIdle()
    {
        ASSERT_TRUE(PumpUntil([&] { return !Records().IsBusy(); }));
        PumpEvents();
    }

    // Fills row r (1 to 6): target index, comparison index, key text.
    void Row(int r, int target, int comparison, const wxString& key)
    {
        // A target index of 0 is blank, 1 is the whole line and k is field k - 2. Setting values
        // directly sends no events, so the rows' on/off state is left as it was.
        Get<wxChoice>(dlg, RowTargets()[r - 1])->SetSelection(target);
        Get<wxChoice>(dlg, RowComparisons()[r - 1])->SetSelection(comparison);
        Key(r)->SetValue(key);
    }

    wxComboBox* Key(int r) { return Get<wxComboBox>(dlg, RowKeys()[r - 1]); }

    void Click(long id)
    {
        wxWindow* button = dlg->FindWindow(id);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        // The button event is handled at once, in this call; any job it starts still needs
        // WaitIdle to finish.
        button->GetEventHandler()->ProcessEvent(event);
    }

    // Searches and waits for the worker; the number of hits afterwards.
    int Search()
    {
        // Returns the hit count of the level the search produced, after the job has ended.
        Click(SearchDlg::ID_SEARCH);
        WaitIdle();
        return Records().GetHitCount();
    }

    void ClickPanel(int n)
    {
        wxWindow* panel = dlg->FindWindow(LevelPanelId(n));
        // A left-button press is what the level panels react to, so a click is modelled as
        // LEFT_DOWN alone.
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(event);
    }

    static long LevelPanelId(int n)
    {
        static const long ids[] = {
            SearchDlg::ID_NESTLEVEL1,  SearchDlg::ID_NESTLEVEL2,  SearchDlg::ID_NESTLEVEL3,
            SearchDlg::ID_NESTLEVEL4,  SearchDlg::ID_NESTLEVEL5,  SearchDlg::ID_NESTLEVEL6,
            SearchDlg::ID_NESTLEVEL7,  SearchDlg::ID_NESTLEVEL8,  SearchDlg::ID_NESTLEVEL9,
            SearchDlg::ID_NESTLEVEL10, SearchDlg::ID_NESTLEVEL11, SearchDlg::ID_NESTLEVEL12,
            SearchDlg::ID_NESTLEVEL13, SearchDlg::ID_NESTLEVEL14, SearchDlg::ID_NESTLEVEL15,
            SearchDlg::ID_NESTLEVEL16, SearchDlg::ID_NESTLEVEL17, SearchDlg::ID_NESTLEVEL18,
            SearchDlg::ID_NESTLEVEL19, SearchDlg::ID_NESTLEVEL20};
        return ids[n - 1];
    }

    // The colours of panels 1 to 19 as a text: B black, G green, L light grey.
    wxString Colours()
    {
        wxString text;
        for (int n = 1; n < 20; ++n)
        {
            const wxColour c = dlg->FindWindow(LevelPanelId(n))->GetBackgroundColour();
            // Any other colour shows as ?, so an unexpected colour fails the string comparison.
            text += c == wxColour(0, 0, 0) ? "B" : c == wxColour(0, 255, 0) ? "G" : c == wxColour(192, 192, 192) ? "L" : "?";
        }
        return text;
    }

    static wxArrayString History(wxComboBox* key) { return key->GetStrings(); }

    SearchDlg* dlg = nullptr;
};
} // namespace

TEST_F(SearchDlgSearchTest, TargetListsHoldTheFieldNamesOnce)
{
    wxChoice* targets = Get<wxChoice>(dlg, SearchDlg::ID_SKEYNAME6);
    // Six entries: the blank, 全項目, then the four field names with none repeated.
    ASSERT_EQ(targets->GetCount(), 6u);
    EXPECT_EQ(targets->GetString(1), wxS("全項目"));
    EXPECT_EQ(targets->GetString(2), wxS("発行年"));
    EXPECT_EQ(targets->GetString(5), wxS("著者"));
}

TEST_F(SearchDlgSearchTest, RowsTakePartByTargetAndKeyNotByEnabledState)
{
    struct Case
    {
        const char* what;
        // These are the link values before any cut; with cutChain the final blank on ID_ANDOR1
        // switches rows 2 and 3 off while their links keep these values.
        int andOr1, andOr2;           // the links as the user left them
        int row2Target, row3Target;   // 0 blank, 1 whole line, k field k-2
        const wchar_t* row1Key;
        const wchar_t* row2Key;
        const wchar_t* row3Key;
        bool cutChain;                // ID_ANDOR1 set back to blank before searching
        int hits;
    } cases[] = {
        {"row 1 alone", 0, 0, 1, 1, L"山田", L"", L"", false, 2},
        {"rows 1 and 3, row 2 without key: joined by row 3's link (AND)", 1, 1, 1, 1, L"山田", L"", L"Gamma",
         false, 1},
        {"rows 1 and 3, row 2 without key: joined by row 3's link (OR)", 1, 2, 1, 1, L"山田", L"", L"田中", false,
         3},
        {"disabled row 3 still joins by the AND its link shows", 1, 1, 1, 5, L"200", L"", L"佐藤", true, 2},
        {"disabled row 2 with a key joins by OR (its link is blank)", 1, 0, 1, 1, L"山田", L"鈴木", L"", true, 3},
        {"blank target: the row is ignored", 1, 0, 0, 1, L"山田", L"鈴木", L"", false, 2},
        {"a key of blanks only is ignored", 1, 0, 1, 1, L"山田", L"  \t", L"", false, 2},
        {"an ideographic space is a key, not a blank", 1, 0, 1, 1, L"山田", L"　", L"", false, 2},
    };
    // Each case starts from level 0 through ShowAll, so every accepted search lands on level 1.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Records().ShowAll());
        WaitIdle();
        Row(1, 1, 1, c.row1Key);
        Select(dlg, SearchDlg::ID_ANDOR1, c.andOr1);
        Select(dlg, SearchDlg::ID_ANDOR2, c.andOr2);
        Row(2, c.row2Target, 1, c.row2Key);
        Row(3, c.row3Target, 1, c.row3Key);
        if (c.cutChain)
            Select(dlg, SearchDlg::ID_ANDOR1, 0);
        // In the row 3 AND case, row 1's 200 matches all six years and row 3 looks for 佐藤 in field
        // 5 - 2 = 3 (著者), leaving records 2 and 5. With the OR case, 山田 or 田中 in the whole line
        // gives records 1, 3 and 6.
        EXPECT_EQ(Search(), c.hits);
        EXPECT_EQ(Records().GetLevel(), 1);
        for (int r = 1; r <= 6; ++r)
            EXPECT_EQ(Key(r)->GetValue(), "") << r;
        // After the search only row 1 is on and every link is blank.
        for (int l = 0; l < 5; ++l)
            EXPECT_EQ(Get<wxChoice>(dlg, Links()[l])->GetSelection(), 0);
        EXPECT_FALSE(Key(2)->IsThisEnabled());
        EXPECT_FALSE(dlg->FindWindow(SearchDlg::ID_ANDOR2)->IsThisEnabled());
    }
    EXPECT_TRUE(seams.prompter->messages.empty());
    // Row 2's history holds 鈴木 once, although two cases used it, plus the ideographic space; the
    // blanks-and-tab key was never added.
    EXPECT_EQ(History(Key(2)).size(), 2u) << "the ideographic space and the key of row 2";
}

TEST_F(SearchDlgSearchTest, NothingUsableSearchesNothingButClearsTheKeys)
{
    // A blank target leaves row 1 unusable and blanks alone leave row 2 unusable, so no search is
    // started. Both keys are still cleared, and nothing is added to their histories.
    Row(1, 0, 1, wxS("山田"));
    Row(2, 1, 1, wxS("   "));
    Click(SearchDlg::ID_SEARCH);
    EXPECT_FALSE(Records().IsBusy());
    EXPECT_EQ(Records().GetLevel(), 0);
    EXPECT_EQ(Key(1)->GetValue(), "");
    EXPECT_EQ(Key(2)->GetValue(), "");
    EXPECT_EQ(Key(1)->GetCount(), 0u);
    EXPECT_EQ(Key(2)->GetCount(), 0u);
    EXPECT_TRUE(seams.prompter->messages.empty());
}

TEST_F(SearchDlgSearchTest, HistoryKeepsFirstPlaceTrimmedAndCaseExact)
{
    // The newest key goes to the front and a repeat keeps its old place. alpha  is stored trimmed
    // as alpha, so the later alpha is a repeat, but ALPHA differs by case. That gives ALPHA, beta,
    // alpha.
    for (const wchar_t* key : {L"alpha ", L"beta", L"alpha", L"ALPHA", L"beta"})
    {
        ASSERT_TRUE(Records().ShowAll());
        WaitIdle();
        Row(1, 1, 1, key);
        Search();
    }
    wxArrayString history = History(Key(1));
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0], "ALPHA");
    EXPECT_EQ(history[1], "beta");
    EXPECT_EQ(history[2], "alpha");
}

TEST_F(SearchDlgSearchTest, SwitchesReachTheConditions)
{
    struct Case
    {
        const char* what;
        bool orSearch, ignoreCase, exclude;
        const wchar_t* key;
        int hits;
    } cases[] = {
        {"all keys must be found", false, false, false, L"alpha beta", 1},
        {"OR search: any key", true, false, false, L"alpha Delta", 2},
        {"ignore case", false, true, false, L"alpha", 3},
        {"exclude the matches", false, false, true, L"山田", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Records().ShowAll());
        WaitIdle();
        Get<wxCheckBox>(dlg, SearchDlg::ID_ORSEARCH)->SetValue(c.orSearch);
        Get<wxCheckBox>(dlg, SearchDlg::ID_IGNORECASE)->SetValue(c.ignoreCase);
        Get<wxCheckBox>(dlg, SearchDlg::ID_Exclude)->SetValue(c.exclude);
        Row(1, 1, 1, c.key);
        EXPECT_EQ(Search(), c.hits);
        // The program never changes the switches.
        EXPECT_EQ(Get<wxCheckBox>(dlg, SearchDlg::ID_Exclude)->GetValue(), c.exclude);
    }
}

TEST_F(SearchDlgSearchTest, LevelPanelsColourAndJump)
{
    EXPECT_EQ(Colours(), wxString('L', 19));
    for (int i = 0; i < 5; ++i)
    {
        // Every year begins with 200, so each of the five searches keeps all six records and opens
        // one deeper level.
        Row(1, 1, 1, "200");
        Search();
    }
    EXPECT_EQ(Colours(), wxString('B', 5) + wxString('L', 14));
    Click(SearchDlg::ID_SEARCHCANCEL);
    WaitIdle();
    Click(SearchDlg::ID_SEARCHCANCEL);
    WaitIdle();
    EXPECT_EQ(Records().GetLevel(), 3);
    // Panels up to the current level are black; levels that exist beyond it are green; panels with
    // no level are light grey.
    EXPECT_EQ(Colours(), "BBBGG" + wxString('L', 14));

    // A grey panel has no level behind it, and panel 20 never takes a click, so neither starts a
    // job.
    ClickPanel(6); // grey: nothing at all
    ClickPanel(20);
    EXPECT_FALSE(Records().IsBusy());
    EXPECT_EQ(Records().GetLevel(), 3);

    ClickPanel(5);
    WaitIdle();
    EXPECT_EQ(Records().GetLevel(), 5);
    EXPECT_EQ(Colours(), wxString('B', 5) + wxString('L', 14));

    ClickPanel(5); // the current level: no change
    WaitIdle();
    EXPECT_EQ(Records().GetLevel(), 5);

    Click(SearchDlg::ID_CLEARCOND);
    WaitIdle();
    EXPECT_EQ(Records().GetLevel(), 0);
    // After show all, every existing level is beyond the current level 0, so all five panels turn
    // green.
    EXPECT_EQ(Colours(), wxString('G', 5) + wxString('L', 14));

    // A level changed while the dialog was hidden shows at the next show.
    dlg->Hide();
    ASSERT_TRUE(Records().GoToLevel(4));
    WaitIdle();
    ShowSettled(dlg);
    EXPECT_EQ(Colours(), "BBBBG" + wxString('L', 14));
    // The deepest panel keeps the dialog's own colour throughout.
    EXPECT_FALSE(dlg->FindWindow(SearchDlg::ID_NESTLEVEL20)->InheritsBackgroundColour() &&
                 dlg->FindWindow(SearchDlg::ID_NESTLEVEL20)->GetBackgroundColour() == wxColour(0, 0, 0));
    EXPECT_TRUE(seams.prompter->messages.empty());
}

TEST_F(SearchDlgSearchTest, BusyAndEmptyRefusalsSayWhy)
{
    const wxString busy = wxS("いま、別の作業を実行中です。ちょっとだけまってね。");
    Row(1, 1, 1, "200");
    Click(SearchDlg::ID_SEARCH);
    // The search's job cannot end until the GUI thread runs, so each of the four requests below
    // comes while it is busy.
    ASSERT_TRUE(Records().IsBusy()) << "the job waits for the GUI thread";
    Row(1, 1, 1, "Alpha");
    Select(dlg, SearchDlg::ID_ANDOR1, 2);
    Click(SearchDlg::ID_SEARCH);
    Click(SearchDlg::ID_SEARCHCANCEL);
    Click(SearchDlg::ID_CLEARCOND);
    ClickPanel(1);
    WaitIdle();
    ASSERT_EQ(seams.prompter->messages.size(), 4u);
    // The caption names the refused request, in click order: search, back, show all, panel jump.
    // The text is the same busy message for all four.
    const wxString captions[] = {wxS("検索の要求は、拒否されました。"), wxS("絞込解除の要求は、拒否されました。"),
                                 wxS("全件表示の要求は、拒否されました。"), wxS("絞込結果表示の要求は、拒否されました。")};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(seams.prompter->messages[i].text, busy);
        EXPECT_EQ(seams.prompter->messages[i].caption, captions[i]);
    }
    // The refused search still cleared its keys and kept its history and links.
    EXPECT_EQ(Key(1)->GetValue(), "");
    // The refused search still moved its key into the history before it was refused.
    EXPECT_EQ(History(Key(1))[0], "Alpha");
    EXPECT_EQ(Get<wxChoice>(dlg, SearchDlg::ID_ANDOR1)->GetSelection(), 2);
    EXPECT_EQ(Records().GetLevel(), 1);

    // A level without hits refuses before anything is read or cleared.
    seams.prompter->messages.clear();
    Row(1, 1, 1, wxS("存在しない"));
    // The failed search still opens level 2, a level with no records.
    EXPECT_EQ(Search(), 0);
    Row(1, 1, 1, "Alpha");
    // The next search is refused for lack of records before the dialog reads its rows, so the key
    // stays in its box.
    Click(SearchDlg::ID_SEARCH);
    ASSERT_EQ(seams.prompter->messages.size(), 1u);
    EXPECT_EQ(seams.prompter->messages[0].text, wxS("検索対象レコードがありません。"));
    EXPECT_EQ(seams.prompter->messages[0].caption, wxS("検索の要求は、拒否されました。"));
    EXPECT_EQ(Key(1)->GetValue(), "Alpha");
    EXPECT_EQ(Records().GetLevel(), 2);
}

TEST_F(SearchDlgSearchTest, DetailWindowHidesAfterSearchAndJumpOnly)
{
    DetailDlg* detail = new DetailDlg(main, wxID_ANY);
    wxGetApp().Detail = detail;
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool hidden;
    } steps[] = {
        {"accepted search", [&] { Row(1, 1, 1, "200"); Click(SearchDlg::ID_SEARCH); }, true},
        {"back", [&] { Click(SearchDlg::ID_SEARCHCANCEL); }, false},
        {"show all", [&] { Click(SearchDlg::ID_CLEARCOND); }, false},
        {"jump to level 1", [&] { ClickPanel(1); }, true},
        {"jump to the current level", [&] { ClickPanel(1); }, true},
        {"grey panel", [&] { ClickPanel(2); }, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        detail->Show();
        step.act();
        // Checked before the worker's job ends: the record list may show it again.
        EXPECT_EQ(detail->IsShown(), !step.hidden);
        // Each step's job is waited out before the next step, so the next request is not refused
        // as busy.
        WaitIdle();
    }
}

TEST_F(SearchDlgSearchTest, TitleBandDragsTheDialog)
{
    std::vector<wxMouseState> states;
    // Press at (100,100), drag to (110,120), release at (130,150). The source keeps returning the
    // last state once the script is used up.
    for (auto p : {std::make_tuple(100, 100, true), std::make_tuple(110, 120, true), std::make_tuple(130, 150, false)})
    {
        wxMouseState s;
        s.SetPosition(wxPoint(std::get<0>(p), std::get<1>(p)));
        s.SetLeftDown(std::get<2>(p));
        states.push_back(s);
    }
    size_t next = 0;
    WindowDragger::SetMouseSource([&] { return states[std::min(next++, states.size() - 1)]; });
    dlg->Move(200, 100);
    const wxPoint start = dlg->GetPosition();
    wxWindow* label = dlg->FindWindow(SearchDlg::ID_DIALOGLABEL);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(label);
    label->GetEventHandler()->ProcessEvent(press);
    // The dialog moves by the whole way from press to release, (30,50), and the label has released
    // the mouse capture by the end.
    EXPECT_EQ(dlg->GetPosition(), start + wxPoint(30, 50));
    EXPECT_FALSE(label->HasCapture());
}

TEST_F(SearchDlgSearchTest, MainWindowSearchAndBackRecolourThePanels)
{
    wxComboBox* quickKey = dynamic_cast<wxComboBox*>(main->FindWindow(VorliskDialog::ID_SEARCHKEY));
    ASSERT_NE(quickKey, nullptr);
    auto clickMain = [&](long id) {
        wxWindow* button = main->FindWindow(id);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    };
    quickKey->SetValue(wxS("山田"));
    clickMain(VorliskDialog::ID_SEARCHBUTTON);
    // The quick search in the main window recolours panel 1 at once, before its job has ended; the
    // cancel turns it green as level 0 returns.
    EXPECT_EQ(Colours(), "B" + wxString('L', 18));
    WaitIdle();
    clickMain(VorliskDialog::ID_CANCELSEARCH);
    EXPECT_EQ(Colours(), "G" + wxString('L', 18));
    WaitIdle();
}
