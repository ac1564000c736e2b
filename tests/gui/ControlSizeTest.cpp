// Every control of every window shows its content whole: its shown area holds
// the toolkit's own best size for it, whatever the theme and the font.
#include "app/Gui.h"
#include "app/ComboPopupWidth.h"
#include "app/NativeWindow.h"
#include "MainWindowFixture.h"
#include "mainwin/DetailDlg.h"
#include "output/FileOutput.h"
#include "searchdlg/SearchDlg.h"

#include <wx/display.h>
#include <wx/imagpng.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <unistd.h>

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

// Where a window lies inside the visible area of every window around it, one
// line for each control that is not whole there: "name x,y WxH outside
// parent". A control inside an area that scrolls to it may lie anywhere in
// that area's scrolled extent, unless it must be in view without scrolling.
std::string Unreachable(wxWindow* root, bool byScrolling = true)
{
    std::string out;
    for (wxWindow* child : root->GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShown() || child->GetSize().x <= 0 || child->GetSize().y <= 0)
            continue;
        // Containers are checked through their controls.
        if (!child->IsKindOf(wxCLASSINFO(wxControl)) && !child->GetChildren().empty())
        {
            out += Unreachable(child, byScrolling);
            continue;
        }
        wxRect r = child->GetRect();
        for (wxWindow* around = child->GetParent(); around; around = around->GetParent())
        {
            const wxRect inside(wxPoint(0, 0), around->GetClientSize());
            wxRect area = inside;
            bool scrolls = false;
            const wxScrollHelperBase* scrolled = dynamic_cast<wxScrollHelperBase*>(around);
            if (scrolled && byScrolling)
            {
                int stepX = 0, stepY = 0;
                scrolled->GetScrollPixelsPerUnit(&stepX, &stepY);
                const wxPoint origin = scrolled->CalcScrolledPosition(wxPoint(0, 0));
                const wxSize extent = around->GetVirtualSize();
                scrolls = stepX > 0 || stepY > 0;
                if (stepX > 0)
                {
                    area.x = origin.x;
                    area.width = std::max(extent.x, area.width);
                }
                if (stepY > 0)
                {
                    area.y = origin.y;
                    area.height = std::max(extent.y, area.height);
                }
            }
            if (!area.Contains(r))
            {
                out += wxString::Format("%s %d,%d %dx%d outside %s %d,%d %dx%d\n", child->GetName(), r.x, r.y,
                                        r.width, r.height, around->GetName(), area.x, area.y, area.width,
                                        area.height)
                           .utf8_string();
                break;
            }
            if (around->IsTopLevel())
                break;
            // Reached by scrolling: what must be seen further out is the
            // scrolling area.
            if (scrolls)
                r = inside;
            // Into the coordinates of the window around this one.
            r.Offset(around->GetPosition() + around->GetClientAreaOrigin());
        }
    }
    return out;
}

// Under a window manager a window is framed, and its outer size known, a
// moment after it is shown.
bool UnderWindowManager()
{
    return wxGetenv("VORLISK_WM") != nullptr;
}

void AwaitFrame(wxWindow* window)
{
    if (UnderWindowManager())
        PumpUntil([&] { return window->GetSize() != window->GetClientSize(); }, 2000);
    // Placed again once the frame is known: on a busy machine a while later.
    const auto settling = [window] {
        if (const SearchDlg* search = dynamic_cast<const SearchDlg*>(window))
            return search->IsSettling();
        if (const FileOutput* output = dynamic_cast<const FileOutput*>(window))
            return output->IsSettling();
        return false;
    };
    PumpUntil([&] { return !settling(); }, 30000);
    const wxLongLong end = wxGetLocalTimeMillis() + 300;
    while (wxGetLocalTimeMillis() < end)
    {
        PumpEvents();
        wxMilliSleep(5);
    }
}

// The toolkit's complaints written while it lives: a control given less room
// than its own borders, a size below zero.
class ToolkitComplaints
{
public:
    ToolkitComplaints() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = dup(2);
        if (m_file)
            dup2(fileno(m_file), 2);
    }
    ~ToolkitComplaints()
    {
        Restore();
        if (m_file)
            std::fclose(m_file);
    }

    // The lines naming a Gtk-WARNING or Gtk-CRITICAL.
    std::string Read()
    {
        Restore();
        std::string lines;
        if (!m_file)
            return lines;
        std::rewind(m_file);
        char line[1024];
        while (std::fgets(line, sizeof line, m_file))
            if (std::strstr(line, "Gtk-WARNING") || std::strstr(line, "Gtk-CRITICAL"))
                lines += line;
        return lines;
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file;
    int m_saved = -1;
};

// What a user sees of a window: every shown control whole on the window's
// inside (or in an area that scrolls to it), and its outer frame, the
// manager's frame included, inside the work area.
void ExpectWhole(wxWindow* window)
{
    SCOPED_TRACE(wxString::Format("%s %dx%d screen", window->GetLabel(), wxGetDisplaySize().x,
                                  wxGetDisplaySize().y).utf8_string());
    const wxRect work = wxGetClientDisplayRect();
    const wxRect frame = window->GetRect();
    EXPECT_TRUE(work.Contains(frame)) << "frame " << frame.x << "," << frame.y << " " << frame.width << "x"
                                      << frame.height << " outside the work area " << work.width << "x"
                                      << work.height;
    if (UnderWindowManager())
    {
        EXPECT_NE(window->GetSize(), window->GetClientSize()) << "never framed";
    }
    EXPECT_EQ(CutControls(window), "");
    EXPECT_EQ(Unreachable(window), "");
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
    ShowAndWait(search);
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
    ShowAndWait(search);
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

// The four windows as a user sees them on the screen the tests run on:
// shown, framed by the window manager where there is one, on the real
// display's size.
class WholeWindowTest : public ControlSizeTest
{
protected:
    void SetUp() override
    {
        ControlSizeTest::SetUp();
        seams.desktop->displaySize = wxGetDisplaySize();
        seams.desktop->workAreaSize = wxGetClientDisplayRect().GetSize();
    }
};

TEST_F(WholeWindowTest, MainWindow)
{
    ToolkitComplaints complaints;
    StartWithFields(13);
    AwaitFrame(dialog);
    EXPECT_EQ(complaints.Read(), "");
    ExpectWhole(dialog);
}

TEST_F(WholeWindowTest, ComplexSearchDialog)
{
    StartWithFields(13);
    SearchDlg* search = wxGetApp().Search;
    ASSERT_NE(search, nullptr);
    search->Show();
    AwaitFrame(search);
    ExpectWhole(search);
    search->Hide();
}

// With the search logo, as the sample has it, the program's first show
// under a window manager passed through the dialog's least size and
// squeezed the show-all button to 6 px, which the toolkit complained of.
TEST_F(WholeWindowTest, ComplexSearchDialogWithALogo)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxGetApp().Settings->SearchLogoFilename = VORLISK_FIXTURES "/../../sample/searchlogo.png";
    StartWithFields(13);
    SearchDlg* search = wxGetApp().Search;
    ASSERT_NE(search, nullptr);
    {
        ToolkitComplaints complaints;
        search->Show();
        AwaitFrame(search);
        EXPECT_EQ(complaints.Read(), "");
    }
    ExpectWhole(search);
    search->Hide();
}

// The rows of a grid not whole in its visible area, one line each: "label
// y+height outside height".
std::string CutRows(wxGrid* grid)
{
    std::string cut;
    const int visible = grid->GetGridWindow()->GetClientSize().y;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
    {
        const int top = grid->CalcScrolledPosition(grid->CellToRect(row, 0).GetTopLeft()).y;
        const int height = grid->GetRowSize(row);
        if (top < 0 || top + height > visible)
            cut += wxString::Format("%s %d+%d outside %d\n", grid->GetRowLabelValue(row), top, height, visible)
                       .utf8_string();
    }
    return cut;
}

// With the automatic height off and on, with the rows at the default height
// and with one row as tall as a long value's lines: the first height shows
// every row whole.
class WholeDetailWindowTest : public WholeWindowTest, public ::testing::WithParamInterface<std::tuple<bool, bool>>
{
};

TEST_P(WholeDetailWindowTest, DetailWindow)
{
    const bool longValue = std::get<1>(GetParam());
    wxGetApp().Settings->AutoResizeDetail = std::get<0>(GetParam());
    wxGetApp().Settings->AutoRowSize = longValue;
    if (longValue)
    {
        wxString header = wxS("発行年,月号,メイン・タイトル"), record = wxS("2005,4,");
        for (int f = 4; f <= 13; ++f)
            header += wxString::Format(wxS(",項目%d"), f);
        record += wxString(wxUniChar(0x6F22), 100) + wxS(",s,付録,10,2,a");
        WriteDatabase(header + wxS("\r\n") + record + wxS("\r\n"));
        Start();
        Settle();
    }
    else
        StartWithFields(13);
    DetailDlg* detail = wxGetApp().Detail;
    ASSERT_NE(detail, nullptr);
    detail->SetRecord(1);
    ToolkitComplaints complaints;
    detail->Show();
    AwaitFrame(detail);
    EXPECT_EQ(complaints.Read(), "");
    ExpectWhole(detail);
    ASSERT_LT(detail->GetFrameRect().GetBottom(), wxGetDisplaySize().y - 1) << "shortened to the display";
    if (longValue)
    {
        ASSERT_GT(detail->GetGrid()->GetRowSize(2), 2 * detail->GetGrid()->GetRowSize(0)) << "no tall row";
    }
    EXPECT_EQ(CutRows(detail->GetGrid()), "");
    detail->Hide();
}

INSTANTIATE_TEST_SUITE_P(AutomaticHeight, WholeDetailWindowTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// The output dialog in its modal run, as the main window's button runs it,
// with the sample's thirteen fields and with the most it offers, with and
// without a parent.
class WholeOutputDialogTest : public WholeWindowTest, public ::testing::WithParamInterface<std::tuple<int, bool>>
{
};

TEST_P(WholeOutputDialogTest, OutputDialog)
{
    const int fields = std::get<0>(GetParam());
    const bool parented = std::get<1>(GetParam());
    StartWithFields(fields);
    AwaitFrame(dialog);
    // Without a parent the frame is not known before the manager frames the
    // dialog itself.
    FileOutput output(parented ? dialog : nullptr, wxID_ANY);
    outputHeader = Records()->GetLine(0);
    output.headerLine = &outputHeader;
    bool checked = false;
    ToolkitComplaints complaints;
    output.CallAfter([&] {
        AwaitFrame(&output);
        EXPECT_EQ(complaints.Read(), "");
        ExpectWhole(&output);
        checked = true;
        output.EndModal(wxID_CANCEL);
    });
    output.ShowModal();
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Fields, WholeOutputDialogTest,
                         ::testing::Combine(::testing::Values(13, 40), ::testing::Bool()));

// Opened twice from the main window's button on the screen the tests run on,
// as a user does: on a screen of 768 pixels the tenth field box was scrolled
// out of view without a sign, and at the second opening only. Every field box
// is in view without scrolling, the field area the same size both times.
class OutputDialogOpeningsTest : public WholeWindowTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(OutputDialogOpeningsTest, EveryFieldBoxInViewAtEveryOpening)
{
    StartWithFields(GetParam());
    AwaitFrame(dialog);
    wxWindow* button = wxWindow::FindWindowByName("ID_FILEOUT", dialog);
    ASSERT_NE(button, nullptr);
    wxSize sizes[2], dialogs[2];
    for (int opening = 0; opening < 2; ++opening)
    {
        wxSize& size = sizes[opening];
        bool checked = false;
        dialog->CallAfter([&] {
            FileOutput* output = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if (FileOutput* f = dynamic_cast<FileOutput*>(w))
                    output = f;
            if (!output)
                return;
            AwaitFrame(output);
            EXPECT_TRUE(PumpUntil([&] { return !output->IsSettling(); }, 5000));
            size = wxWindow::FindWindowByName("ID_FIELDSELECTSCROLL", output)->GetSize();
            dialogs[opening] = output->GetSize();
            ExpectWhole(output);
            EXPECT_EQ(Unreachable(output, false), "");
            checked = true;
            output->EndModal(wxID_CANCEL);
        });
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(checked);
    }
    EXPECT_EQ(sizes[0], sizes[1]) << "the field area";
    EXPECT_EQ(dialogs[0], dialogs[1]) << "the dialog";
}

INSTANTIATE_TEST_SUITE_P(Fields, OutputDialogOpeningsTest, ::testing::Values(8, 13, 40));

// Where even a column of field boxes can't have its height, the boxes scroll,
// and the scroll bar is drawn beside them, not only under the pointer.
struct ShortScreen
{
    wxSize display;
    int fields;
};

class OutputDialogShortScreenTest : public ControlSizeTest, public ::testing::WithParamInterface<ShortScreen>
{
};

TEST_P(OutputDialogShortScreenTest, FieldBoxesScrollWithADrawnBar)
{
    StartWithFields(GetParam().fields);
    seams.desktop->displaySize = GetParam().display;
    FileOutput output(dialog, wxID_ANY);
    ShowOutput(output);
    AwaitFrame(&output);
    EXPECT_EQ(CutControls(&output), "");
    EXPECT_EQ(Unreachable(&output), "");
    EXPECT_LE(output.GetSize().y, GetParam().display.y);
    wxWindow* boxes = wxWindow::FindWindowByName("ID_FIELDSELECTSCROLL", &output);
    ASSERT_NE(boxes, nullptr);
    ASSERT_GT(boxes->GetVirtualSize().y, boxes->GetClientSize().y) << "the boxes scroll";
    EXPECT_TRUE(NativeWindow::ShowsScrollBar(boxes, wxVERTICAL));
    // The bar takes its own room: the boxes need not scroll sideways.
    EXPECT_LE(boxes->GetVirtualSize().x, boxes->GetClientSize().x);
    output.Hide();
}

INSTANTIATE_TEST_SUITE_P(Screens, OutputDialogShortScreenTest,
                         ::testing::Values(ShortScreen{{1024, 600}, 13}, ShortScreen{{1024, 600}, 40},
                                           ShortScreen{{800, 600}, 40}));

// The list's scroll bars, always shown, and the detail rows' bar when they
// scroll are drawn beside their content, not only under the pointer: nothing
// else tells that columns or rows lie beyond the edge.
TEST_F(ControlSizeTest, ScrollBarsOfTheListAndTheDetailRowsAreDrawn)
{
    StartWithFields(13);
    wxWindow* list = wxWindow::FindWindowByName("ID_GRID1", dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(NativeWindow::ShowsScrollBar(list, wxHORIZONTAL));
    EXPECT_TRUE(NativeWindow::ShowsScrollBar(list, wxVERTICAL));

    DetailDlg* detail = wxGetApp().Detail;
    ASSERT_NE(detail, nullptr);
    detail->SetRecord(1);
    ShowAndWait(detail);
    detail->SetSize(wxSize(400, 160));
    wxGrid* grid = detail->GetGrid();
    ASSERT_TRUE(PumpUntil([&] { return NativeWindow::ShowsScrollBar(grid, wxVERTICAL); }, 3000))
        << "the rows scroll with a drawn bar";
    detail->Hide();
}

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

// GTK moves every child of a scrolled window when it scrolls, hidden ones
// too, and complains of each hidden one: scrolling the field boxes of a short
// screen, with the boxes beyond the database's fields hidden, and scrolling
// the detail window's rows after its editor was put away, are silent.
TEST_F(ControlSizeTest, ScrollingPastHiddenControlsIsSilent)
{
    StartWithFields(13);
    seams.desktop->displaySize = wxSize(800, 600);
    {
        FileOutput output(dialog, wxID_ANY);
        ShowOutput(output);
        wxScrolledWindow* boxes =
            dynamic_cast<wxScrolledWindow*>(wxWindow::FindWindowByName("ID_FIELDSELECTSCROLL", &output));
        ASSERT_NE(boxes, nullptr);
        ASSERT_GT(boxes->GetVirtualSize().y, boxes->GetClientSize().y) << "the boxes scroll";
        ASSERT_FALSE(output.fieldBoxes[13]->IsShown());
        ToolkitComplaints complaints;
        boxes->Scroll(0, 3);
        Settle();
        boxes->Scroll(0, 0);
        Settle();
        EXPECT_EQ(complaints.Read(), "");
        output.Hide();
    }

    DetailDlg* detail = wxGetApp().Detail;
    ASSERT_NE(detail, nullptr);
    detail->SetRecord(1);
    ShowAndWait(detail);
    detail->SetSize(wxSize(400, 120));
    Settle();
    wxGrid* grid = detail->GetGrid();
    grid->SetGridCursor(1, 0);
    grid->EnableCellEditControl(true);
    ASSERT_TRUE(grid->IsCellEditControlShown());
    grid->DisableCellEditControl();
    Settle();
    ToolkitComplaints complaints;
    grid->Scroll(0, 5);
    Settle();
    grid->Scroll(0, 0);
    Settle();
    EXPECT_EQ(complaints.Read(), "");
    // The next edit makes the editor anew.
    grid->SetGridCursor(2, 0);
    grid->EnableCellEditControl(true);
    EXPECT_TRUE(grid->IsCellEditControlShown());
    grid->DisableCellEditControl();
    detail->Hide();
}
