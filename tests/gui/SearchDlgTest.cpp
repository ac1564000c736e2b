#include "app/Gui.h"
#include "searchdlg/SearchDlg.h"
#include "GuiTestUtil.h"
#include "../core/TestUtil.h"
#include "mainwin/VorliskDialog.h"
#include "records/InitialFile.h"

#include <wx/combobox.h>
#include <wx/file.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/tooltip.h>

#include <gtest/gtest.h>

namespace
{
// A main window (hidden) and the complex search dialog beside it, with the
// hub pointing at them and at a settings object of the test's own.
class SearchDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldSettings = wxGetApp().Settings;
        wxGetApp().Settings = &settings;
        settings.SearchLogoFilename = dir / "no logo.png";
    }

    void TearDown() override
    {
        if (main)
            main->Destroy();
        PumpEvents();
        wxGetApp().MainWindow = nullptr;
        wxGetApp().Search = nullptr;
        wxGetApp().Settings = m_oldSettings;
    }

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
        T* w = dynamic_cast<T*>(dlg->FindWindow(id));
        EXPECT_NE(w, nullptr);
        return w;
    }

    static wxString TipOf(wxWindow* w)
    {
        return w->GetToolTip() ? w->GetToolTip()->GetTip() : wxString();
    }

    // Shows the dialog and lets the window system map it, so that a late map
    // event cannot mark a dialog hidden afterwards as shown again.
    static void ShowSettled(SearchDlg* dlg)
    {
        dlg->Show();
        const wxLongLong end = wxGetLocalTimeMillis() + 150;
        while (wxGetLocalTimeMillis() < end)
        {
            PumpEvents();
            wxMilliSleep(5);
        }
    }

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
    const int keyWidth = dlg->FindWindow(SearchDlg::ID_SKEY2)->GetSize().GetWidth();
    dlg->SetSize(wxSize(760, dlg->GetSize().GetHeight()));
    dlg->Layout();
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_SKEY2)->GetSize().GetWidth(), keyWidth + 200);
    const int left = dlg->FindWindow(SearchDlg::ID_STATICTEXT9)->GetPosition().x;
    const wxRect last = dlg->FindWindow(SearchDlg::ID_NESTLEVEL20)->GetRect();
    EXPECT_NEAR(left, dlg->GetClientSize().GetWidth() - last.GetRight(), 10);
}

TEST_F(SearchDlgTest, ToolTipsTellComparisonsAndLevelsApart)
{
    SearchDlg* dlg = Make();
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
    for (const auto& l : levels)
        EXPECT_EQ(TipOf(dlg->FindWindow(l.id)), wxString(l.tip));

    for (long id : {SearchDlg::ID_LOGO, SearchDlg::ID_DIALOGLABEL, SearchDlg::ID_STATICTEXT3,
                    SearchDlg::ID_STATICTEXT9, SearchDlg::ID_STATICLINE1, SearchDlg::ID_PANEL1,
                    SearchDlg::ID_PANEL3})
        EXPECT_EQ(TipOf(dlg->FindWindow(id)), "");
}

TEST_F(SearchDlgTest, LogoMakesTheDialogTallerByItsOwnHeight)
{
    const int plainHeight = Make()->GetSize().GetHeight();
    wxWindow* plainFiller1 = wxGetApp().Search->FindWindow(SearchDlg::ID_TITLEFILLER1);
    wxWindow* plainFiller2 = wxGetApp().Search->FindWindow(SearchDlg::ID_TITLEFILLER2);
    const int plainLogo = wxGetApp().Search->FindWindow(SearchDlg::ID_LOGO)->GetSize().GetHeight();
    // Without a logo the second filler takes the spare width.
    EXPECT_EQ(plainFiller1->GetSize().GetWidth(), 0);
    EXPECT_GE(plainFiller2->GetSize().GetWidth(), 200);

    const wxString logo = dir / "logo.bmp";
    ASSERT_TRUE(wxImage(120, 90).SaveFile(logo, wxBITMAP_TYPE_BMP));
    settings.SearchLogoFilename = logo;
    SearchDlg* dlg = Make();
    wxWindow* logoControl = dlg->FindWindow(SearchDlg::ID_LOGO);
    EXPECT_TRUE(static_cast<wxStaticBitmap*>(logoControl)->GetBitmap().IsOk());
    EXPECT_GE(logoControl->GetSize().GetHeight(), 90);
    EXPECT_EQ(dlg->GetSize().GetWidth(), 560);
    EXPECT_EQ(dlg->GetSize().GetHeight() - plainHeight, logoControl->GetSize().GetHeight() - plainLogo);
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_TITLEFILLER2)->GetSize().GetWidth(), 4);
    EXPECT_GT(dlg->FindWindow(SearchDlg::ID_TITLEFILLER1)->GetSize().GetWidth(), 0);

    // A file that is no image: no logo, the fillers keep the logo arrangement.
    const wxString junk = dir / "junk.png";
    wxFile(junk, wxFile::write).Write("not an image");
    settings.SearchLogoFilename = junk;
    wxLogNull quiet;
    dlg = Make();
    EXPECT_FALSE(static_cast<wxStaticBitmap*>(dlg->FindWindow(SearchDlg::ID_LOGO))->GetBitmap().IsOk());
    EXPECT_EQ(dlg->GetSize().GetHeight() - plainHeight,
              dlg->FindWindow(SearchDlg::ID_LOGO)->GetSize().GetHeight() - plainLogo);
    EXPECT_EQ(dlg->FindWindow(SearchDlg::ID_TITLEFILLER2)->GetSize().GetWidth(), 4);
}

TEST_F(SearchDlgTest, FirstShowPlacesOnceAndResetsRows)
{
    seams.desktop->displaySize = wxSize(1024, 768);
    settings.Search_Width = 600;
    SearchDlg* dlg = Make();
    const int height = dlg->GetSize().GetHeight();
    ShowSettled(dlg);
    EXPECT_TRUE(dlg->IsPlaced());
    EXPECT_EQ(dlg->GetPosition(), wxPoint(1024 - 600, 0)) << "700 + 600 is off the display";
    EXPECT_EQ(dlg->GetSize(), wxSize(600, height));

    for (int r = 0; r < 6; ++r)
    {
        SCOPED_TRACE(r + 1);
        wxChoice* targets = Get<wxChoice>(dlg, RowTargets()[r]);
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
