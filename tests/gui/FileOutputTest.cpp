/*
 * Tests the file-output dialog by driving it the way a user would, then checking its controls, its
 * layout on different screens, its preview text, and the files and messages it produces. Each test
 * builds a FileOutput over an in-memory OutputTable, finds controls by window name and sends them
 * synthetic wx events, so the dialog's handlers run synchronously. RecordingSeams stands in for
 * the desktop sizes and the prompter, so messages and file questions are recorded instead of
 * shown. OutputDialog::Run queues its steps to run inside ShowModal's loop. The last fixture opens
 * the dialog from the main window's button over a loaded database.
 */
#include "app/Gui.h"
#include "output/FileOutput.h"
#include "app/NativeWindow.h"
#include "output/OutputFormatter.h"
#include "output/OutputPath.h"
#include "output/StringSink.h"
#include "MainWindowFixture.h"
#include "mainwin/VorliskDialog.h"
#include "records/InitialFile.h"
#include "recordlist/RecordManager.h"
#include "../core/OutputTable.h"
#include "../core/FileSizeLimit.h"
#include "../core/SaveFault.h"
#include "../core/TestUtil.h"

#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Looks a control up by window name among the dialog's descendants. A missing name is reported
// with the name, but the test goes on. The dynamic_cast gives null when the control is not a T.
// Callers dereference the result, so the recorded failure is what identifies the bad name.
template <class T = wxWindow>
T* Find(wxWindow& dialog, const char* name)
{
    wxWindow* w = wxWindow::FindWindowByName(name, &dialog);
    EXPECT_NE(w, nullptr) << name;
    return dynamic_cast<T*>(w);
}

// Builds the command event the control itself would emit, with its id and event object set so
// id-bound handlers match it. The value travels as the event's integer. ProcessEvent dispatches it
// at once, so the dialog's state and preview are already updated when Send returns.
void Send(wxWindow* control, wxEventType type, int value = 0)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->GetEventHandler()->ProcessEvent(event);
}

// Presses a button only by dispatching its wxEVT_BUTTON; focus and the native click are not
// involved.
void Click(wxWindow& dialog, const char* name)
{
    Send(Find(dialog, name), wxEVT_BUTTON);
}

// The selection is set before the event is sent. wxRadioBox::SetSelection emits no event of its
// own, and a handler may read either the box or the event.
void ChooseFormat(wxWindow& dialog, int format)
{
    wxRadioBox* box = Find<wxRadioBox>(dialog, "ID_FORMATSELECT");
    box->SetSelection(format);
    Send(box, wxEVT_RADIOBOX, format);
}

// Same pattern for a spin control: SetValue does not fire wxEVT_SPINCTRL, so the event is built by
// hand. SetPosition fills what wxSpinEvent::GetPosition returns.
void Spin(wxWindow& dialog, const char* name, int value)
{
    wxSpinCtrl* spin = Find<wxSpinCtrl>(dialog, name);
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(value);
    spin->GetEventHandler()->ProcessEvent(event);
}

// wxTextCtrl::SetValue, unlike ChangeValue, also sends a text event, so anything tracking edits of
// the name sees the change.
void TypeFileName(wxWindow& dialog, const wxString& name)
{
    Find<wxTextCtrl>(dialog, "ID_FILENAME")->SetValue(name);
}

wxString Preview(wxWindow& dialog)
{
    return Find<wxTextCtrl>(dialog, "ID_FORMATEXAMPLE")->GetValue();
}

// Binary mode keeps CRLF pairs and CP932 bytes exactly as written. A missing file gives an empty
// string, because the failed stream yields an empty range.
std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.utf8_str().data(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts '\n' characters only: a CRLF pair counts once, and a last line without a line break is
// not counted.
int CountLines(const wxString& text)
{
    return static_cast<int>(text.Freq('\n'));
}

// fields names "項目1".."項目n"; records r with values "r-k"; hits 1..records.
OutputTable Table(int fields, int records)
{
    // Example: Table(2, 3) gives rows[0] = {項目1, 項目2}, rows[2] = {"2-1", "2-2"} and hits = {1, 2,
    // 3}.
    OutputTable t;
    // One extra row so that rows[r] is record r directly, with row 0 holding the field names.
    t.rows.resize(static_cast<size_t>(records) + 1);
    for (int k = 0; k < fields; ++k)
        t.rows[0].push_back(wxString::Format(wxS("項目%d"), k + 1));
    for (int r = 1; r <= records; ++r)
    {
        for (int k = 0; k < fields; ++k)
            t.rows[static_cast<size_t>(r)].push_back(wxString::Format("%d-%d", r, k + 1));
        t.hits.push_back(r);
    }
    return t;
}

// The dialog over a table, given its values as the main window does.
struct OutputDialog
{
    // Declared first, so the recording seams are constructed before the dialog and destroyed after
    // it.
    RecordingSeams seams;
    // Owned here; the dialog only gets its address through SetSource, so the table must live as
    // long as the dialog.
    OutputTable table;
    // The dialog's headerLine points at this member, so tests can change d.header, or null the
    // pointer, before Init.
    wxString header = wxS("項目1,項目2");
    // No parent, so the dialog is a top-level window of its own.
    FileOutput dialog{nullptr};

    // The fields are set before InitDialog because initialisation copies them into the controls.
    // The defaults match a fresh dialog's own, except that a table and header are supplied.
    explicit OutputDialog(OutputTable t, int format = 4, const wxString& fileName = wxString())
        : table(std::move(t))
    {
        dialog.SetSource(&table);
        dialog.headerLine = &header;
        dialog.fileName = fileName;
        dialog.format = format;
        dialog.charsPerLine = 50;
        dialog.linesBetweenRecords = 2;
    }
    // Nothing in the controls reflects the table or the fields until this runs.
    void Init() { dialog.InitDialog(); }

    // Runs the dialog modally; steps run inside the run, which is cancelled
    // afterwards unless the steps ended it.
    int Run(const std::function<void()>& steps)
    {
        // CallAfter defers the steps until ShowModal's event loop is running, so they see a modal
        // dialog. Clicking キャンセル when they did not end it makes ShowModal return instead of
        // waiting forever. Run returns the end code: wxID_OK after a successful output and
        // wxID_CANCEL otherwise, as the tests show.
        dialog.CallAfter([this, steps] {
            steps();
            if (dialog.IsModal())
                Click(dialog, "ID_CANCEL");
        });
        return dialog.ShowModal();
    }
    // Every message box and file question the dialog raises is recorded here instead of being
    // shown.
    RecordingPrompter& prompter() { return *seams.prompter; }
};
} // namespace

TEST(FileOutputDialog, FreshDialogIsBuiltAsLaidDownAndIgnoresIdPositionAndSize)
{
    // The id, position and size passed here are deliberately unusual, so that the checks below
    // prove the dialog ignores them.
    FileOutput dialog(nullptr, 4711, wxPoint(3, 3), wxSize(20, 20));
    EXPECT_NE(dialog.GetId(), 4711);
    EXPECT_EQ(dialog.GetName(), "wxID_ANY");
    EXPECT_EQ(dialog.GetTitle(), "");
    EXPECT_GT(dialog.GetSize().GetWidth(), 600);
    // Masks out the other style bits and requires all five frame flags to be present.
    EXPECT_EQ(dialog.GetWindowStyleFlag() & (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER),
              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    // A fresh dialog's own defaults, before any caller sets them.
    EXPECT_EQ(dialog.format, 4);
    EXPECT_EQ(dialog.charsPerLine, 50);
    EXPECT_EQ(dialog.linesBetweenRecords, 2);
    EXPECT_EQ(dialog.headerLine, nullptr);
    EXPECT_EQ(dialog.fileName, "");

    // One entry per named control: the parent's window name, the expected label (empty means the
    // label is not checked) and a minimum size (wxDefaultSize means none is checked).
    struct Control
    {
        const char* name;
        const char* parent;
        wxString label;
        wxSize size;  // wxDefaultSize: not fixed
    } controls[] = {
        {"ID_STATICTEXT1", "wxID_ANY", wxS("ファイル出力"), wxDefaultSize},
        {"ID_DOOUTPUT", "wxID_ANY", wxS("出力"), wxDefaultSize},
        {"ID_CANCEL", "wxID_ANY", wxS("キャンセル"), wxDefaultSize},
        {"ID_PANEL1", "wxID_ANY", wxS(""), wxDefaultSize},
        {"ID_STATICTEXT2", "ID_PANEL1", wxS("出力ファイル名"), wxSize(80, 14)},
        {"ID_FILESELECT", "ID_PANEL1", wxS("..."), wxSize(23, 24)},
        {"ID_STATICTEXT5", "ID_PANEL1", wxS("レコード数"), wxSize(80, 14)},
        {"ID_PANEL2", "ID_PANEL1", wxS(""), wxDefaultSize},
        {"ID_FORMATSELECT", "ID_PANEL2", wxS("出力書式"), wxDefaultSize},
        {"ID_CHARAPERLINEPANEL", "ID_PANEL2", wxS(""), wxDefaultSize},
        {"ID_STATICTEXT6", "ID_CHARAPERLINEPANEL", wxS("１行の文字数"), wxDefaultSize},
        {"ID_CHARPERLINE", "ID_CHARAPERLINEPANEL", wxS(""), wxDefaultSize},
        {"ID_LINESPERRECPANEL", "ID_PANEL2", wxS(""), wxDefaultSize},
        {"ID_STATICTEXT7", "ID_LINESPERRECPANEL", wxS("レコード間の行数"), wxDefaultSize},
        {"ID_LINESPERREC", "ID_LINESPERRECPANEL", wxS(""), wxDefaultSize},
        {"ID_OPTIONPANEL", "ID_PANEL2", wxS(""), wxDefaultSize},
        {"ID_STATICTEXT3", "ID_OPTIONPANEL", wxS("出力例"), wxDefaultSize},
        {"ID_FIELDSELECTION", "ID_PANEL1", wxS(""), wxDefaultSize},
        {"ID_STATICTEXT4", "ID_FIELDSELECTION", wxS("出力項目の選択"), wxDefaultSize},
        {"ID_SELECTALL", "ID_FIELDSELECTION", wxS("全選択"), wxSize(48, 24)},
        {"ID_SELECTNONE", "ID_FIELDSELECTION", wxS("全解除"), wxSize(48, 24)},
        {"ID_FIELDSELECTSCROLL", "ID_FIELDSELECTION", wxS(""), wxDefaultSize},
    };
    for (const Control& c : controls)
    {
        wxWindow* w = Find(dialog, c.name);
        ASSERT_NE(w, nullptr);
        // The parent is checked by name, so a control moved to another panel fails here even if it
        // still looks right.
        EXPECT_EQ(w->GetParent()->GetName(), c.parent) << c.name;
        if (!c.label.empty())
        {
            EXPECT_EQ(w->GetLabel(), c.label) << c.name;
        }
        if (c.size != wxDefaultSize)
        {
            // Never smaller; larger only where the label needs the room.
            EXPECT_GE(w->GetMinSize().x, c.size.x) << c.name;
            EXPECT_GE(w->GetMinSize().y, c.size.y) << c.name;
        }
    }

    // The file name box and the record count box are recognised by their fixed background colours.
    wxTextCtrl* name = Find<wxTextCtrl>(dialog, "ID_FILENAME");
    EXPECT_EQ(name->GetBackgroundColour(), wxColour(255, 255, 208));
    EXPECT_EQ(name->GetToolTipText(), wxS("出力するファイルの名称をここに設定してください。\n"
                                          "右側のボタンで、ファイル一覧を表示することができます。"));
    wxTextCtrl* count = Find<wxTextCtrl>(dialog, "ID_NUMRECORD");
    EXPECT_EQ(count->GetBackgroundColour(), wxColour(192, 255, 192));
    // The record count and the preview are display-only.
    EXPECT_FALSE(count->IsEditable());
    EXPECT_FALSE(Find<wxTextCtrl>(dialog, "ID_FORMATEXAMPLE")->IsEditable());
    EXPECT_EQ(Find(dialog, "ID_FORMATEXAMPLE")->GetFont().GetPointSize(), 14);
    EXPECT_TRUE(Find(dialog, "ID_FORMATEXAMPLE")->GetFont().IsFixedWidth()) << "the platform's fixed-pitch face";
    EXPECT_EQ(Find(dialog, "ID_STATICTEXT1")->GetFont().GetPointSize(), 12);
    EXPECT_TRUE(Find(dialog, "ID_FORMATSELECT")->GetToolTipText().StartsWith(wxS("出力するデータの書式を選択します。\n\nCSV：")));

    // Indexes 0 to 4 are the values stored in FileOutput::format and used throughout these tests.
    wxRadioBox* formats = Find<wxRadioBox>(dialog, "ID_FORMATSELECT");
    ASSERT_EQ(formats->GetCount(), 5u);
    const wxString labels[] = {wxS("CSV"), wxS("CSV(TAB区切)"), wxS("定型書式１"), wxS("定型書式２"), wxS("定型書式３")};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(formats->GetString(i), labels[i]);
    EXPECT_EQ(formats->GetSelection(), 4);
    // Characters per line is limited to 30..80 and lines between records to 0..9.
    wxSpinCtrl* chars = Find<wxSpinCtrl>(dialog, "ID_CHARPERLINE");
    wxSpinCtrl* lines = Find<wxSpinCtrl>(dialog, "ID_LINESPERREC");
    EXPECT_EQ(chars->GetValue(), 50);
    EXPECT_EQ(chars->GetMin(), 30);
    EXPECT_EQ(chars->GetMax(), 80);
    EXPECT_EQ(lines->GetValue(), 2);
    EXPECT_EQ(lines->GetMin(), 0);
    EXPECT_EQ(lines->GetMax(), 9);

    // Four columns of ten, in identifier order, all shown, "Label", unchecked.
    for (int k = 0; k < FileOutput::FieldBoxCount; ++k)
    {
        wxCheckBox* box = dialog.fieldBoxes[k];
        EXPECT_EQ(box->GetName(), wxString::Format("ID_FIELDNAME%d", k + 1));
        EXPECT_EQ(box->GetId(), FileOutput::ID_FIELDNAME[k]);
        // On a panel of their own inside the scrolled area, which scrolls it whole.
        EXPECT_EQ(box->GetParent()->GetParent()->GetName(), "ID_FIELDSELECTSCROLL");
        EXPECT_EQ(box->GetLabel(), "Label");
        EXPECT_FALSE(box->IsChecked());
        EXPECT_TRUE(box->IsShown());
        EXPECT_EQ(box->GetToolTipText(), wxS("この項目一覧でチェックされている項目だけが\nファイルに出力されます。"));
    }
    // Positions are only meaningful after a layout pass.
    dialog.Layout();
    // Every tenth box starts a new column to its neighbour's right; the others share their
    // predecessor's x and lie lower. Example: k = 10 is ID_FIELDNAME11, the first box of the
    // second column.
    for (int k = 1; k < FileOutput::FieldBoxCount; ++k)
    {
        const wxPoint prev = dialog.fieldBoxes[k - 1]->GetPosition();
        const wxPoint here = dialog.fieldBoxes[k]->GetPosition();
        if (k % 10 == 0)
            EXPECT_GT(here.x, prev.x) << k;  // a new column
        else
            EXPECT_TRUE(here.x == prev.x && here.y > prev.y) << k;
    }
}

// The toolkit lays the dialog out when it is shown, before it is initialised,
// and cuts a window taller than the screen to the screen, squeezing its
// controls: a fresh dialog already fits, its field boxes scrolling instead.
TEST(FileOutputDialog, FreshDialogFitsAShortScreen)
{
    // The seams' desktop supplies the display and work-area sizes the dialog reads while it sizes
    // itself.
    RecordingSeams seams;
    // The first screen gives no work area of its own; the second has a work area shorter than its
    // display.
    const struct
    {
        wxSize display, workArea;
    } screens[] = {
        {{1024, 600}, wxDefaultSize},
        {{1024, 768}, {1024, 600}},  // a desktop panel takes the rest
    };
    for (const auto& screen : screens)
    {
        seams.desktop->displaySize = screen.display;
        seams.desktop->workAreaSize = screen.workArea;
        const int height = seams.desktop->GetWorkAreaSize().GetHeight();
        FileOutput dialog(nullptr);
        // The sizer's minimum height is what the controls need without being squeezed.
        const int need = dialog.GetSizer()->GetMinSize().GetHeight();
        // Size minus client size is the frame. The whole window, frame included, must fit the work
        // area height.
        EXPECT_LE(need + dialog.GetSize().GetHeight() - dialog.GetClientSize().GetHeight(), height) << height;
        // The client area must not be cut below the sizer's minimum, which is what would squeeze
        // the controls.
        EXPECT_GE(dialog.GetClientSize().GetHeight(), need) << height;
        dialog.Layout();
        wxWindow* boxes = Find(dialog, "ID_FIELDSELECTSCROLL");
        // The scrolled area holds more than it shows, so the field boxes give up the height
        // instead of the dialog growing.
        EXPECT_GT(boxes->GetVirtualSize().GetHeight(), boxes->GetClientSize().GetHeight()) << height;
    }
}

// On a narrow screen the preview, the file name box and the field boxes give
// width, so the buttons stay inside the dialog and the dialog on the screen.
TEST(FileOutputDialog, FreshDialogFitsANarrowScreen)
{
    RecordingSeams seams;
    const struct
    {
        wxSize display, workArea;
    } screens[] = {
        {{800, 600}, wxDefaultSize},
        {{1280, 1024}, {800, 1024}},  // a side panel takes the rest
        {{1024, 768}, {640, 768}},
    };
    for (const auto& screen : screens)
    {
        seams.desktop->displaySize = screen.display;
        seams.desktop->workAreaSize = screen.workArea;
        const wxSize area = seams.desktop->GetWorkAreaSize();
        FileOutput dialog(nullptr);
        const wxSize need = dialog.GetSizer()->GetMinSize();
        // Frame thickness on each axis, found as the window size minus the client size.
        const wxSize frame = dialog.GetSize() - dialog.GetClientSize();
        EXPECT_LE(need.x + frame.x, area.x) << area.x;
        EXPECT_LE(need.y + frame.y, area.y) << area.y;
        EXPECT_GE(dialog.GetClientSize().GetWidth(), need.x) << area.x;
        dialog.Layout();
        // Within the dialog's client area, and each right of its neighbour.
        const auto right = [&](const char* name) {
            wxWindow* w = Find(dialog, name);
            int x = w->GetSize().GetWidth();
            for (; w != &dialog; w = w->GetParent())
                x += w->GetPosition().x;
            return x;
        };
        // The rightmost control of each row must end inside the client width.
        for (const char* name : {"ID_CANCEL", "ID_FILESELECT", "ID_SELECTNONE", "ID_FORMATEXAMPLE"})
            EXPECT_LE(right(name), dialog.GetClientSize().GetWidth()) << name << " " << area.x;
        EXPECT_LT(right("ID_FILENAME"), right("ID_FILESELECT")) << area.x;
        EXPECT_LT(right("ID_SELECTALL"), right("ID_SELECTNONE")) << area.x;
        EXPECT_LT(right("ID_LINESPERRECPANEL"), right("ID_FORMATEXAMPLE")) << area.x;
        // ID_FIELDNAME1 heads the first column and ID_FIELDNAME11 the second, so the columns must
        // not overlap.
        EXPECT_LT(right("ID_FIELDNAME1"), right("ID_FIELDNAME11")) << area.x;
    }
}

// The screen can change between building and showing (another display, a
// panel gone): the widths given up on a narrow one come back on a wide one.
TEST(FileOutputDialog, ADialogBuiltNarrowTakesItsWidthBackOnAWideScreen)
{
    RecordingSeams seams;
    OutputTable table = Table(8, 3);
    const wxString header = wxS("項目1");
    // The display is set to the wide one just before InitDialog, so both dialogs are initialised
    // on the same screen whatever they were built on.
    const auto initialised = [&](FileOutput& dialog) {
        dialog.SetSource(&table);
        dialog.headerLine = &header;
        seams.desktop->displaySize = wxSize(1920, 1080);
        dialog.InitDialog();
        return dialog.GetSize();
    };
    // Built on the seams' starting display; only the second dialog is built on the 800 by 600
    // screen.
    FileOutput wide(nullptr);
    const wxSize wideSize = initialised(wide);
    seams.desktop->displaySize = wxSize(800, 600);
    FileOutput narrow(nullptr);
    // Confirms the second dialog really was built narrow, or the comparison below would prove
    // nothing.
    ASSERT_LE(narrow.GetSize().GetWidth(), 800);
    // After initialising on the wide screen, the narrow-built dialog reaches the same size and
    // preview size as the wide-built one.
    EXPECT_EQ(initialised(narrow), wideSize);
    EXPECT_EQ(Find(narrow, "ID_FORMATEXAMPLE")->GetSize(), Find(wide, "ID_FORMATEXAMPLE")->GetSize());
}

TEST(FileOutputDialog, InitialisationPlacesTheDialogAndFillsTheControls)
{
    // CSV over 250 records, with a file name carrying spaces on both sides.
    OutputDialog d(Table(12, 250), 0, wxS(" out.csv "));
    d.seams.desktop->displaySize = wxSize(1600, 1000);
    // Values unlike the defaults, so the checks show they were copied into the spin controls.
    d.dialog.charsPerLine = 33;
    d.dialog.linesBetweenRecords = 7;
    d.Init();
    const wxRect r = d.dialog.GetRect();
    EXPECT_GE(d.dialog.GetClientSize().GetHeight(), d.dialog.GetSizer()->GetMinSize().GetHeight());
    // A manager's frame is known only once it has framed the dialog; until
    // then the dialog reckons with the frame of the windows framed before.
    if (!wxGetenv("VORLISK_WM"))
    {
        EXPECT_EQ(r.height, std::max(480, d.dialog.GetMinSize().GetHeight()));
    }
    // Centred on the display: a window 800 wide would start at (1600 - 800) / 2 = 400.
    EXPECT_EQ(r.x, (1600 - r.width) / 2);
    EXPECT_EQ(r.y, (1000 - r.height) / 2);
    // The text box shows the name untrimmed, exactly as passed in.
    EXPECT_EQ(Find<wxTextCtrl>(d.dialog, "ID_FILENAME")->GetValue(), wxS(" out.csv "));
    EXPECT_EQ(Find<wxRadioBox>(d.dialog, "ID_FORMATSELECT")->GetSelection(), 0);
    EXPECT_EQ(Find<wxSpinCtrl>(d.dialog, "ID_CHARPERLINE")->GetValue(), 33);
    EXPECT_EQ(Find<wxSpinCtrl>(d.dialog, "ID_LINESPERREC")->GetValue(), 7);
    // The count is the number of hits, which is 250 here.
    EXPECT_EQ(Find<wxTextCtrl>(d.dialog, "ID_NUMRECORD")->GetValue(), "250");
    for (int k = 0; k < FileOutput::FieldBoxCount; ++k)
    {
        wxCheckBox* box = d.dialog.fieldBoxes[k];
        // Only as many boxes as the table has fields are shown and checked, each labelled with its
        // field name. The rest stay hidden with the built "Label".
        EXPECT_EQ(box->IsShown(), k < 12) << k;
        EXPECT_EQ(box->IsChecked(), k < 12) << k;
        EXPECT_EQ(box->GetLabel(), k < 12 ? wxString::Format(wxS("項目%d"), k + 1) : wxString("Label")) << k;
    }
    // The preview: the header row and the first 200 of the 250 records.
    const wxString preview = Preview(d.dialog);
    // 201 lines: the header row and 200 records. The preview stops at 200 even though the level
    // has 250.
    EXPECT_EQ(CountLines(preview), 201);
    EXPECT_TRUE(preview.StartsWith(wxS("項目1,項目2,")));
    // Both line endings are accepted, since the text box may turn CRLF into LF.
    EXPECT_TRUE(preview.EndsWith(wxS("200-11,200-12\r\n")) || preview.EndsWith(wxS("200-11,200-12\n")));
}

// Centred on the display, but a desktop panel's part of it is not the
// dialog's: the whole frame stays inside the work area.
TEST(FileOutputDialog, InitialisationKeepsTheFrameInsideTheWorkArea)
{
    // wxRect takes x, y, width and height; each area leaves out a strip of the 1024 by 768
    // display.
    const wxRect areas[] = {
        {0, 40, 1024, 728},   // a panel along the top
        {0, 0, 1024, 700},    // along the bottom
        {200, 0, 824, 768},   // on the left
    };
    for (const wxRect& area : areas)
    {
        OutputDialog d(Table(12, 3));
        d.seams.desktop->displaySize = wxSize(1024, 768);
        d.seams.desktop->workAreaOrigin = area.GetPosition();
        d.seams.desktop->workAreaSize = area.GetSize();
        d.Init();
        const wxRect r = d.dialog.GetRect();
        // Contains checks the whole window rectangle, frame included, and not only its origin.
        EXPECT_TRUE(area.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height << " in " << area.x
                                      << "," << area.y << " " << area.width << "x" << area.height;
    }
}

TEST(FileOutputDialog, FieldBoxesShowTheFieldNamesAsTheyStand)
{
    OutputTable t = Table(3, 1);
    // One name with a single ampersand, one with a doubled ampersand.
    t.rows[0][0] = wxS("Q&A");
    t.rows[0][1] = wxS("R&&D");
    OutputDialog d(std::move(t), 0);
    d.Init();
    // GetLabelText strips mnemonic markup, so getting the names back unchanged means the dialog
    // doubled each ampersand in the label. The preview, by contrast, carries the raw names.
    EXPECT_EQ(d.dialog.fieldBoxes[0]->GetLabelText(), wxS("Q&A"));
    EXPECT_EQ(d.dialog.fieldBoxes[1]->GetLabelText(), wxS("R&&D"));
    EXPECT_EQ(d.dialog.fieldBoxes[2]->GetLabelText(), wxS("項目3"));
    EXPECT_TRUE(Preview(d.dialog).StartsWith(wxS("Q&A,R&&D,項目3")));
}

// A name longer than the boxes' width widens its box: the column's boxes
// still start at one x, shown as on the screen and before.
TEST(FileOutputDialog, TheBoxesOfAColumnStartAtOneX)
{
    OutputTable t = Table(40, 1);
    // Field 40 is the last box of the fourth column; field 13 is in the second column.
    t.rows[0][39] = wxS("とても長い名前の項目その四十番、まだ続く名前");
    t.rows[0][12] = wxS("少し長い名前の項目十三");
    OutputDialog d(std::move(t));
    d.Init();
    // The widths depend on the real layout, so the dialog is shown and events are pumped until it
    // reports it has settled, for up to 5 seconds.
    d.dialog.Show();
    PumpUntil([&] { return !d.dialog.IsSettling(); }, 5000);
    // Box 40 must really be wider than box 31 in its own column, or the x check below would prove
    // nothing.
    ASSERT_GT(d.dialog.fieldBoxes[39]->GetSize().x, d.dialog.fieldBoxes[30]->GetSize().x) << "no wider box";
    // For each column c, boxes c*10+1 to c*10+9 must share the x of box c*10.
    for (int c = 0; c < 4; ++c)
        for (int r = 1; r < 10; ++r)
            EXPECT_EQ(d.dialog.fieldBoxes[c * 10 + r]->GetPosition().x, d.dialog.fieldBoxes[c * 10]->GetPosition().x)
                << "box " << c * 10 + r + 1;
    d.dialog.Hide();
}

TEST(FileOutputDialog, WithoutAHeaderLineOrRecordsNoFieldIsOffered)
{
    struct Case
    {
        bool header;
        wxString line;
    } cases[] = {{false, wxString()}, {true, wxString()}};
    for (const Case& c : cases)
    {
        OutputDialog d(Table(3, 2));
        d.header = c.line;
        if (!c.header)
            d.dialog.headerLine = nullptr;
        d.Init();
        for (wxCheckBox* box : d.dialog.fieldBoxes)
            EXPECT_FALSE(box->IsShown());
    }

    // A level without records: count 0, empty preview, option panels as built.
    OutputDialog empty(Table(3, 0), 0);
    empty.Init();
    EXPECT_EQ(Find<wxTextCtrl>(empty.dialog, "ID_NUMRECORD")->GetValue(), "0");
    EXPECT_EQ(Preview(empty.dialog), "");
    // Format 0 would hide both option panels when chosen (see the format test). With no records
    // they stay as built.
    EXPECT_TRUE(Find(empty.dialog, "ID_CHARAPERLINEPANEL")->IsShown());
    EXPECT_TRUE(Find(empty.dialog, "ID_LINESPERRECPANEL")->IsShown());
    // Output is refused for lack of records before anything else is looked at.
    Click(empty.dialog, "ID_DOOUTPUT");
    ASSERT_EQ(empty.prompter().messages.size(), 1u);
    EXPECT_EQ(empty.prompter().messages[0].text, wxS("出力対象レコードがありません。"));
    EXPECT_EQ(empty.prompter().messages[0].caption, wxS("出力の要求は、拒否されました。"));
}

TEST(FileOutputDialog, EveryFieldBoxRefreshesThePreview)
{
    // Format 1 is tab-separated, with 40 fields so that every box is backed by a field.
    OutputDialog d(Table(40, 1), 1);
    d.Init();
    for (int k = 0; k < FileOutput::FieldBoxCount; ++k)
    {
        // The boxes are unchecked one by one and stay unchecked. After box k, only fields k+2 and
        // up remain; after k = 0, the header starts 項目2\t項目3.
        d.dialog.fieldBoxes[k]->SetValue(false);
        Send(d.dialog.fieldBoxes[k], wxEVT_CHECKBOX, 0);
        wxString header;
        // Builds the expected header of the remaining fields, tab-separated, with no leading tab.
        // For the last box it is empty, so the preview starts with a line break.
        for (int j = k + 1; j < FileOutput::FieldBoxCount; ++j)
            header += (j > k + 1 ? wxS("\t") : wxS("")) + wxString::Format(wxS("項目%d"), j + 1);
        EXPECT_TRUE(Preview(d.dialog).StartsWith(header + wxS("\r\n")) ||
                    Preview(d.dialog).StartsWith(header + wxS("\n")))
            << k;
    }
}

// The preview cuts its lines at its edge rather than wrap them: its bars are
// drawn beside the text, not only under the pointer, the sideways one while a
// line is cut.
TEST(FileOutputDialog, PreviewDrawsItsScrollBarsWhereItsLinesAreCut)
{
    OutputTable table = Table(13, 5);
    // One character repeated 200 times makes record 1's third field far wider than the preview.
    table.rows[1][2] = wxString(wxUniChar(0x9577), 200);
    OutputDialog d(table);
    d.Init();
    d.dialog.Show();
    wxWindow* preview = Find(d.dialog, "ID_FORMATEXAMPLE");
    // Polls for up to 3 seconds until the vertical bar is drawn and the horizontal bar is drawn
    // exactly when sideways is true. It returns whether that state was reached.
    const auto bars = [&](bool sideways) {
        return PumpUntil(
            [&] {
                return NativeWindow::ShowsScrollBar(preview, wxVERTICAL) &&
                       NativeWindow::ShowsScrollBar(preview, wxHORIZONTAL) == sideways;
            },
            3000);
    };
    EXPECT_TRUE(bars(true)) << "a line cut";
    // Unchecking field 3 drops the long value, so no line is left cut.
    d.dialog.fieldBoxes[2]->SetValue(false);
    Send(d.dialog.fieldBoxes[2], wxEVT_CHECKBOX);
    EXPECT_TRUE(bars(false)) << "no line cut";
    d.dialog.Hide();
}

// The text box cannot hold a NUL byte of the database; the preview shows the
// record with a replacement character in its place.
TEST(FileOutputDialog, PreviewShowsARecordHoldingANulByte)
{
    OutputTable table = Table(2, 1);
    // An embedded NUL inside a field value.
    table.rows[1][1] = wxString(wxS("前")) + wxUniChar(0) + wxS("後");
    OutputDialog d(table, OutputFormatter::CsvTab);
    d.Init();
    // The NUL shows as U+FFFD between the two halves.
    EXPECT_NE(Preview(d.dialog).Find(wxString(wxS("前\uFFFD後"))), wxNOT_FOUND) << Preview(d.dialog);
}

TEST(FileOutputDialog, FormatShowsItsOptionPanelsAndRebuildsThePreview)
{
    OutputDialog d(Table(2, 3));
    d.Init();
    struct Case
    {
        int format;
        bool chars, lines;
        wxString start;
    } cases[] = {
        {0, false, false, wxS("項目1,項目2")},
        {2, true, true, wxS("項　　目　　1　：　1-1")},
        {1, false, false, wxS("項目1\t項目2")},
        {3, false, true, wxS("項　　目　　1　：\t1-1")},
        {4, false, true, wxS("項目1：\t1-1")},
    };
    for (const Case& c : cases)
    {
        ChooseFormat(d.dialog, c.format);
        EXPECT_EQ(d.dialog.format, c.format);
        EXPECT_EQ(Find(d.dialog, "ID_CHARAPERLINEPANEL")->IsShown(), c.chars) << c.format;
        EXPECT_EQ(Find(d.dialog, "ID_LINESPERRECPANEL")->IsShown(), c.lines) << c.format;
        EXPECT_TRUE(Preview(d.dialog).StartsWith(c.start)) << c.format;
    }
}

TEST(FileOutputDialog, SelectAllAndNoneTouchOnlyTheDatabaseFields)
{
    OutputDialog d(Table(12, 2), 0);
    d.Init();
    // Box 20 is hidden beyond the 12 fields. It is checked directly so the buttons can be seen to
    // leave it alone.
    d.dialog.fieldBoxes[19]->SetValue(true);  // a hidden box beyond the fields
    Click(d.dialog, "ID_SELECTNONE");
    for (int k = 0; k < 12; ++k)
        EXPECT_FALSE(d.dialog.fieldBoxes[k]->IsChecked()) << k;
    EXPECT_TRUE(d.dialog.fieldBoxes[19]->IsChecked());
    // CSV with no field selected still writes the header and two records, as three empty lines.
    EXPECT_EQ(CountLines(Preview(d.dialog)), 3);
    EXPECT_EQ(Preview(d.dialog).find_first_not_of(wxS("\r\n")), wxString::npos);
    ChooseFormat(d.dialog, 4);
    // Format 4 writes no header: two records with two blank lines each make 4.
    EXPECT_EQ(CountLines(Preview(d.dialog)), 4);  // only the blank lines of two blocks

    // Box 13 is the first hidden box; it must stay unchecked after select-all.
    d.dialog.fieldBoxes[12]->SetValue(false);
    Click(d.dialog, "ID_SELECTALL");
    for (int k = 0; k < 12; ++k)
        EXPECT_TRUE(d.dialog.fieldBoxes[k]->IsChecked()) << k;
    EXPECT_FALSE(d.dialog.fieldBoxes[12]->IsChecked());
    // Format 4: two records of 12 field lines and 2 blank lines each, 2 × 14 = 28 lines.
    EXPECT_EQ(CountLines(Preview(d.dialog)), 2 * (12 + 2));
}

TEST(FileOutputDialog, SpinControlsSetBothValuesAndThePreviewFollows)
{
    OutputTable t;
    // A single field named 題 and a single record whose value is 25 x's.
    t.rows = {{wxS("題")}, {wxString(wxS('x'), 25)}};
    t.hits = {1};
    OutputDialog d(std::move(t), 2);
    d.Init();
    // At 50 characters per line the value takes one line, followed by the 2 blank lines.
    EXPECT_EQ(CountLines(Preview(d.dialog)), 1 + 2);
    Spin(d.dialog, "ID_CHARPERLINE", 30);  // pieces of 20: the value takes two lines
    EXPECT_EQ(d.dialog.charsPerLine, 30);
    // Changing one spin control must leave the other value untouched.
    EXPECT_EQ(d.dialog.linesBetweenRecords, 2);
    EXPECT_EQ(CountLines(Preview(d.dialog)), 2 + 2);
    Spin(d.dialog, "ID_LINESPERREC", 0);
    EXPECT_EQ(d.dialog.linesBetweenRecords, 0);
    // With no lines between records, only the value's two lines remain.
    EXPECT_EQ(CountLines(Preview(d.dialog)), 2);
}

TEST(FileOutputDialog, OutputIsRefusedInTheOrderOfItsChecks)
{
    TempDir dir;
    // sub is an existing directory, used as a target that cannot be opened as a file.
    wxFileName::Mkdir(dir / "sub", 0700);
    const wxString nameError = wxS("ファイル名エラー");
    const wxString dirMessage = wxS("ディレクトリが存在しないか、書き込みできません。\n\nディレクトリ：");
    struct Case
    {
        wxString fileName;
        int records;
        bool busy;
        wxString text, caption;
    } cases[] = {
        {dir / "a.txt", 5, true, wxS("いま、別の作業を実行中です。ちょっとだけまってね。"), wxS("出力の要求は、拒否されました。")},
        {wxS("no folder/"), 0, false, wxS("出力対象レコードがありません。"), wxS("出力の要求は、拒否されました。")},
        {dir / "sub/", 5, false,
         wxS("正しいファイル名を設定してください。\n\nディレクトリ：") + dir.Path() + wxS("/sub\nファイル名　："), nameError},
        {wxS(""), 5, false, wxS("正しいファイル名を設定してください。\n\nディレクトリ：\nファイル名　："), nameError},
        {wxS("  bare.txt\t"), 5, false, dirMessage, nameError},
        {dir / "missing/out.txt", 5, false, dirMessage + dir.Path() + wxS("/missing"), nameError},
        {dir / "sub", 5, false, wxS("指定されたファイルはオープンできません。"), nameError},
    };
    for (const Case& c : cases)
    {
        OutputDialog d(Table(2, c.records), 4, c.fileName);
        // The busy flag on the source is checked before anything else.
        d.table.busy = c.busy;
        d.Init();
        Click(d.dialog, "ID_DOOUTPUT");
        ASSERT_EQ(d.prompter().messages.size(), 1u) << c.fileName;
        EXPECT_EQ(d.prompter().messages[0].text, c.text) << c.fileName;
        EXPECT_EQ(d.prompter().messages[0].caption, c.caption) << c.fileName;
        // The name is trimmed for good; the text box keeps what was typed.
        EXPECT_EQ(d.dialog.fileName, OutputPath::Trim(c.fileName));
        EXPECT_EQ(Find<wxTextCtrl>(d.dialog, "ID_FILENAME")->GetValue(), c.fileName);
    }
}

TEST(FileOutputDialog, OutputWritesEveryFoundRecordUnderTheTrimmedName)
{
    TempDir dir;
    // An existing file under the target name is replaced without a question.
    dir.WriteBytes("KM.TXT", std::string(100, 'x'));  // replaced without a question
    OutputDialog d(Table(2, 250), 0);
    d.Init();
    const int result = d.Run([&] {
        // Spaces and a newline around the name; the file is still written under the trimmed name.
        TypeFileName(d.dialog, wxS("  ") + (dir / "KM.TXT") + wxS(" \n"));
        d.dialog.fieldBoxes[0]->SetValue(false);
        Send(d.dialog.fieldBoxes[0], wxEVT_CHECKBOX);
        Click(d.dialog, "ID_DOOUTPUT");
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(d.prompter().messages.empty());
    EXPECT_EQ(d.dialog.fileName, dir / "KM.TXT");
    // All 250 records are written, not the preview's 200. Every line ends in CRLF and the text is
    // CP932-encoded; the ASCII values need no encoding.
    std::string expected = Cp932::Encode(wxS("項目2\r\n"));
    for (int r = 1; r <= 250; ++r)
        expected += wxString::Format("%d-2\r\n", r).ToStdString();
    EXPECT_EQ(ReadBytes(dir / "KM.TXT"), expected);

    // One record in format 0: two lines.
    OutputDialog one(Table(2, 1), 0, dir / "one.csv");
    one.Init();
    EXPECT_EQ(one.Run([&] { Click(one.dialog, "ID_DOOUTPUT"); }), wxID_OK);
    EXPECT_EQ(ReadBytes(dir / "one.csv"), Cp932::Encode(wxS("項目1,項目2\r\n1-1,1-2\r\n")));
}

TEST(FileOutputDialog, TheDatabaseFileIsNeverWrittenOver)
{
    TempDir dir;
    wxFileName::Mkdir(dir / "sub", 0700);
    const std::string database = "a,b\r\n1,2\r\n";
    dir.WriteBytes("db.csv", database);
    // A hard link gives the database a second name on the same file.
    ASSERT_EQ(link((dir / "db.csv").utf8_str(), (dir / "linked.csv").utf8_str()), 0);
    // ResetSettings returns the settings object, whose database name the dialog compares against.
    ResetSettings().DatabaseFilename = dir / "db.csv";
    // The direct name, a spelling through sub/.., and the hard link must all be refused. The
    // message shows the name as typed.
    for (const wxString& name : {dir / "db.csv", dir / "sub/../db.csv", dir / "linked.csv"})
    {
        OutputDialog d(Table(2, 3), 0, name);
        d.Init();
        Click(d.dialog, "ID_DOOUTPUT");
        ASSERT_EQ(d.prompter().messages.size(), 1u) << name;
        EXPECT_EQ(d.prompter().messages[0].text, wxS("データベースファイルには出力できません。\n\nファイル名：") + name);
        EXPECT_EQ(d.prompter().messages[0].caption, wxS("ファイル名エラー"));
        EXPECT_EQ(ReadBytes(dir / "db.csv"), database) << name;
    }
    // A file of the same name in another folder is an ordinary output file.
    OutputDialog other(Table(2, 1), 0, dir / "sub/db.csv");
    other.Init();
    EXPECT_EQ(other.Run([&] { Click(other.dialog, "ID_DOOUTPUT"); }), wxID_OK);
    EXPECT_TRUE(other.prompter().messages.empty());
    EXPECT_EQ(ReadBytes(dir / "db.csv"), database);
    // Clears the database name so later tests do not inherit it.
    ResetSettings();
}

// The settings file, the user settings file, the position file, the
// page-offset file, the icon and the logos are refused as a file that cannot
// be opened, however the name is spelt, and so is a target that is no
// regular file (a FIFO would hold the output for good, a device would
// swallow it).
TEST(FileOutputDialog, TheProgramsOwnFilesAndOtherThanRegularFilesAreRefused)
{
    TempDir dir;
    wxFileName::Mkdir(dir / "sub", 0700);
    InitialFile& settings = ResetSettings();
    // Each refusal leaves the dialog open: Run's own cancel ends it, so the result is wxID_CANCEL
    // with exactly one message.
    const auto expectRefused = [](const wxString& target) {
        OutputDialog d(Table(2, 3), 0, target);
        d.Init();
        EXPECT_EQ(d.Run([&] { Click(d.dialog, "ID_DOOUTPUT"); }), wxID_CANCEL) << target;
        ASSERT_EQ(d.prompter().messages.size(), 1u) << target;
        EXPECT_EQ(d.prompter().messages[0].text, wxS("指定されたファイルはオープンできません。")) << target;
        EXPECT_EQ(d.prompter().messages[0].caption, wxS("ファイル名エラー")) << target;
    };
    struct Own
    {
        // A pointer to member that selects which settings field names the program file in each
        // entry.
        wxString InitialFile::*field;
        const char* name;
    };
    const Own owns[] = {{&InitialFile::IniFile, "Vorlisk.ini"},
                        {&InitialFile::UserIniFile, "user.ini"},
                        {&InitialFile::PosFile, "Vorlisk.pos"},
                        {&InitialFile::PageViewStartModFile, "pages.txt"},
                        {&InitialFile::IconFilename, "icon.ico"},
                        {&InitialFile::LogoFilename, "logo.png"},
                        {&InitialFile::SearchLogoFilename, "search.png"}};
    for (const Own& own : owns)
    {
        const wxString name = wxString::FromAscii(own.name);
        const std::string bytes = std::string("kept ") + own.name + "\r\n";
        dir.WriteBytes(name, bytes);
        // Points the chosen settings field at the file just written.
        settings.*own.field = dir / name;
        ASSERT_EQ(link((dir / name).utf8_str(), (dir / ("hard-" + name)).utf8_str()), 0);
        ASSERT_EQ(symlink((dir / name).utf8_str(), (dir / ("soft-" + name)).utf8_str()), 0);
        // The plain name, a spelling through sub/.., a hard link and a symbolic link must all be
        // refused.
        for (const wxString& spelt : {wxString(), wxString("sub/../"), wxString("hard-"), wxString("soft-")})
            expectRefused(dir / (spelt + name));
        // Every refusal must leave the program file's bytes unchanged.
        EXPECT_EQ(ReadBytes(dir / name), bytes);
    }
    // Named but not written yet: refused by where the name puts it.
    settings.PosFile = dir / "sub/Vorlisk.pos";
    expectRefused(dir / "sub/../sub/Vorlisk.pos");
    EXPECT_FALSE(wxFileExists(dir / "sub/Vorlisk.pos"));

    ASSERT_EQ(mkfifo((dir / "fifo").utf8_str(), 0600), 0);
    // If the FIFO were opened, the write would block. After 20 seconds SIGALRM's default action
    // ends the process, so a hang becomes a failure.
    alarm(20); // a FIFO opened for writing would wait for a reader for good
    // A FIFO, a character device that always reports a full disk, and a directory; none is a
    // regular file.
    for (const wxString& target : {dir / "fifo", wxString("/dev/full"), dir / "sub"})
        expectRefused(target);
    // Cancels the pending alarm once none of the targets blocked.
    alarm(0);
    ResetSettings();
}

TEST(FileOutputDialog, AWriteErrorIsReportedAndTheDialogStaysOpen)
{
    TempDir dir;
    // An old file of 10800 bytes; the output would run well past the 8 KiB limit.
    const std::string old(10800, 'o');
    dir.WriteBytes("old.txt", old);
    OutputDialog d(Table(3, 2000), 2, dir / "old.txt");
    d.Init();
    bool stillOpen = false;
    const int result = d.Run([&] {
        // The disk fills after 8 KiB.
        FileSizeLimit full(8192);
        Click(d.dialog, "ID_DOOUTPUT");
        // Read while still inside the run: the error must not have ended the modal loop.
        stillOpen = d.dialog.IsModal();
    });
    EXPECT_TRUE(stillOpen);
    // wxID_CANCEL comes from Run's own cancel after the failed output.
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(d.prompter().messages.size(), 1u);
    EXPECT_EQ(d.prompter().messages[0].caption, wxS("ファイル出力エラー"));
    EXPECT_EQ(d.prompter().messages[0].text, wxS("ファイルへの書き込みに失敗しました。出力は完全ではありません。\n"
                                                 "ディスクの空きやディレクトリを確かめてください。\n\nファイル名：") +
                                                 dir / "old.txt");
    // The old file keeps its bytes and no partial file is left beside it.
    EXPECT_EQ(ReadBytes(dir / "old.txt"), old);
    wxArrayString files;
    // Exactly one file is left in the folder, so no temporary file remains.
    EXPECT_EQ(wxDir::GetAllFiles(dir.Path(), &files), 1u);
}

// Written in place (a second hard link), an output whose writes keep
// failing cannot put the old content back either: the message says where
// the old content was kept instead of blaming the disk.
TEST(FileOutputDialog, AWriteErrorInPlaceNamesWhereTheOldContentWasKept)
{
    TempDir dir;
    const std::string old(10800, 'o');
    dir.WriteBytes("old.txt", old);
    // A second hard link to old.txt means the output is written in place instead of being swapped
    // in under the name.
    ASSERT_EQ(link((dir / "old.txt").utf8_str(), (dir / "other.txt").utf8_str()), 0);
    ASSERT_TRUE(wxFileName::Mkdir(dir / "aside", 0700));
    const wxString tmp = wxGetenv("TMPDIR") ? wxString(wxGetenv("TMPDIR")) : wxString();
    // TMPDIR is pointed at aside, so the kept copy of the old content lands where the test can
    // find it.
    wxSetEnv("TMPDIR", dir / "aside");
    OutputDialog d(Table(3, 20), 2, dir / "old.txt");
    d.Init();
    const int result = d.Run([&] {
        // While it is in scope, the fault makes writes fail, including the attempt to put the old
        // content back.
        SaveFault fails(SaveFault::Write, true);
        Click(d.dialog, "ID_DOOUTPUT");
    });
    // TMPDIR is restored before any assertion, so a failing ASSERT cannot leave it changed for
    // later tests.
    if (tmp.empty())
        wxUnsetEnv("TMPDIR");
    else
        wxSetEnv("TMPDIR", tmp);
    EXPECT_EQ(result, wxID_CANCEL);
    wxArrayString kept;
    // Exactly one file is kept aside, holding the old bytes; the message names its path.
    ASSERT_EQ(wxDir::GetAllFiles(dir / "aside", &kept), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), old);
    ASSERT_EQ(d.prompter().messages.size(), 1u);
    EXPECT_EQ(d.prompter().messages[0].caption, wxS("ファイル出力エラー"));
    EXPECT_EQ(d.prompter().messages[0].text, wxS("ファイルへの書き込みに失敗しました。出力は完全ではありません。\n"
                                                 "元の内容を書き戻せませんでした。元の内容は ") +
                                                 kept[0] + wxS(" に残してあります。\n\nファイル名：") + dir / "old.txt");
}

TEST(FileOutputDialog, CancelStopsALongWriteAndKeepsTheOldFile)
{
    // A source that takes a millisecond a record: the whole write would take
    // seconds, so キャンセル arrives while it runs.
    struct SlowTable : OutputTable
    {
        mutable int asked = 0;
        // Counts and slows only field 0 of records; rec > 0 leaves the header row out of both.
        wxString GetField(int rec, int field) const override
        {
            if (field == 0 && rec > 0)
            {
                ++asked;
                wxMilliSleep(1);
            }
            return OutputTable::GetField(rec, field);
        }
    };
    TempDir dir;
    const std::string old(5000, 'o');
    dir.WriteBytes("old.txt", old);
    SlowTable table;
    // Assigns only the OutputTable part, filling the slow table with 20000 records.
    static_cast<OutputTable&>(table) = Table(2, 20000);
    // OutputDialog takes its table by value, which would slice a SlowTable. It is built over a
    // small table and then pointed at the slow one before Init.
    OutputDialog d(Table(2, 1), 0, dir / "old.txt");
    d.dialog.SetSource(&table);
    d.Init();
    bool outputDisabled = false;
    const int result = d.Run([&] {
        // Queued before the output click. It can run only if the write keeps handling events; it
        // then records the button's state and presses キャンセル mid-write.
        d.dialog.CallAfter([&] {
            outputDisabled = !Find(d.dialog, "ID_DOOUTPUT")->IsEnabled();
            Click(d.dialog, "ID_CANCEL");
        });
        Click(d.dialog, "ID_DOOUTPUT");
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(outputDisabled);
    // Fewer than 20000 records were read, so the write stopped early.
    EXPECT_LT(table.asked, 20000);
    // The output button is enabled again once the write has stopped.
    EXPECT_TRUE(Find(d.dialog, "ID_DOOUTPUT")->IsEnabled());
    EXPECT_TRUE(d.prompter().messages.empty());
    EXPECT_EQ(ReadBytes(dir / "old.txt"), old);
    wxArrayString files;
    // Hidden files are counted too, so a leftover hidden temporary file would show up.
    EXPECT_EQ(wxDir::GetAllFiles(dir.Path(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u);
}

TEST(FileOutputDialog, FileDialogProposesTheNameAndRefusesKmTxt)
{
    TempDir dir;
    OutputDialog d(Table(2, 1), 4, wxS(" ") + (dir / "old.txt") + wxS(" "));
    d.Init();
    RecordingPrompter& p = d.prompter();

    // An empty answer stands for a cancelled file question.
    p.fileAnswer = wxString();  // cancelled
    Click(d.dialog, "ID_FILESELECT");
    ASSERT_EQ(p.fileQuestions.size(), 1u);
    EXPECT_EQ(p.fileQuestions[0].text, wxS("出力するファイルの名称を設定してください。"));
    // The question is captioned with the base name, and the folder comes from the trimmed name.
    EXPECT_EQ(p.fileQuestions[0].caption, "old.txt");
    EXPECT_EQ(p.lastFileDir, dir.Path());
    EXPECT_EQ(p.lastFileParent, &d.dialog);
    EXPECT_EQ(p.lastFileWildcard, "Text File (*.txt)|*.txt|CSV file (*.csv)|*.csv|All Files (*.*)|*.*");
    // Even a cancelled question leaves the dialog's stored name trimmed.
    EXPECT_EQ(d.dialog.fileName, dir / "old.txt");

    // KM.TXT is refused whatever its letter case, and the stored name does not change.
    for (const char* reserved : {"KM.TXT", "km.txt", "Km.tXt"})
    {
        p.fileAnswer = dir / reserved;
        Click(d.dialog, "ID_FILESELECT");
        ASSERT_FALSE(p.messages.empty());
        EXPECT_EQ(p.messages.back().text, wxS("ファイル名にKM.TXTは使えません。"));
        EXPECT_EQ(p.messages.back().caption, wxS("ファイル名のエラー"));
        EXPECT_EQ(d.dialog.fileName, dir / "old.txt");
    }
    const size_t refusals = p.messages.size();
    // Only the exact name is reserved: KM.TXT.csv is accepted with no new message.
    p.fileAnswer = dir / "KM.TXT.csv";
    Click(d.dialog, "ID_FILESELECT");
    EXPECT_EQ(p.messages.size(), refusals);
    // The picked path goes into both the text box and the stored name.
    EXPECT_EQ(Find<wxTextCtrl>(d.dialog, "ID_FILENAME")->GetValue(), dir / "KM.TXT.csv");
    EXPECT_EQ(d.dialog.fileName, dir / "KM.TXT.csv");
}

TEST(FileOutputDialog, CancelKeepsTheChangedValuesAndWritesNothing)
{
    TempDir dir;
    OutputDialog d(Table(2, 3), 4, dir / "first.txt");
    d.Init();
    const int result = d.Run([&] {
        // Format, spin values and file name are all changed inside the modal run before it is
        // cancelled.
        ChooseFormat(d.dialog, 2);
        Spin(d.dialog, "ID_CHARPERLINE", 66);
        Spin(d.dialog, "ID_LINESPERREC", 5);
        TypeFileName(d.dialog, dir / "second.txt ");
        Click(d.dialog, "ID_CANCEL");
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(d.dialog.format, 2);
    EXPECT_EQ(d.dialog.charsPerLine, 66);
    EXPECT_EQ(d.dialog.linesBetweenRecords, 5);
    // Cancel keeps the typed name untrimmed, trailing space included.
    EXPECT_EQ(d.dialog.fileName, dir / "second.txt ");
    // Neither the trimmed nor the untrimmed name was created.
    EXPECT_FALSE(wxFileExists(dir / "second.txt"));
    EXPECT_FALSE(wxFileExists(dir / "second.txt "));

    // The close box ends the run as キャンセル does.
    OutputDialog closed(Table(2, 3));
    closed.Init();
    // Close sends the close event, which ends the modal run with wxID_CANCEL as キャンセル does.
    EXPECT_EQ(closed.Run([&] { closed.dialog.Close(); }), wxID_CANCEL);
}

namespace
{
// The output dialog as the main window runs it, over a loaded database.
class MainWindowOutputTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        InitialFile& settings = *wxGetApp().Settings;
        // Logo and icon point into the test folder; the default output name is the name the first
        // dialog starts with.
        settings.LogoFilename = dir / "logo.png";
        settings.IconFilename = dir / "icon.png";
        settings.DefaultOutputFilename = dir / "first.txt";
        // A database of 12 records is written before the main window starts on it.
        WriteDatabase(12);
        Start();
    }

    // Presses "ファイル出力"; steps run inside the output dialog's modal run.
    void RunOutput(const std::function<void(FileOutput&)>& steps)
    {
        // The main window builds the dialog itself, so the queued step finds it as the modal
        // FileOutput among the top-level windows. It then runs the steps and cancels if the steps
        // did not end the run.
        dialog->CallAfter([steps] {
            FileOutput* output = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
            {
                FileOutput* candidate = dynamic_cast<FileOutput*>(w);
                if (candidate && candidate->IsModal())
                    output = candidate;
            }
            ASSERT_NE(output, nullptr);
            steps(*output);
            if (output->IsModal())
                Click(*output, "ID_CANCEL");
        });
        // Returns only after the dialog's modal run has ended.
        Click(*dialog, "ID_FILEOUT");
    }
};
} // namespace

TEST_F(MainWindowOutputTest, ButtonKeepsTheValuesAfterCancelAndWritesTheCurrentLevel)
{
    // Narrow the list to t1, t10, t11 and t12.
    QuickSearch("t1");
    WaitIdle();
    ASSERT_EQ(Records()->GetHitCount(), 4);

    RunOutput([&](FileOutput& output) {
        // The starting values come from the main window and its settings: the default output name,
        // format 4, 30 characters per line and 2 lines between records.
        EXPECT_EQ(output.fileName, dir / "first.txt");
        EXPECT_EQ(output.format, 4);
        EXPECT_EQ(output.charsPerLine, 30);
        EXPECT_EQ(output.linesBetweenRecords, 2);
        EXPECT_EQ(Find<wxTextCtrl>(output, "ID_NUMRECORD")->GetValue(), "4");
        output.fieldBoxes[1]->SetValue(false);
        Send(output.fieldBoxes[1], wxEVT_CHECKBOX);
        ChooseFormat(output, 0);
        Spin(output, "ID_CHARPERLINE", 44);
        Spin(output, "ID_LINESPERREC", 0);
        TypeFileName(output, (dir / "out.csv") + wxS(" "));
        Click(output, "ID_CANCEL");
    });
    // After Cancel, the main window keeps every changed value, including the untrimmed name.
    EXPECT_EQ(dialog->GetOutputFilename(), (dir / "out.csv") + wxS(" "));
    EXPECT_EQ(dialog->GetOutputFormat(), 0);
    EXPECT_EQ(dialog->GetCharsPerLine(), 44);
    EXPECT_EQ(dialog->GetLinesBetweenRecords(), 0);
    // Cancel wrote nothing.
    EXPECT_FALSE(wxFileExists(dir / "out.csv"));

    // The next dialog gets the kept values, and every field checked again.
    RunOutput([&](FileOutput& output) {
        EXPECT_EQ(output.format, 0);
        EXPECT_EQ(Find<wxTextCtrl>(output, "ID_FILENAME")->GetValue(), (dir / "out.csv") + wxS(" "));
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(output.fieldBoxes[k]->IsChecked()) << k;
        Click(output, "ID_DOOUTPUT");
        // A successful output ends the modal run from inside the handler.
        EXPECT_FALSE(output.IsModal());
    });
    EXPECT_TRUE(seams.prompter->messages.empty());
    // After the output, the main window holds the trimmed name.
    EXPECT_EQ(dialog->GetOutputFilename(), dir / "out.csv");
    // Only the four records of the current level are written, with every field, as CP932 CSV with
    // CRLF line endings.
    EXPECT_EQ(ReadBytes(dir / "out.csv"),
              Cp932::Encode(wxS("発行年,タイトル,著者\r\n2005,t1,著者1\r\n2005,t10,著者1\r\n2005,t11,著者2\r\n"
                                "2005,t12,著者0\r\n")));
}
