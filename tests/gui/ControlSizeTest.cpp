// Every control of every window shows its content whole: its shown area holds
// the toolkit's own best size for it, whatever the theme and the font.
#include "app/Gui.h"
#include "app/ComboPopupWidth.h"
#include "MainWindowFixture.h"
#include "mainwin/DetailDlg.h"
#include "output/FileOutput.h"
#include "searchdlg/SearchDlg.h"

#include <wx/radiobox.h>
#include <wx/spinctrl.h>

#include <gtest/gtest.h>
#include <string>

namespace
{
bool ShowsFixedContent(const wxWindow* w)
{
    // A combo box shows its button and the least room for typing.
    for (const wxClassInfo* kind : {wxCLASSINFO(wxButton), wxCLASSINFO(wxCheckBox), wxCLASSINFO(wxChoice),
                                    wxCLASSINFO(wxComboBox), wxCLASSINFO(wxSpinCtrl), wxCLASSINFO(wxStaticText),
                                    wxCLASSINFO(wxRadioBox)})
        if (w->IsKindOf(kind))
            return true;
    return false;
}

// The shown controls below root that are smaller than their best size, one
// line each: "name WxH < best WxH".
std::string CutControls(wxWindow* root)
{
    std::string cut;
    for (wxWindow* child : root->GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        if (!ShowsFixedContent(child))
        {
            cut += CutControls(child);
            continue;
        }
        child->InvalidateBestSize();
        const wxSize best = child->GetBestSize();
        const wxSize size = child->GetSize();
        if (size.x < best.x || size.y < best.y)
            cut += wxString::Format("%s %dx%d < best %dx%d\n", child->GetName(), size.x, size.y, best.x, best.y)
                       .utf8_string();
    }
    return cut;
}

// A choice of the complex search dialog's row (1 to 6), by its name's stem.
wxChoice* RowChoice(wxWindow* search, const char* stem, int row)
{
    return dynamic_cast<wxChoice*>(wxWindow::FindWindowByName(wxString::Format("%s%d", stem, row), search));
}

void Settle()
{
    const wxLongLong end = wxGetLocalTimeMillis() + 150;
    while (wxGetLocalTimeMillis() < end)
    {
        PumpEvents();
        wxMilliSleep(5);
    }
}

class ControlSizeTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        seams.desktop->displaySize = wxSize(1024, 768);
    }

    // The sample's fields, then numbered ones up to the given count.
    void StartWithFields(int fields = 8)
    {
        wxString header = wxS("発行年,月号,メイン・タイトル,サブタイトル,種類,開始ページ,ページ数,著者");
        for (int f = 9; f <= fields; ++f)
            header += wxString::Format(wxS(",項目%d"), f);
        WriteDatabase(header + wxS("\r\n2005,4,t,s,付録,10,2,a\r\n"));
        Start();
        Settle();
    }

    // Initialised with the database's header line and shown, as the main
    // window runs it.
    void ShowOutput(FileOutput& output)
    {
        outputHeader = Records()->GetLine(0);
        output.headerLine = &outputHeader;
        output.InitDialog();
        output.Show();
        Settle();
    }

    wxString outputHeader;
};
} // namespace

TEST_F(ControlSizeTest, MainWindowShowsEveryControlWhole)
{
    StartWithFields();
    EXPECT_EQ(CutControls(dialog), "");
}

TEST_F(ControlSizeTest, ComplexSearchDialogShowsEveryControlAndItsLongestChoiceWhole)
{
    StartWithFields();
    SearchDlg* search = wxGetApp().Search;
    ASSERT_NE(search, nullptr);
    search->Show();
    Settle();
    // The widest entries chosen, so a choice that cuts its text fails.
    for (int row = 1; row <= 6; ++row)
    {
        wxChoice* comparison = RowChoice(search, "ID_COMPCOND", row);
        ASSERT_NE(comparison, nullptr);
        comparison->SetSelection(8);
        wxChoice* target = RowChoice(search, "ID_SKEYNAME", row);
        ASSERT_NE(target, nullptr);
        target->SetSelection(target->FindString(wxS("メイン・タイトル")));
    }
    EXPECT_EQ(CutControls(search), "");
    search->Hide();
}

TEST_F(ControlSizeTest, ComplexSearchDialogWidensForAVeryLongFieldName)
{
    WriteDatabase(wxS("発行年,とても長い項目名がここにあって選択肢の幅を広げる\r\n2005,x\r\n"));
    Start();
    SearchDlg* search = wxGetApp().Search;
    ASSERT_NE(search, nullptr);
    search->Show();
    Settle();
    for (int row = 1; row <= 6; ++row)
    {
        wxChoice* target = RowChoice(search, "ID_SKEYNAME", row);
        ASSERT_NE(target, nullptr);
        target->SetSelection(3);
    }
    EXPECT_EQ(CutControls(search), "");
    // Widened, it is placed again to end inside the display.
    EXPECT_LE(search->GetPosition().x + search->GetSize().GetWidth(), 1024);
    search->Hide();
}

TEST_F(ControlSizeTest, DetailWindowShowsEveryControlWhole)
{
    StartWithFields();
    DetailDlg* detail = wxGetApp().Detail;
    ASSERT_NE(detail, nullptr);
    detail->Show();
    Settle();
    EXPECT_EQ(CutControls(detail), "");
    detail->Hide();
}

// A few fields and the most the dialog shows, on a 1024 x 768 display.
class OutputDialogSizeTest : public ControlSizeTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(OutputDialogSizeTest, ShowsEveryControlWholeAndFitsASmallScreen)
{
    StartWithFields(GetParam());
    FileOutput output(dialog, wxID_ANY);
    ShowOutput(output);
    EXPECT_EQ(CutControls(&output), "");
    const wxSize size = output.GetSize();
    EXPECT_LE(size.x, 1024);
    EXPECT_LE(size.y, 768);
    EXPECT_GE(size.y, 480);
    // No taller than its controls need.
    EXPECT_EQ(size.y, std::max(480, output.GetMinSize().y));
    output.Hide();
}

INSTANTIATE_TEST_SUITE_P(Fields, OutputDialogSizeTest, ::testing::Values(8, 40));

// On a narrow screen too: the dialog gives width from the parts whose text
// scrolls and from the room the field boxes have beyond their names.
struct NarrowScreen
{
    wxSize display, workArea;
    int fields;
    bool longNames;  // wider than a quarter of the screen: the boxes scroll sideways
};

class OutputDialogNarrowTest : public ControlSizeTest, public ::testing::WithParamInterface<NarrowScreen>
{
};

TEST_P(OutputDialogNarrowTest, ShowsEveryControlWholeWithinTheWorkArea)
{
    const NarrowScreen& screen = GetParam();
    if (screen.longNames)
    {
        wxString header, record;
        for (int f = 1; f <= screen.fields; ++f)
        {
            header += wxString::Format(wxS("%sとても長い名前の項目その%d"), f > 1 ? wxS(",") : wxS(""), f);
            record += f > 1 ? wxS(",x") : wxS("x");
        }
        WriteDatabase(header + wxS("\r\n") + record + wxS("\r\n"));
        Start();
        Settle();
    }
    else
        StartWithFields(screen.fields);
    seams.desktop->displaySize = screen.display;
    seams.desktop->workAreaSize = screen.workArea;
    const wxSize area = seams.desktop->GetWorkAreaSize();
    FileOutput output(dialog, wxID_ANY);
    ShowOutput(output);
    EXPECT_EQ(CutControls(&output), "");
    EXPECT_LE(output.GetSize().x, area.x);
    EXPECT_LE(output.GetSize().y, area.y);
    EXPECT_GE(output.GetClientSize().x, output.GetSizer()->GetMinSize().x);
    wxWindow* boxes = wxWindow::FindWindowByName("ID_FIELDSELECTSCROLL", &output);
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->GetVirtualSize().x > boxes->GetClientSize().x, screen.longNames);
    output.Hide();
}

INSTANTIATE_TEST_SUITE_P(Screens, OutputDialogNarrowTest,
                         ::testing::Values(NarrowScreen{{800, 600}, wxDefaultSize, 8, false},
                                           NarrowScreen{{800, 600}, wxDefaultSize, 40, false},
                                           NarrowScreen{{1280, 1024}, {800, 1024}, 40, false},
                                           NarrowScreen{{800, 600}, wxDefaultSize, 40, true}));

// After a very long key the quick search's history list stays as wide as the
// box: the list's cells ask for no more than the box's width.
TEST_F(ControlSizeTest, HistoryListKeepsTheSearchBoxsWidthAfterALongKey)
{
    StartWithFields();
    const wxString key(wxUniChar(0x3042), 400);
    QuickSearch(key);
    WaitIdle();
    wxComboBox* box = dynamic_cast<wxComboBox*>(wxWindow::FindWindowByName("ID_SEARCHKEY", dialog));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetString(0), key);
    const int width = PopupCellWidth(box, key);
    EXPECT_GT(width, 0) << "the list has text cells";
    EXPECT_LE(width, box->GetSize().GetWidth());
    EXPECT_GT(PopupCellWidth(box, wxS("t")), 0);
}
