#include "app/Gui.h"
#include "output/FileOutput.h"
#include "app/BestSize.h"
#include "app/Desktop.h"
#include "app/NativeWindow.h"
#include "app/Prompter.h"
#include "app/ShownText.h"
#include "app/VorliskApp.h"
#include "mainwin/VorliskDialog.h"
#include "output/FileSink.h"
#include "output/OutputPath.h"
#include "output/StoreOutputSource.h"
#include "output/PreviewSink.h"
#include "records/InitialFile.h"
#include "records/ProgramFiles.h"
#include "recordlist/RecordManager.h"

#include <wx/evtloop.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/utils.h>

#include <algorithm>

long FileOutput::ID_STATICTEXT1 = 0;
long FileOutput::ID_DOOUTPUT = 0;
long FileOutput::ID_CANCEL = 0;
long FileOutput::ID_STATICTEXT2 = 0;
long FileOutput::ID_FILENAME = 0;
long FileOutput::ID_FILESELECT = 0;
long FileOutput::ID_STATICTEXT5 = 0;
long FileOutput::ID_NUMRECORD = 0;
long FileOutput::ID_FORMATSELECT = 0;
long FileOutput::ID_STATICTEXT6 = 0;
long FileOutput::ID_CHARPERLINE = 0;
long FileOutput::ID_CHARAPERLINEPANEL = 0;
long FileOutput::ID_STATICTEXT7 = 0;
long FileOutput::ID_LINESPERREC = 0;
long FileOutput::ID_LINESPERRECPANEL = 0;
long FileOutput::ID_STATICTEXT3 = 0;
long FileOutput::ID_FORMATEXAMPLE = 0;
long FileOutput::ID_OPTIONPANEL = 0;
long FileOutput::ID_PANEL2 = 0;
long FileOutput::ID_STATICTEXT4 = 0;
long FileOutput::ID_SELECTALL = 0;
long FileOutput::ID_SELECTNONE = 0;
long FileOutput::ID_FIELDNAME[FileOutput::FieldBoxCount] = {};
long FileOutput::ID_FIELDSELECTSCROLL = 0;
long FileOutput::ID_FIELDSELECTION = 0;
long FileOutput::ID_PANEL1 = 0;

wxBEGIN_EVENT_TABLE(FileOutput, wxDialog)
wxEND_EVENT_TABLE()

namespace
{
const wxString kFormatToolTip = wxS(
    "出力するデータの書式を選択します。\n\n"
    "CSV：　　　　各項目をカンマで区切って出力します。\n"
    "　　　　　　　項目値にカンマが含まれる場合、項目値をダブルクオートで囲みます。\n\n"
    "CSV(TAB区切)：各項目をTABで区切って出力します。\n"
    "　　　　　　　項目値にカンマやダブルクオートが含まれていても、区切りがあいまいになることはありません。\n\n"
    "定型書式１：　項目名と項目値を1行に、1レコードを項目ごとの複数行に分けて出力します。\n"
    "　　　　　　　項目名の長さをそろえます。（項目名の途中にスペースが入ります。）\n"
    "　　　　　　　項目名の後にセミコロンと漢字スペースをいれたあと、項目値を出力します。\n"
    "　　　　　　　1行の長さは下に表示されている文字数で設定してください。\n"
    "　　　　　　　指定文字数で折り返します。(全角/半角の区別はしません)\n\n"
    "定型書式２：　項目名と項目値を1行に、1レコードを項目ごとの複数行に分けて出力します。\n"
    "　　　　　　　項目名の長さをそろえます。（項目名の途中にスペースが入ります。）\n"
    "　　　　　　　項目名の後にセミコロンとタブをいれたあと、項目値を出力します。\n"
    "　　　　　　　1行は折り返しません。\n"
    "　　　　　　　ワードなどの定型フォームに貼り込むときに便利な書式です。\n\n"
    "定型書式３：　項目名と項目値を1行に、1レコードを項目ごとの複数行に分けて出力します。\n"
    "　　　　　　　項目名の後にセミコロンとタブをいれたあと、項目値を出力します。\n"
    "　　　　　　　ワードなどの定型フォームに貼り込むときに便利な書式です。\n");

// Never seen: the preview replaces it before the dialog is first shown.
const wxString kSampleText = wxS(
    "発　　行　　年　：　1998\r\n"
    "月　　　　　　号：　4\r\n"
    "メイン・タイトル：　春の特集\r\n"
    "サブタイトル　　：　はじめての一冊\r\n"
    "種　　　　　　類：　記事\r\n"
    "開始ページ　　　：　p.012\r\n"
    "ペ　ー　ジ　数　：　4\r\n"
    "著　　　　　　者：　山田太郎\r\n"
    "\r\n\r\n"
    "発　　行　　年　：　1998\r\n"
    "月　　　　　　号：　5\r\n"
    "メイン・タイトル：　夏の特集\r\n"
    "サブタイトル　　：　\r\n"
    "種　　　　　　類：　付録\r\n"
    "開始ページ　　　：　p.001\r\n"
    "ペ　ー　ジ　数　：　2\r\n");

const wxString kWildcard = wxS("Text File (*.txt)|*.txt|CSV file (*.csv)|*.csv|All Files (*.*)|*.*");

const wxString kFileNameError = wxS("ファイル名エラー");
const wxString kOutputRefused = wxS("出力の要求は、拒否されました。");

void Tell(const wxString& message, const wxString& caption)
{
    wxGetApp().GetPrompter()->ShowMessage(message, caption);
}

wxString WindowName(const char* name)
{
    return wxString::FromAscii(name);
}

void SetWidth(wxWindow* control, int width)
{
    control->SetMinSize(wxSize(width, control->GetMinSize().GetHeight()));
}

void SetHeight(wxWindow* control, int height)
{
    control->SetMinSize(wxSize(control->GetMinSize().GetWidth(), height));
}

// Narrows a text box by up to cut, keeping room for a few characters: its
// text scrolls.
void NarrowTextBox(wxControl* box, int cut)
{
    const int least = box->GetSizeFromText(wxString('0', 10)).GetWidth();
    const int width = box->GetMinSize().GetWidth();
    if (cut > 0 && width > least)
        SetWidth(box, std::max(least, width - cut));
}

// The toolkit's best width for the control, which its best size reports only
// beyond the least size set on it.
int NaturalWidth(wxWindow* control)
{
    const wxSize least = control->GetMinSize();
    control->SetMinSize(wxDefaultSize);
    const int width = NativeWindow::FreeBestSize(control).GetWidth();
    control->SetMinSize(least);
    return width;
}

void RefitPanel(wxWindow* panel)
{
    panel->GetSizer()->SetSizeHints(panel);
}
} // namespace

void FileOutput::InitFileOutputStatics()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    long* before[] = {&ID_STATICTEXT1, &ID_DOOUTPUT, &ID_CANCEL, &ID_STATICTEXT2, &ID_FILENAME, &ID_FILESELECT,
                      &ID_STATICTEXT5, &ID_NUMRECORD, &ID_FORMATSELECT, &ID_STATICTEXT6, &ID_CHARPERLINE,
                      &ID_CHARAPERLINEPANEL, &ID_STATICTEXT7, &ID_LINESPERREC, &ID_LINESPERRECPANEL,
                      &ID_STATICTEXT3, &ID_FORMATEXAMPLE, &ID_OPTIONPANEL, &ID_PANEL2, &ID_STATICTEXT4,
                      &ID_SELECTALL, &ID_SELECTNONE};
    for (long* id : before)
        *id = wxNewId();
    for (long& id : ID_FIELDNAME)
        id = wxNewId();
    ID_FIELDSELECTSCROLL = wxNewId();
    ID_FIELDSELECTION = wxNewId();
    ID_PANEL1 = wxNewId();
}

FileOutput::FileOutput(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : format(4), charsPerLine(50), linesBetweenRecords(2), headerLine(nullptr),
      m_shownFrame(this, true, [this] { Place(); })
{
    InitFileOutputStatics();
    VorliskDialog* main = wxGetApp().MainWindow;
    RecordManager* records = main ? main->GetRecordManager() : nullptr;
    m_ownSource.reset(new StoreOutputSource(records ? &records->GetStore() : nullptr));
    Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER, wxS("wxID_ANY"));

    // Box sizers accept alignment only across their direction, and none with
    // wxEXPAND; "centred" keeps what applies.
    const int centreV = wxALIGN_CENTER_VERTICAL;    // in a horizontal sizer
    const int centreH = wxALIGN_CENTER_HORIZONTAL;  // in a vertical sizer

    // Framed lower than fitted for a moment, the dialog cuts its bottom
    // rather than squeeze the controls below their least sizes.
    wxBoxSizer* top = new UnsqueezedBox(wxVERTICAL);

    wxBoxSizer* titleRow = new wxBoxSizer(wxHORIZONTAL);
    m_title = new wxStaticText(this, ID_STATICTEXT1, wxS("ファイル出力"), wxDefaultPosition, wxDefaultSize,
                               wxALIGN_CENTRE, WindowName("ID_STATICTEXT1"));
    m_title->SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                            wxS("ＭＳ ゴシック"), wxFONTENCODING_DEFAULT));
    titleRow->Add(m_title, 1, wxALL | centreV, 5);
    wxBoxSizer* buttonColumn = new wxBoxSizer(wxVERTICAL);
    m_doOutput = new wxButton(this, ID_DOOUTPUT, wxS("出力"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, WindowName("ID_DOOUTPUT"));
    buttonColumn->Add(m_doOutput, 0, wxALL | centreH, 2);
    m_cancel = new wxButton(this, ID_CANCEL, wxS("キャンセル"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, WindowName("ID_CANCEL"));
    buttonColumn->Add(m_cancel, 0, wxALL | centreH, 2);
    // Escape and the close box act as キャンセル, which also stops a write.
    SetEscapeId(ID_CANCEL);
    titleRow->Add(buttonColumn, 0, wxALL | centreV, 5);
    top->Add(titleRow, 0, wxALL | wxEXPAND, 0);

    m_panel1 = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxTAB_TRAVERSAL,
                           WindowName("ID_PANEL1"));
    wxBoxSizer* panel1Sizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* fileRow = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* fileLabel = new wxStaticText(m_panel1, ID_STATICTEXT2, wxS("出力ファイル名"), wxDefaultPosition,
                                               wxSize(80, 14), 0, WindowName("ID_STATICTEXT2"));
    fileRow->Add(fileLabel, 0, wxTOP | wxLEFT | wxRIGHT | centreV, 5);
    m_fileNameText = new wxTextCtrl(m_panel1, ID_FILENAME, wxEmptyString, wxDefaultPosition, wxSize(480, 22), 0,
                                    wxDefaultValidator, WindowName("ID_FILENAME"));
    m_fileNameText->SetBackgroundColour(wxColour(255, 255, 208));
    m_fileNameText->SetToolTip(wxS("出力するファイルの名称をここに設定してください。\n"
                                   "右側のボタンで、ファイル一覧を表示することができます。"));
    fileRow->Add(m_fileNameText, 1, wxTOP | wxLEFT | wxRIGHT | centreV, 5);
    m_fileSelect = new wxButton(m_panel1, ID_FILESELECT, wxS("..."), wxDefaultPosition, wxSize(23, 24), 0,
                                wxDefaultValidator, WindowName("ID_FILESELECT"));
    m_fileSelect->SetToolTip(wxS("ファイル一覧を表示してディレクトリとファイル名の設定を行います。"));
    fileRow->Add(m_fileSelect, 0, wxTOP | wxLEFT | wxRIGHT | centreV, 5);
    panel1Sizer->Add(fileRow, 0, wxTOP | wxLEFT | wxRIGHT | wxEXPAND, 5);

    wxBoxSizer* countRow = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* countLabel = new wxStaticText(m_panel1, ID_STATICTEXT5, wxS("レコード数"), wxDefaultPosition,
                                                wxSize(80, 14), 0, WindowName("ID_STATICTEXT5"));
    countRow->Add(countLabel, 0, wxLEFT | wxRIGHT | centreV, 5);
    m_numRecord = new wxTextCtrl(m_panel1, ID_NUMRECORD, wxEmptyString, wxDefaultPosition, wxSize(80, 22),
                                 wxTE_READONLY | wxTE_CENTRE, wxDefaultValidator, WindowName("ID_NUMRECORD"));
    m_numRecord->SetBackgroundColour(wxColour(192, 255, 192));
    m_numRecord->SetToolTip(wxS("検索済みレコード数です。\n"
                                "ファイル出力では、検索されたレコードを一括して出力します。"));
    countRow->Add(m_numRecord, 0, wxLEFT | wxRIGHT | centreV, 5);
    panel1Sizer->Add(countRow, 0, wxALL | wxEXPAND, 5);

    m_panel2 = new wxPanel(m_panel1, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxTAB_TRAVERSAL,
                           WindowName("ID_PANEL2"));
    wxBoxSizer* panel2Sizer = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* formatColumn = new wxBoxSizer(wxVERTICAL);
    m_formatColumn = formatColumn;
    // The two option panels, which stand beside the choices on a short screen.
    wxBoxSizer* formatOptions = new wxBoxSizer(wxVERTICAL);
    const wxString choices[] = {wxS("CSV"), wxS("CSV(TAB区切)"), wxS("定型書式１"), wxS("定型書式２"),
                                wxS("定型書式３")};
    m_formatSelect = new wxRadioBox(m_panel2, ID_FORMATSELECT, wxS("出力書式"), wxDefaultPosition, wxSize(89, 137),
                                    5, choices, 1, wxRA_SPECIFY_COLS, wxDefaultValidator,
                                    WindowName("ID_FORMATSELECT"));
    m_formatSelect->SetSelection(4);
    m_formatSelect->SetToolTip(kFormatToolTip);
    formatColumn->Add(m_formatSelect, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    m_charsPanel = new wxPanel(m_panel2, ID_CHARAPERLINEPANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                               WindowName("ID_CHARAPERLINEPANEL"));
    wxBoxSizer* charsSizer = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* charsLabel = new wxStaticText(m_charsPanel, ID_STATICTEXT6, wxS("１行の文字数"), wxDefaultPosition,
                                                wxDefaultSize, 0, WindowName("ID_STATICTEXT6"));
    charsSizer->Add(charsLabel, 1, wxALL | centreV, 5);
    m_charsPerLineSpin = new wxSpinCtrl(m_charsPanel, ID_CHARPERLINE, wxS("50"), wxDefaultPosition, wxSize(44, 22),
                                        0, 30, 80, 50, WindowName("ID_CHARPERLINE"));
    m_charsPerLineSpin->SetValue(50);
    charsSizer->Add(m_charsPerLineSpin, 0, wxALL | centreV, 5);
    m_charsPanel->SetSizer(charsSizer);
    charsSizer->Fit(m_charsPanel);
    charsSizer->SetSizeHints(m_charsPanel);
    formatOptions->Add(m_charsPanel, 0, wxALL | wxEXPAND, 0);

    m_linesPanel = new wxPanel(m_panel2, ID_LINESPERRECPANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                               WindowName("ID_LINESPERRECPANEL"));
    wxBoxSizer* linesSizer = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* linesLabel = new wxStaticText(m_linesPanel, ID_STATICTEXT7, wxS("レコード間の行数"),
                                                wxDefaultPosition, wxDefaultSize, 0, WindowName("ID_STATICTEXT7"));
    linesSizer->Add(linesLabel, 0, wxALL | centreV, 5);
    m_linesPerRecSpin = new wxSpinCtrl(m_linesPanel, ID_LINESPERREC, wxS("２"), wxDefaultPosition, wxSize(44, 22),
                                       0, 0, 9, 2, WindowName("ID_LINESPERREC"));
    m_linesPerRecSpin->SetValue(2);
    linesSizer->Add(m_linesPerRecSpin, 0, wxALL | centreV, 5);
    m_linesPanel->SetSizer(linesSizer);
    linesSizer->Fit(m_linesPanel);
    linesSizer->SetSizeHints(m_linesPanel);
    formatOptions->Add(m_linesPanel, 0, wxALL | wxEXPAND, 0);
    formatColumn->Add(formatOptions, 0, wxEXPAND, 0);
    panel2Sizer->Add(formatColumn, 0, wxALL | wxEXPAND, 5);

    m_optionPanel = new wxPanel(m_panel2, ID_OPTIONPANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                WindowName("ID_OPTIONPANEL"));
    wxBoxSizer* optionSizer = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* exampleColumn = new wxBoxSizer(wxVERTICAL);
    wxStaticText* exampleLabel = new wxStaticText(m_optionPanel, ID_STATICTEXT3, wxS("出力例"), wxDefaultPosition,
                                                  wxDefaultSize, 0, WindowName("ID_STATICTEXT3"));
    exampleColumn->Add(exampleLabel, 0, wxALL | centreH, 2);
    m_formatExample = new wxTextCtrl(m_optionPanel, ID_FORMATEXAMPLE, kSampleText, wxDefaultPosition,
                                     wxSize(670, 183), wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL,
                                     wxDefaultValidator, WindowName("ID_FORMATEXAMPLE"));
    // FixedSys is a Windows face; elsewhere the platform's fixed-pitch face.
    m_formatExample->SetFont(wxFont(14, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                    wxS("Monospace"), wxFONTENCODING_DEFAULT));
    // Its lines are cut at the edge, not wrapped: the bars tell that they go on.
    NativeWindow::DrawScrollBars(m_formatExample);
    exampleColumn->Add(m_formatExample, 1, wxALL | wxEXPAND, 2);
    optionSizer->Add(exampleColumn, 1, wxALL | wxEXPAND, 0);
    m_optionPanel->SetSizer(optionSizer);
    optionSizer->Fit(m_optionPanel);
    optionSizer->SetSizeHints(m_optionPanel);
    panel2Sizer->Add(m_optionPanel, 1, wxBOTTOM | wxRIGHT | wxEXPAND, 2);
    m_panel2->SetSizer(panel2Sizer);
    panel2Sizer->Fit(m_panel2);
    panel2Sizer->SetSizeHints(m_panel2);
    panel1Sizer->Add(m_panel2, 1, wxALL | wxEXPAND, 5);

    m_fieldSelection = new wxScrolledWindow(m_panel1, ID_FIELDSELECTION, wxDefaultPosition, wxDefaultSize,
                                            wxVSCROLL | wxHSCROLL | wxSUNKEN_BORDER, WindowName("ID_FIELDSELECTION"));
    wxBoxSizer* selectionSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* selectionHead = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* selectionLabel = new wxStaticText(m_fieldSelection, ID_STATICTEXT4, wxS("出力項目の選択"),
                                                    wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE,
                                                    WindowName("ID_STATICTEXT4"));
    selectionHead->Add(selectionLabel, 1, wxALL | centreV, 5);
    wxButton* selectAll = new wxButton(m_fieldSelection, ID_SELECTALL, wxS("全選択"), wxDefaultPosition,
                                       wxSize(48, 24), 0, wxDefaultValidator, WindowName("ID_SELECTALL"));
    selectionHead->Add(selectAll, 0, wxALL | centreV, 2);
    wxButton* selectNone = new wxButton(m_fieldSelection, ID_SELECTNONE, wxS("全解除"), wxDefaultPosition,
                                        wxSize(48, 24), 0, wxDefaultValidator, WindowName("ID_SELECTNONE"));
    selectionHead->Add(selectNone, 0, wxALL | centreV, 2);
    selectionSizer->Add(selectionHead, 0, wxTOP | wxLEFT | wxRIGHT | wxEXPAND, 5);

    m_fieldSelectScroll = new wxScrolledWindow(m_fieldSelection, ID_FIELDSELECTSCROLL, wxDefaultPosition,
                                               wxDefaultSize, wxVSCROLL | wxHSCROLL,
                                               WindowName("ID_FIELDSELECTSCROLL"));
    NativeWindow::DrawScrollBars(m_fieldSelectScroll);
    // The boxes stand on a panel of their own: GTK moves every child of a
    // scrolled window when it scrolls, hidden ones too, and complains of each
    // hidden box.
    m_fieldBoxPanel = new wxPanel(m_fieldSelectScroll);
    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    const wxString boxTip = wxS("この項目一覧でチェックされている項目だけが\nファイルに出力されます。");
    for (int c = 0; c < 4; ++c)
    {
        m_columnSizers[c] = new wxBoxSizer(wxVERTICAL);
        for (int r = 0; r < 10; ++r)
        {
            const int k = c * 10 + r;
            wxCheckBox* box = new wxCheckBox(m_fieldBoxPanel, ID_FIELDNAME[k], wxS("Label"), wxDefaultPosition,
                                             wxSize(200, 14), 0, wxDefaultValidator,
                                             wxString::Format(wxS("ID_FIELDNAME%d"), k + 1));
            box->SetValue(false);
            box->SetToolTip(boxTip);
            // At the column's left: a box widened by a long name would
            // otherwise stand left of the others.
            m_columnSizers[c]->Add(box, 1, wxALL, 2);
            fieldBoxes[k] = box;
        }
        columns->Add(m_columnSizers[c], 1, wxALL, 2);
    }
    m_fieldBoxPanel->SetSizer(columns);
    columns->Fit(m_fieldBoxPanel);
    columns->SetSizeHints(m_fieldBoxPanel);
    wxBoxSizer* boxHolder = new wxBoxSizer(wxVERTICAL);
    boxHolder->Add(m_fieldBoxPanel, 0, wxEXPAND, 0);
    m_fieldSelectScroll->SetSizer(boxHolder);
    boxHolder->Fit(m_fieldSelectScroll);
    boxHolder->SetSizeHints(m_fieldSelectScroll);
    selectionSizer->Add(m_fieldSelectScroll, 0, wxALL | centreH, 0);
    m_fieldSelection->SetSizer(selectionSizer);
    selectionSizer->Fit(m_fieldSelection);
    selectionSizer->SetSizeHints(m_fieldSelection);
    panel1Sizer->Add(m_fieldSelection, 0, wxBOTTOM | wxLEFT | wxRIGHT | wxEXPAND, 5);

    m_panel1->SetSizer(panel1Sizer);
    panel1Sizer->Fit(m_panel1);
    panel1Sizer->SetSizeHints(m_panel1);
    top->Add(m_panel1, 1, wxALL | wxEXPAND, 5);
    SetSizer(top);
    // Fitted to the screen already: the toolkit lays the dialog out when it is
    // shown, before the dialog is initialised.
    KeepBuiltSizes(this);
    const NativeWindow::Insets frame = m_shownFrame.Insets();
    FitToControls(wxGetApp().GetDesktop()->GetWorkAreaSize() - wxSize(frame.Width(), frame.Height()));
    Center(wxBOTH);

    Bind(wxEVT_BUTTON, &FileOutput::OnOutput, this, ID_DOOUTPUT);
    Bind(wxEVT_BUTTON, &FileOutput::OnCancel, this, ID_CANCEL);
    Bind(wxEVT_TEXT, &FileOutput::OnFileNameText, this, ID_FILENAME);
    Bind(wxEVT_TEXT_ENTER, &FileOutput::OnFileNameText, this, ID_FILENAME);
    Bind(wxEVT_BUTTON, &FileOutput::OnBrowse, this, ID_FILESELECT);
    Bind(wxEVT_RADIOBOX, &FileOutput::OnFormat, this, ID_FORMATSELECT);
    Bind(wxEVT_SPINCTRL, &FileOutput::OnSpin, this, ID_CHARPERLINE);
    Bind(wxEVT_SPINCTRL, &FileOutput::OnSpin, this, ID_LINESPERREC);
    Bind(wxEVT_BUTTON, &FileOutput::OnSelectAll, this, ID_SELECTALL);
    Bind(wxEVT_BUTTON, &FileOutput::OnSelectNone, this, ID_SELECTNONE);
    for (long id : ID_FIELDNAME)
        Bind(wxEVT_CHECKBOX, &FileOutput::OnFieldCheck, this, id);
    Bind(wxEVT_INIT_DIALOG, &FileOutput::OnInitDialog, this);
}

FileOutput::~FileOutput() = default;

void FileOutput::KeepBuiltSizes(wxWindow* root)
{
    for (wxWindow* child : root->GetChildren())
    {
        m_builtSizes.emplace_back(child, child->GetMinSize());
        KeepBuiltSizes(child);
    }
}

bool FileOutput::Show(bool show)
{
    m_shownFrame.Asked(show);
    return wxDialog::Show(show);
}

wxString FileOutput::PadName(const wxString& name, int width)
{
    return OutputFormatter::PadName(name, width);
}

void FileOutput::SetSource(const OutputSource* source)
{
    m_source = source;
    m_formatter.reset();
}

const OutputSource& FileOutput::Source() const
{
    return m_source ? *m_source : *m_ownSource;
}

void FileOutput::PrepareFormatter()
{
    if (!m_formatter)
        m_formatter.reset(new OutputFormatter(Source()));
    m_formatter->SetCharsPerLine(charsPerLine);
    m_formatter->SetLinesBetweenRecords(linesBetweenRecords);
    for (int k = 0; k < FieldBoxCount; ++k)
        m_formatter->SetSelected(k, fieldBoxes[k]->IsChecked());
}

void FileOutput::WriteRecord(OutputSink& sink, int unitFormat, int index)
{
    const bool delimited = unitFormat == OutputFormatter::Csv || unitFormat == OutputFormatter::CsvTab;
    // Show and Hide tell whether anything changed; lay out only then, since
    // this runs once for every record written.
    bool changed = m_charsPanel->Show(unitFormat == OutputFormatter::Fixed1);
    changed = m_linesPanel->Show(!delimited) || changed;
    if (changed && !delimited)
        m_panel2->Layout();
    if (!m_formatter)
        PrepareFormatter();
    m_formatter->SetFormat(unitFormat);
    m_formatter->WriteRecord(sink, index);
}

void FileOutput::UpdatePreview()
{
    PrepareFormatter();
    PreviewSink sink;
    const int hits = Source().GetHitCount();
    const int shown = std::min<int>(hits, PreviewRecords);
    if (hits > 0)
    {
        const bool delimited = format == OutputFormatter::Csv || format == OutputFormatter::CsvTab;
        const int units = delimited ? shown + 1 : shown;
        for (int i = 0; i < units; ++i)
            WriteRecord(sink, format, i);
    }
    // A NUL byte of the database is written to the file as it is, but the
    // toolkit's text box refuses a text holding one.
    // The preview shows the beginning of a long field; the file gets it whole.
    wxString text = sink.GetText();
    for (wxString::iterator it = text.begin(); it != text.end(); ++it)
        if (*it == wxUniChar(0))
            *it = wxUniChar(0xFFFD);
    m_formatExample->SetValue(text);
}

void FileOutput::OnInitDialog(wxInitDialogEvent&)
{
    m_fileNameText->SetValue(fileName);
    m_formatSelect->SetSelection(format);
    m_charsPerLineSpin->SetValue(charsPerLine);
    m_linesPerRecSpin->SetValue(linesBetweenRecords);

    for (wxCheckBox* box : fieldBoxes)
        box->Hide();
    if (headerLine)
    {
        const OutputSource& source = Source();
        const int fields = std::min<int>(source.GetFieldCount(), FieldBoxCount);
        if (!headerLine->empty() && fields > 0)
        {
            for (int k = 0; k < fields; ++k)
            {
                // The name as it stands: an "&" in it is no mnemonic.
                fieldBoxes[k]->SetLabelText(ShownText::Name(source.GetField(0, k)));
                fieldBoxes[k]->SetValue(true);
                fieldBoxes[k]->Show();
            }
        }
        for (wxBoxSizer* column : m_columnSizers)
            column->Layout();
        m_fieldBoxPanel->Layout();
        m_fieldSelectScroll->Layout();
    }

    m_shownFrame.PlaceFirst();
    if (headerLine)
    {
        Refresh();
        Update();
    }
    m_numRecord->SetValue(wxString::Format(wxS("%d"), Source().GetHitCount()));
    UpdatePreview();
}

void FileOutput::Place()
{
    // 480 pixels high, unless this toolkit's controls need more than that,
    // in the middle of the display, and the whole frame inside the work area.
    Desktop& desktop = *wxGetApp().GetDesktop();
    const wxSize display = desktop.GetDisplaySize();
    const wxRect area = desktop.GetWorkArea();
    const NativeWindow::Insets frame = m_shownFrame.Insets();
    FitToControls(area.GetSize() - wxSize(frame.Width(), frame.Height()));
    const wxSize need = GetSizer()->GetMinSize();
    const int width = need.GetWidth() + frame.Width();
    const int height = std::max(480, need.GetHeight() + frame.Height());
    const auto inside = [](int at, int size, int start, int room) {
        return std::max(start, std::min(at, start + room - size));
    };
    m_shownFrame.Apply(wxRect(inside((display.GetWidth() - width) / 2, width, area.x, area.width),
                              inside((display.GetHeight() - height) / 2, height, area.y, area.height), width,
                              height));
    Layout();
}

void FileOutput::FitToControls(const wxSize& room)
{
    // Every fit starts from the sizes the controls were built with, so a
    // dialog once made small is not kept small on a larger screen, nor a
    // size measured before the toolkit styled a control kept once it has.
    for (const auto& built : m_builtSizes)
        built.first->SetMinSize(built.second);
    m_fieldSelectScroll->SetScrollRate(0, 0);
    m_formatColumn->SetOrientation(wxVERTICAL);
    // Room for the option panels of every format, whichever the preview
    // showed last: a change of format only lays the row out again.
    const bool charsShown = m_charsPanel->IsShown(), linesShown = m_linesPanel->IsShown();
    m_charsPanel->Show();
    m_linesPanel->Show();
    // The field boxes take the rows that the shown ones need.
    HoldBestSizes(this);
    RefitPanels(this);
    GetSizer()->SetSizeHints(this);
    // On a short display the preview's row gives height first: its option
    // panels stand beside the format choices, and the preview may be lower.
    if (GetSizer()->GetMinSize().GetHeight() > room.GetHeight())
    {
        m_formatColumn->SetOrientation(wxHORIZONTAL);
        RefitPanel(m_panel2);
        RefitPanel(m_panel1);
    }
    // On a small display the dialog gives room rather than run off the
    // screen, or the toolkit would cut the dialog to the screen and squeeze
    // its controls below their least sizes.
    FitWidth(room.GetWidth());
    FitHeight(room);
    SetMinSize(wxDefaultSize);
    GetSizer()->SetSizeHints(this);
    m_charsPanel->Show(charsShown);
    m_linesPanel->Show(linesShown);
    m_panel2->Layout();
}

void FileOutput::FitWidth(int room)
{
    // The sizer's need, not the least size: the toolkit caps that at the screen.
    const int excess = GetSizer()->GetMinSize().GetWidth() - room;
    if (excess <= 0)
        return;
    // The rows of the panel below the title each give what they are wider
    // than the room left, from the parts whose contents scroll or that were
    // given more width than they need.
    wxSizer* rows = m_panel1->GetSizer();
    const int rowRoom = rows->GetMinSize().GetWidth() - excess;
    const auto overhang = [&](wxSizerItem* row) { return row->GetMinSizeWithBorder().GetWidth() - rowRoom; };

    NarrowTextBox(m_fileNameText, overhang(rows->GetItem(m_fileNameText->GetContainingSizer())));

    NarrowTextBox(m_formatExample, overhang(rows->GetItem(m_panel2)));
    RefitPanel(m_optionPanel);
    RefitPanel(m_panel2);

    const int boxCut = overhang(rows->GetItem(m_fieldSelection));
    if (boxCut > 0)
    {
        NarrowFieldBoxes(boxCut);
        // Names too long for the room: the boxes scroll sideways.
        const int rest = overhang(rows->GetItem(m_fieldSelection));
        if (rest > 0)
        {
            const wxSize boxes = m_fieldSelectScroll->GetMinSize();
            const int bar = NativeWindow::ScrollBarBreadth(m_fieldSelectScroll, wxHORIZONTAL);
            m_fieldSelectScroll->SetMinSize(wxSize(boxes.GetWidth() - rest, boxes.GetHeight() + bar));
            m_fieldSelectScroll->SetScrollRate(m_fieldSelectScroll->GetCharWidth(), 0);
            m_fieldSelectScroll->FitInside();
            RefitPanel(m_fieldSelection);
        }
    }
    RefitPanel(m_panel1);
}

void FileOutput::NarrowFieldBoxes(int cut)
{
    // The four columns narrow alike, down to the widest name.
    int widest = 0, now = 0;
    for (wxCheckBox* box : fieldBoxes)
        if (box->IsShown())
        {
            widest = std::max(widest, NaturalWidth(box));
            now = std::max(now, box->GetMinSize().GetWidth());
        }
    const int width = std::max(widest, now - (cut + 3) / 4);
    for (wxCheckBox* box : fieldBoxes)
        SetWidth(box, width);
    RefitPanel(m_fieldBoxPanel);
    RefitPanel(m_fieldSelectScroll);
    RefitPanel(m_fieldSelection);
    m_panel1->GetSizer()->Layout();
}

void FileOutput::FitHeight(const wxSize& room)
{
    int excess = GetSizer()->GetMinSize().GetHeight() - room.GetHeight();
    if (excess <= 0)
        return;
    // The preview gives height as far as it is taller than the format column
    // beside it: a whole column of field boxes stays in view where that is
    // enough.
    wxSizer* formats = m_panel2->GetSizer();
    const int previewOver = formats->GetItem(m_optionPanel)->GetMinSizeWithBorder().GetHeight() -
                            formats->GetItem(m_formatColumn)->GetMinSizeWithBorder().GetHeight();
    if (previewOver > 0)
    {
        SetHeight(m_formatExample, m_formatExample->GetMinSize().GetHeight() - std::min(excess, previewOver));
        for (wxWindow* w : {static_cast<wxWindow*>(m_optionPanel), static_cast<wxWindow*>(m_panel2),
                            static_cast<wxWindow*>(m_panel1)})
            RefitPanel(w);
        excess = GetSizer()->GetMinSize().GetHeight() - room.GetHeight();
        if (excess <= 0)
            return;
    }
    // Then the field boxes scroll, their bar drawn beside them. The field
    // row widens by the bar into what the other rows or the room leave beside
    // it; beyond that the boxes narrow, and then scroll sideways as well.
    const int rowHeight = fieldBoxes[0]->GetMinSize().GetHeight();
    int stepX = 0;
    m_fieldSelectScroll->GetScrollPixelsPerUnit(&stepX, nullptr);
    const int bar = NativeWindow::ScrollBarBreadth(m_fieldSelectScroll, wxVERTICAL);
    wxSizer* rows = m_panel1->GetSizer();
    const int rowRoom =
        rows->GetMinSize().GetWidth() + std::max(0, room.GetWidth() - GetSizer()->GetMinSize().GetWidth());
    const auto wider = [&] {
        return rows->GetItem(m_fieldSelection)->GetMinSizeWithBorder().GetWidth() + bar - rowRoom;
    };
    if (wider() > 0 && stepX == 0)
        NarrowFieldBoxes(wider());
    wxSize boxes = m_fieldSelectScroll->GetMinSize();
    boxes.y -= excess;
    const int over = wider();
    boxes.x += bar - std::max(0, over);
    if (over > 0 && stepX == 0)
    {
        stepX = m_fieldSelectScroll->GetCharWidth();
        boxes.y -= NativeWindow::ScrollBarBreadth(m_fieldSelectScroll, wxHORIZONTAL);
    }
    boxes.y = std::max(rowHeight, boxes.y);
    m_fieldSelectScroll->SetMinSize(boxes);
    m_fieldSelectScroll->SetScrollRate(stepX, rowHeight);
    m_fieldSelectScroll->FitInside();
    for (wxWindow* w : {static_cast<wxWindow*>(m_fieldSelection), static_cast<wxWindow*>(m_panel1)})
        RefitPanel(w);
}

void FileOutput::OnOutput(wxCommandEvent&)
{
    fileName = OutputPath::Trim(fileName);
    const OutputPath path(fileName);
    const OutputSource& source = Source();

    // The level may be half changed while the worker runs a job.
    if (source.IsBusy())
    {
        VorliskDialog::ShowBusyMessage(kOutputRefused);
        return;
    }
    const int hits = source.GetHitCount();
    if (hits < 1)
    {
        Tell(wxS("出力対象レコードがありません。"), kOutputRefused);
        return;
    }
    if (path.GetName().empty())
    {
        Tell(wxS("正しいファイル名を設定してください。\n\nディレクトリ：") + path.GetDirectory() +
                 wxS("\nファイル名　：") + path.GetName(),
             kFileNameError);
        return;
    }
    if (!path.IsDirectoryWritable())
    {
        Tell(wxS("ディレクトリが存在しないか、書き込みできません。\n\nディレクトリ：") + path.GetDirectory(),
             kFileNameError);
        return;
    }
    // The output replaces its target: the database and the program's other
    // files must never be lost to a mistyped output name.
    const InitialFile* settings = wxGetApp().Settings;
    if (settings && ProgramFiles::IsSameFile(fileName, settings->DatabaseFilename))
    {
        Tell(wxS("データベースファイルには出力できません。\n\nファイル名：") + fileName, kFileNameError);
        return;
    }
    // A target that is no regular file (a FIFO, a device, a folder) is
    // refused here too, never opened.
    FileSink sink;
    if ((settings && OutputPath::IsProgramFile(fileName, *settings)) || !sink.Open(fileName))
    {
        Tell(wxS("指定されたファイルはオープンできません。"), kFileNameError);
        return;
    }
    PrepareFormatter();
    const int selected = m_formatSelect->GetSelection();
    const bool delimited = selected == OutputFormatter::Csv || selected == OutputFormatter::CsvTab;
    const int units = delimited ? hits + 1 : hits;
    {
        // A large output takes many seconds: the dialog stays drawn and its
        // キャンセル (or its close box) stops the write, the old file kept.
        WritingState writing(*this);
        for (int i = 0; i < units && !sink.HasFailed(); ++i)
        {
            WriteRecord(sink, selected, i);
            if (writing.Stopped())
            {
                EndModal(wxID_CANCEL);
                return;
            }
        }
    }
    // A full disk or a vanished folder shows only here; the output is then
    // incomplete and must not pass for a success.
    if (!sink.Close())
    {
        const wxString note = sink.FailureNote();
        Tell(wxS("ファイルへの書き込みに失敗しました。出力は完全ではありません。\n") +
                 (note.empty() ? wxString(wxS("ディスクの空きやディレクトリを確かめてください。")) : note) +
                 wxS("\n\nファイル名：") + fileName,
             wxS("ファイル出力エラー"));
        return;
    }
    EndModal(wxID_OK);
}

void FileOutput::OnCancel(wxCommandEvent&)
{
    if (m_writing)
    {
        m_stopWriting = true;
        return;
    }
    EndModal(wxID_CANCEL);
}

FileOutput::WritingState::WritingState(FileOutput& dialog)
    : m_dialog(dialog), m_lastYield(std::chrono::steady_clock::now())
{
    m_dialog.m_writing = true;
    m_dialog.m_stopWriting = false;
    Disable(m_dialog);
    // The focus leaves the disabled controls, or no key would reach the
    // dialog, Escape included.
    m_focus = wxWindow::FindFocus();
    m_dialog.m_cancel->SetFocus();
    wxBeginBusyCursor();
}

FileOutput::WritingState::~WritingState()
{
    wxEndBusyCursor();
    for (wxWindow* window : m_disabled)
        window->Enable();
    if (m_focus && m_focus != m_dialog.m_cancel && m_dialog.IsDescendant(m_focus))
        m_focus->SetFocus();
    m_dialog.m_writing = false;
}

void FileOutput::WritingState::Disable(wxWindow& parent)
{
    for (wxWindow* child : parent.GetChildren())
    {
        if (child == m_dialog.m_cancel || child->IsTopLevel())
            continue;
        if (child->IsDescendant(m_dialog.m_cancel))
            Disable(*child);
        else if (child->IsThisEnabled())
        {
            child->Disable();
            m_disabled.push_back(child);
        }
    }
}

bool FileOutput::WritingState::Stopped()
{
    // A few dozen yields a second keep the dialog answering without costing
    // the write; the clock is cheap next to a record. Every other window is
    // disabled by the modal run, and every control here but キャンセル.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastYield >= std::chrono::milliseconds(40))
    {
        m_lastYield = now;
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
    }
    return m_dialog.m_stopWriting || wxGetApp().Exiting;
}

void FileOutput::OnBrowse(wxCommandEvent&)
{
    fileName = OutputPath::Trim(fileName);
    const OutputPath path(fileName);
    const wxString chosen = wxGetApp().GetPrompter()->AskSaveFile(
        this, wxS("出力するファイルの名称を設定してください。"), path.GetDirectory(), path.GetName(), kWildcard);
    if (chosen.empty())
        return;
    if (OutputPath(chosen).IsReservedName())
    {
        Tell(wxS("ファイル名にKM.TXTは使えません。"), wxS("ファイル名のエラー"));
        return;
    }
    m_fileNameText->SetValue(chosen);
}

void FileOutput::OnFormat(wxCommandEvent&)
{
    format = m_formatSelect->GetSelection();
    UpdatePreview();
}

void FileOutput::OnFieldCheck(wxCommandEvent&)
{
    UpdatePreview();
}

void FileOutput::SetAllFields(bool checked)
{
    const int fields = std::min<int>(Source().GetFieldCount(), FieldBoxCount);
    for (int k = 0; k < fields; ++k)
        fieldBoxes[k]->SetValue(checked);
    UpdatePreview();
}

void FileOutput::OnSelectAll(wxCommandEvent&)
{
    SetAllFields(true);
}

void FileOutput::OnSelectNone(wxCommandEvent&)
{
    SetAllFields(false);
}

void FileOutput::OnSpin(wxSpinEvent&)
{
    charsPerLine = m_charsPerLineSpin->GetValue();
    linesBetweenRecords = m_linesPerRecSpin->GetValue();
    UpdatePreview();
}

void FileOutput::OnFileNameText(wxCommandEvent&)
{
    fileName = m_fileNameText->GetValue();
}
