/*
 * Builds and runs a modeless dialog without a caption that narrows the record list. It has six
 * condition rows, each made of a target choice, a comparison choice and a key box, and every row
 * after the first has an AND/OR choice; beside them sit option boxes and search, back and show-all
 * buttons, and below them twenty level panels. The constructor builds the title band, the
 * condition panel and the level row, binds the events and sets up the logo; on init the target
 * lists are filled once, and the first placement runs through m_shownFrame, whose callback is
 * PlaceFirst. OnSearch packs the rows in use into a FindStrings and hands it to the application's
 * RecordManager, which keeps the levels; after each level change UpdateLevelPanels repaints from
 * the manager's level and maximum level. UpdateRows keeps a row's controls enabled only while its
 * link and every link above it are set.
 */
#include "app/Gui.h"
#include "searchdlg/SearchDlg.h"
#include "app/BestSize.h"
#include "app/ComboPopupWidth.h"
#include "app/Desktop.h"
#include "app/ImageFit.h"
#include "app/ImageStore.h"
#include "app/PaintedPanel.h"
#include "app/Prompter.h"
#include "app/ShownText.h"
#include "app/VorliskApp.h"
#include "mainwin/DetailDlg.h"
#include "mainwin/VorliskDialog.h"
#include "mainwin/WindowDragger.h"
#include "records/InitialFile.h"
#include "recordlist/RecordManager.h"
#include "search/FindStrings.h"
#include "searchdlg/SearchPlacement.h"

#include <algorithm>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/statline.h>

// Each control id is taken from wxNewId during static initialisation, so ids are distinct within
// the program but carry no fixed values.
const long SearchDlg::ID_PANEL1 = wxNewId();
const long SearchDlg::ID_LOGO = wxNewId();
const long SearchDlg::ID_TITLEFILLER1 = wxNewId();
const long SearchDlg::ID_DIALOGLABEL = wxNewId();
const long SearchDlg::ID_TITLEFILLER2 = wxNewId();
const long SearchDlg::ID_CLOSEBUTTON = wxNewId();
const long SearchDlg::ID_PANEL2 = wxNewId();
const long SearchDlg::ID_PANEL3 = wxNewId();
const long SearchDlg::ID_STATICTEXT3 = wxNewId();
const long SearchDlg::ID_SKEYNAME1 = wxNewId();
const long SearchDlg::ID_COMPCOND1 = wxNewId();
const long SearchDlg::ID_SKEY1 = wxNewId();
const long SearchDlg::ID_PANEL4 = wxNewId();
const long SearchDlg::ID_ANDOR1 = wxNewId();
const long SearchDlg::ID_SKEYNAME2 = wxNewId();
const long SearchDlg::ID_COMPCOND2 = wxNewId();
const long SearchDlg::ID_SKEY2 = wxNewId();
const long SearchDlg::ID_PANEL5 = wxNewId();
const long SearchDlg::ID_ANDOR2 = wxNewId();
const long SearchDlg::ID_SKEYNAME3 = wxNewId();
const long SearchDlg::ID_COMPCOND3 = wxNewId();
const long SearchDlg::ID_SKEY3 = wxNewId();
const long SearchDlg::ID_PANEL6 = wxNewId();
const long SearchDlg::ID_ANDOR3 = wxNewId();
const long SearchDlg::ID_SKEYNAME4 = wxNewId();
const long SearchDlg::ID_COMPCOND4 = wxNewId();
const long SearchDlg::ID_SKEY4 = wxNewId();
const long SearchDlg::ID_PANEL7 = wxNewId();
const long SearchDlg::ID_ANDOR4 = wxNewId();
const long SearchDlg::ID_SKEYNAME5 = wxNewId();
const long SearchDlg::ID_COMPCOND5 = wxNewId();
const long SearchDlg::ID_SKEY5 = wxNewId();
const long SearchDlg::ID_PANEL10 = wxNewId();
const long SearchDlg::ID_ANDOR5 = wxNewId();
const long SearchDlg::ID_SKEYNAME6 = wxNewId();
const long SearchDlg::ID_COMPCOND6 = wxNewId();
const long SearchDlg::ID_SKEY6 = wxNewId();
const long SearchDlg::ID_ORSEARCH = wxNewId();
const long SearchDlg::ID_IGNORECASE = wxNewId();
const long SearchDlg::ID_Exclude = wxNewId();
const long SearchDlg::ID_STATICLINE1 = wxNewId();
const long SearchDlg::ID_SEARCH = wxNewId();
const long SearchDlg::ID_SEARCHCANCEL = wxNewId();
const long SearchDlg::ID_CLEARCOND = wxNewId();
const long SearchDlg::ID_STATICTEXT9 = wxNewId();
const long SearchDlg::ID_NESTLEVEL1 = wxNewId();
const long SearchDlg::ID_NESTLEVEL2 = wxNewId();
const long SearchDlg::ID_NESTLEVEL3 = wxNewId();
const long SearchDlg::ID_NESTLEVEL4 = wxNewId();
const long SearchDlg::ID_NESTLEVEL5 = wxNewId();
const long SearchDlg::ID_NESTLEVEL6 = wxNewId();
const long SearchDlg::ID_NESTLEVEL7 = wxNewId();
const long SearchDlg::ID_NESTLEVEL8 = wxNewId();
const long SearchDlg::ID_NESTLEVEL9 = wxNewId();
const long SearchDlg::ID_NESTLEVEL10 = wxNewId();
const long SearchDlg::ID_NESTLEVEL11 = wxNewId();
const long SearchDlg::ID_NESTLEVEL12 = wxNewId();
const long SearchDlg::ID_NESTLEVEL13 = wxNewId();
const long SearchDlg::ID_NESTLEVEL14 = wxNewId();
const long SearchDlg::ID_NESTLEVEL15 = wxNewId();
const long SearchDlg::ID_NESTLEVEL16 = wxNewId();
const long SearchDlg::ID_NESTLEVEL17 = wxNewId();
const long SearchDlg::ID_NESTLEVEL18 = wxNewId();
const long SearchDlg::ID_NESTLEVEL19 = wxNewId();
const long SearchDlg::ID_NESTLEVEL20 = wxNewId();

// Only size changes come through the static table; every other handler is bound at run time in
// BindEvents.
wxBEGIN_EVENT_TABLE(SearchDlg, wxDialog)
    EVT_SIZE(SearchDlg::OnSize)
wxEND_EVENT_TABLE()

namespace
{
const wxString TargetTip =
    wxS("検索対象を指定します。\n何も設定されていない場合は、検索キーが入力されていても\n無視します。");

const wxString LongComparisonTip = wxS(
    "検索条件を選択してください。検索条件意は文字列比較と数値比較があります。\n\n"
    "文字列比較：検索対象と文字列の比較を行います。\n"
    "　【含む】　　　検索キーの文字列が検索対象に含まれるときに、ヒットします。\n"
    "　【含まない】　検索キーの文字列が検索対象に含まれない場合、ヒットします。\n\n"
    "数値比較：検索対象から数値を取り出して、比較します。\n"
    "　【＞】　　検索対象に、検索キーで指定した数値より大きい数値が含まれる場合に、ヒットします。\n"
    "　【＞＝】　検索対象に、検索キーで指定した数値以上の数値が含まれる場合に、ヒットします。\n"
    "　【＝】　　検索対象に、検索キーで指定した数値と等しい数値が含まれる場合に、ヒットします。\n"
    "　【＜＝】　検索対象に、検索キーで指定した数値以下の数値が含まれる場合に、ヒットします。\n"
    "　【＜】　　検索対象に、検索キーで指定した数値より小さい数値が含まれる場合に、ヒットします。\n"
    "　【範囲】　検索対象に、検索キーで指定した2つ以上の数値の最大値と最小値間の数値しか含まない場合に、ヒットします。\n");

const wxString ShortComparisonTip = wxS(
    "検索条件を選択してください。検索条件意は文字列比較と数値比較があります。\n\n"
    "文字列比較：検索対象と文字列の比較を行います。\n"
    "　【含む】　　　検索キーが検索対象に含まれる\n"
    "　【含まない】　検索キーが検索対象に含まれない\n\n"
    "数値比較：検索対象から数値を取り出して、比較します。\n"
    "　【＞】　　検索キーより大きい数値が含まれる\n"
    "　【＞＝】　検索キー以上の数値が含まれる\n"
    "　【＝】　　検索キーと等しい数値が含まれる\n"
    "　【＜＝】　検索キー以下の数値が含まれる\n"
    "　【＜】　　検索キーより小さい数値が含まれる\n"
    "　【範囲】　検索キーの最大・最小間の数値しか含まない");

const wxString KeyTip = wxS("検索キーを入力してください。\n複数のキーがある場合は、カンマで区切るか、\n"
                            "スペースで区切ってください。\n複数のキーは、通常はANDで検索しますが、\n"
                            "設定でＯＲ検索することができます。");

const wxString AndOrTip = wxS(
    "上段の検索結果とこの段の検索結果の演算を指定します。\n"
    "ＡＮＤ検索：両方ともヒットした場合だけ、当該データ・レコードを結果に含めます。\n"
    "ＯＲ検索：どちらかヒットしていれば、当該データ・レコードを結果に含めます。");

// The number in full-width digits, as the level panels' tips write it.
wxString FullWidthNumber(int n)
{
    wxString text;
    // Each ASCII digit is shifted onto the full-width digits that start at U+FF10, so 12 becomes
    // "１２".
    for (wxUniChar c : wxString::Format("%d", n))
        text += wxUniChar(0xFF10 + (c.GetValue() - '0'));
    return text;
}

wxString LevelPanelTip(int level)
{
    // Level 1 gets its own ordinal word; every other level is written as its full-width number
    // followed by an ordinal suffix.
    const wxString which = level == 1 ? wxString(wxS("最初の")) : FullWidthNumber(level) + wxS("番目の");
    return wxS("左ボタンのクリックで、") + which + wxS("検索結果を表示します。\nグレー表示の場合は、機能しません。");
}

// A panel whose given size is also its least size in the sizers.
wxPanel* NewPanel(wxWindow* parent, long id, const wxSize& size, long style, const wxString& name)
{
    wxPanel* panel = new wxPanel(parent, id, wxDefaultPosition, size, style, name);
    panel->SetMinSize(size);
    return panel;
}
} // namespace

SearchDlg::SearchDlg(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : m_shownFrame(this, false, [this] { PlaceFirst(); })
{
    // The window is created with only a resize border, so it has no system caption; dragging and
    // closing come from the title band.
    Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRESIZE_BORDER, "wxID_ANY");
    // A frame without a caption: moved by its title band, sized by its edges.
    NativeWindow::AskBorderOnly(this);
    SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxS("メイリオ")));

    // The toolkit's first size for the newly mapped window is its least one,
    // lower than the rows: cut off at the bottom for that moment, the command
    // buttons are never squeezed below their own height.
    wxBoxSizer* top = new UnsqueezedBox(wxVERTICAL);
    // The parts are built first, then their best sizes are held and the panels refitted, so that
    // Fit and SetSizeHints measure the finished rows.
    BuildTitleBand(top);
    BuildConditionPanel(top);
    BuildLevelRow(top);
    HoldBestSizes(this);
    RefitPanels(this);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);

    // Binding needs every control built, since the handlers are attached to members created above.
    BindEvents();

    wxFont labelFont = GetFont();
    labelFont.SetPointSize(12);
    m_dialogLabel->SetFont(labelFont);
    // The label is measured again at its 12-point size, so the title band makes room for the
    // larger text.
    HoldBestSize(m_dialogLabel);

    // Heights are taken before the logo is set so that only its growth is added later: a 300-pixel
    // dialog whose logo goes from 20 to 80 pixels is sized to 360.
    const int dialogHeight = GetSize().GetHeight();
    const int logoHeight = m_logo->GetSize().GetHeight();
    SetUpLogo();
    Layout();
    // The dialog grows by exactly the height the logo added (or shrinks with
    // the fillers' new height); the fitted minimum must not hold it back.
    SetMinSize(wxSize(460, 240));
    SetSize(wxSize(560, dialogHeight + m_logo->GetSize().GetHeight() - logoHeight));

    // PlaceFirst never places the dialog lower than this client height, which is the one of the
    // constructed size.
    m_firstClientHeight = GetClientSize().GetHeight();
    // OnInitDialog fills the target lists only while this is false.
    m_listsFilled = false;
}

SearchDlg::~SearchDlg()
{
    // The application's pointer is cleared only while it still names this dialog, so a pointer to
    // another search dialog survives.
    if (wxGetApp().Search == this)
        wxGetApp().Search = nullptr;
}

void SearchDlg::BuildTitleBand(wxBoxSizer* top)
{
    // A wide logo makes the band wider than the dialog on its way to its
    // first place (the constructed 560, the toolkit's and a manager's steps):
    // cut at its far end for those moments, the close button keeps its size.
    m_titleSizer = new UnsqueezedBox(wxHORIZONTAL);
    // m_panel1 and m_titleFiller1 take the spare width around the logo; SetUpLogo hands that
    // stretch to m_titleFiller2 when no logo file exists.
    m_panel1 = NewPanel(this, ID_PANEL1, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL1");
    m_titleSizer->Add(m_panel1, 1, wxBOTTOM | wxLEFT | wxRIGHT | wxALIGN_CENTER, 2);
    m_logo = new wxStaticBitmap(this, ID_LOGO, wxNullBitmap, wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER,
                                "ID_LOGO");
    m_titleSizer->Add(m_logo, 0, wxBOTTOM | wxLEFT | wxRIGHT | wxEXPAND, 2);
    m_titleFiller1 = NewPanel(this, ID_TITLEFILLER1, wxDefaultSize, wxTAB_TRAVERSAL, "ID_TITLEFILLER1");
    m_titleSizer->Add(m_titleFiller1, 1, wxBOTTOM | wxLEFT | wxRIGHT | wxALIGN_CENTER, 0);
    m_dialogLabel = new wxStaticText(this, ID_DIALOGLABEL, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_RIGHT, "ID_DIALOGLABEL");
    m_titleSizer->Add(m_dialogLabel, 0, wxBOTTOM | wxLEFT | wxRIGHT | wxALIGN_CENTER, 2);
    m_titleFiller2 = NewPanel(this, ID_TITLEFILLER2, wxSize(4, 20), wxTAB_TRAVERSAL, "ID_TITLEFILLER2");
    m_titleSizer->Add(m_titleFiller2, 0, wxALL | wxALIGN_CENTER, 5);
    m_closeButton = new wxButton(this, ID_CLOSEBUTTON, wxS("閉じる"), wxDefaultPosition, wxSize(42, 24), 0,
                                 wxDefaultValidator, "ID_CLOSEBUTTON");
    m_closeButton->SetToolTip(wxS("この【複雑な検索】画面を消去します。"));
    m_titleSizer->Add(m_closeButton, 0, wxBOTTOM | wxLEFT | wxRIGHT | wxALIGN_CENTER, 2);
    top->Add(m_titleSizer, 0, wxBOTTOM | wxLEFT | wxRIGHT | wxEXPAND, 3);
    for (wxWindow* filler : {m_panel1, m_titleFiller1, m_titleFiller2})
        PaintsItsBackground(filler);
}

void SearchDlg::BuildConditionPanel(wxBoxSizer* top)
{
    // These arrays are indexed by row; andOrIds[0] is 0 because the first row shows a label where
    // the others have a link choice.
    static const long rowPanelIds[Rows] = {ID_PANEL3, ID_PANEL4, ID_PANEL5, ID_PANEL6, ID_PANEL7, ID_PANEL10};
    static const char* const rowPanelNames[Rows] = {"ID_PANEL3", "ID_PANEL4", "ID_PANEL5",
                                                    "ID_PANEL6", "ID_PANEL7", "ID_PANEL10"};
    static const long andOrIds[Rows] = {0, ID_ANDOR1, ID_ANDOR2, ID_ANDOR3, ID_ANDOR4, ID_ANDOR5};
    static const long keyNameIds[Rows] = {ID_SKEYNAME1, ID_SKEYNAME2, ID_SKEYNAME3,
                                          ID_SKEYNAME4, ID_SKEYNAME5, ID_SKEYNAME6};
    static const long compCondIds[Rows] = {ID_COMPCOND1, ID_COMPCOND2, ID_COMPCOND3,
                                           ID_COMPCOND4, ID_COMPCOND5, ID_COMPCOND6};
    static const long keyIds[Rows] = {ID_SKEY1, ID_SKEY2, ID_SKEY3, ID_SKEY4, ID_SKEY5, ID_SKEY6};

    m_panel2 = new wxPanel(this, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxTAB_TRAVERSAL,
                           "ID_PANEL2");
    PaintsItsBackground(m_panel2);
    wxBoxSizer* panelSizer = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* rowsSizer = new wxBoxSizer(wxVERTICAL);

    // The entries' indices are the FindStrings comparison codes, from None at 0 (blank) through
    // Range at 8, so a row's selection passes to the search unchanged.
    wxArrayString comparisons;
    for (const wchar_t* c : {L"", L"含む", L"含まない", L"＞", L"＞＝", L"＝", L"＜＝", L"＜", L"　範囲"})
        comparisons.Add(c);
    // Index 1 is AND; OnSearch turns both the blank entry and OR into an OR link.
    wxArrayString links;
    for (const char* l : {"", "AND", "OR"})
        links.Add(l);

    for (int i = 0; i < Rows; ++i)
    {
        const wxString n = wxString::Format("%d", i + 1);
        wxPanel* row = new wxPanel(m_panel2, rowPanelIds[i], wxDefaultPosition, wxDefaultSize,
                                   wxSUNKEN_BORDER | wxTAB_TRAVERSAL, rowPanelNames[i]);
        m_rowPanels[i] = row;
        PaintsItsBackground(row);
        wxBoxSizer* rowSizer = new wxBoxSizer(wxHORIZONTAL);
        if (i == 0)
        {
            m_staticText3 = new wxStaticText(row, ID_STATICTEXT3, wxS("検索キー"), wxDefaultPosition,
                                             wxSize(50, 14), 0, "ID_STATICTEXT3");
            rowSizer->Add(m_staticText3, 0, wxLEFT | wxALIGN_CENTER, 5);
        }
        else
        {
            const wxString name = wxString::Format("ID_ANDOR%d", i);
            wxChoice* link = new wxChoice(row, andOrIds[i], wxDefaultPosition, wxSize(55, 22), links, 0,
                                          wxDefaultValidator, name);
            // Every link starts blank, which keeps its row switched off until UpdateRows sees a
            // choice.
            link->SetSelection(0);
            link->SetToolTip(AndOrTip);
            rowSizer->Add(link, 0, wxALL | wxALIGN_CENTER, 0);
            m_andOr[i] = link;
        }
        m_keyName[i] = new wxChoice(row, keyNameIds[i], wxDefaultPosition, wxSize(80, 22), 0, nullptr, 0,
                                    wxDefaultValidator, "ID_SKEYNAME" + n);
        m_keyName[i]->SetToolTip(TargetTip);
        rowSizer->Add(m_keyName[i], 0, wxALL | wxALIGN_CENTER, 0);
        m_compCond[i] = new wxChoice(row, compCondIds[i], wxDefaultPosition, wxSize(68, 22), comparisons, 0,
                                     wxDefaultValidator, "ID_COMPCOND" + n);
        // Every comparison starts blank; a reset in UpdateRows later sets it to Includes.
        m_compCond[i]->SetSelection(0);
        m_compCond[i]->SetToolTip(i == 0 ? LongComparisonTip : ShortComparisonTip);
        rowSizer->Add(m_compCond[i], 0, wxLEFT | wxRIGHT | wxALIGN_CENTER, 5);
        // The first row's key box starts wider, and all six stretch with their row because they
        // are added with proportion 1.
        m_key[i] = new wxComboBox(row, keyIds[i], wxEmptyString, wxDefaultPosition,
                                  wxSize(i == 0 ? 60 : 40, 22), 0, nullptr, 0, wxDefaultValidator, "ID_SKEY" + n);
        m_key[i]->SetBackgroundColour(wxColour(255, 255, 208));
        m_key[i]->SetToolTip(KeyTip);
        BoundPopupWidth(m_key[i]);
        rowSizer->Add(m_key[i], 1, wxALL | wxALIGN_CENTER, 0);
        row->SetSizer(rowSizer);
        rowSizer->Fit(row);
        rowSizer->SetSizeHints(row);
        rowsSizer->Add(row, 0, wxALL | wxEXPAND, 2);
    }
    // Row 0 has no link choice of its own, so its entry names row 1's choice and m_andOr[i] is
    // valid for every row index.
    m_andOr[0] = m_andOr[1];
    panelSizer->Add(rowsSizer, 1, wxALL | wxEXPAND, 5);

    wxBoxSizer* commandSizer = new wxBoxSizer(wxVERTICAL);
    m_orSearch = new wxCheckBox(m_panel2, ID_ORSEARCH, wxS("複数キーのＯＲ検索"), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "ID_ORSEARCH");
    m_orSearch->SetValue(false);
    m_orSearch->SetToolTip(
        wxS("ひとつの検索キー領域に、複数のキーをエントリーしたとき、\n"
            "そのどれかひとつでもデータ・レコードに含まれていれば、ヒットします。\n"
            "通常（チェックしていない場合）は、複数のキーのすべてが含まれていないと\nヒットしません。"));
    commandSizer->Add(m_orSearch, 0, wxALL, 2);
    m_ignoreCase = new wxCheckBox(m_panel2, ID_IGNORECASE, wxS("大文字小文字を区別しない"), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "ID_IGNORECASE");
    m_ignoreCase->SetValue(false);
    m_ignoreCase->SetToolTip(wxS("チェックすると、英文字の大文字と小文字を区別しません。\n"
                                 "たとえば、mmとMMを同じものとして扱います。\n"
                                 "また、全角/半角やひらがな/カタカナの区別や、括弧類の\n区別も行いません。"));
    commandSizer->Add(m_ignoreCase, 0, wxALL, 2);
    m_exclude = new wxCheckBox(m_panel2, ID_Exclude, wxS("条件が一致したら除外"), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "ID_Exclude");
    m_exclude->SetValue(false);
    m_exclude->SetToolTip(wxS("左記の条件で検索を行い、一致したレコードを\n検索結果からはずします。"));
    commandSizer->Add(m_exclude, 0, wxALL, 2);
    m_staticLine1 = new wxStaticLine(m_panel2, ID_STATICLINE1, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                     "ID_STATICLINE1");
    commandSizer->Add(m_staticLine1, 0, wxALL | wxEXPAND, 1);
    m_search = new wxButton(m_panel2, ID_SEARCH, wxS("検索"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "ID_SEARCH");
    m_search->SetToolTip(
        wxS("現在の検索結果から、左記の条件で検索を行い、\nデータ・レコードを絞込み、絞込レベルを１段進めます。"));
    commandSizer->Add(m_search, 0, wxALL | wxALIGN_CENTER, 2);
    m_searchCancel = new wxButton(m_panel2, ID_SEARCHCANCEL, wxS("検索解除"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "ID_SEARCHCANCEL");
    m_searchCancel->SetToolTip(wxS("前回の検索結果を表示します。\nすなわち、絞込レベルを１段戻します。\n"
                                   "なお、下記の絞込レベルをクリックすると、\n任意のレベルまで一気に戻すことができます。"));
    commandSizer->Add(m_searchCancel, 0, wxALL | wxALIGN_CENTER, 0);
    m_clearCond = new wxButton(m_panel2, ID_CLEARCOND, wxS("全件表示"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "ID_CLEARCOND");
    m_clearCond->SetToolTip(wxS("検索条件をすべて解除して、全データを表示します。\n絞込レベルはゼロまで戻ります。"));
    commandSizer->Add(m_clearCond, 0, wxALL | wxALIGN_CENTER, 2);
    panelSizer->Add(commandSizer, 0, wxALL | wxALIGN_CENTER, 5);

    m_panel2->SetSizer(panelSizer);
    panelSizer->Fit(m_panel2);
    panelSizer->SetSizeHints(m_panel2);
    top->Add(m_panel2, 0, wxALL | wxEXPAND, 0);
}

void SearchDlg::BuildLevelRow(wxBoxSizer* top)
{
    static const long levelIds[LevelPanels] = {
        ID_NESTLEVEL1,  ID_NESTLEVEL2,  ID_NESTLEVEL3,  ID_NESTLEVEL4,  ID_NESTLEVEL5,
        ID_NESTLEVEL6,  ID_NESTLEVEL7,  ID_NESTLEVEL8,  ID_NESTLEVEL9,  ID_NESTLEVEL10,
        ID_NESTLEVEL11, ID_NESTLEVEL12, ID_NESTLEVEL13, ID_NESTLEVEL14, ID_NESTLEVEL15,
        ID_NESTLEVEL16, ID_NESTLEVEL17, ID_NESTLEVEL18, ID_NESTLEVEL19, ID_NESTLEVEL20};

    wxBoxSizer* levelSizer = new wxBoxSizer(wxHORIZONTAL);
    m_staticText9 = new wxStaticText(this, ID_STATICTEXT9, wxS("絞込レベル"), wxDefaultPosition, wxDefaultSize, 0,
                                     "ID_STATICTEXT9");
    // The label takes the spare width, while the twenty panels keep their least size of 15 by 20.
    levelSizer->Add(m_staticText9, 1, wxLEFT | wxRIGHT | wxALIGN_CENTER, 5);
    for (int i = 0; i < LevelPanels; ++i)
    {
        m_levelPanels[i] = NewPanel(this, levelIds[i], wxSize(15, 20), wxTAB_TRAVERSAL,
                                    wxString::Format("ID_NESTLEVEL%d", i + 1));
        // The deepest panel never acts (the maximum level is 19), so it explains nothing.
        if (i + 1 < LevelPanels)
            m_levelPanels[i]->SetToolTip(LevelPanelTip(i + 1));
        levelSizer->Add(m_levelPanels[i], 0, wxTOP | wxLEFT | wxRIGHT | wxALIGN_CENTER, 1);
    }
    top->Add(levelSizer, 0, wxTOP | wxALIGN_CENTER, 4);
}

void SearchDlg::BindEvents()
{
    Bind(wxEVT_INIT_DIALOG, &SearchDlg::OnInitDialog, this);
    Bind(wxEVT_ENTER_WINDOW, &SearchDlg::OnMouseEnter, this);
    m_panel2->Bind(wxEVT_ENTER_WINDOW, &SearchDlg::OnMouseEnter, this);
    // Mouse presses do not travel to the parent, so each part of the title
    // band takes its own.
    for (wxWindow* w : {static_cast<wxWindow*>(m_panel1), static_cast<wxWindow*>(m_titleFiller1),
                        static_cast<wxWindow*>(m_logo), static_cast<wxWindow*>(m_dialogLabel),
                        static_cast<wxWindow*>(this)})
        w->Bind(wxEVT_LEFT_DOWN, &SearchDlg::OnDragStart, this);
    // The dialog label takes left presses for dragging but is left out of the right-press menu.
    for (wxWindow* w : {static_cast<wxWindow*>(m_panel1), static_cast<wxWindow*>(m_titleFiller1),
                        static_cast<wxWindow*>(m_logo), static_cast<wxWindow*>(this)})
        w->Bind(wxEVT_RIGHT_DOWN, &SearchDlg::OnRightDown, this);
    m_closeButton->Bind(wxEVT_BUTTON, &SearchDlg::OnCloseButton, this);
    m_search->Bind(wxEVT_BUTTON, &SearchDlg::OnSearch, this);
    m_searchCancel->Bind(wxEVT_BUTTON, &SearchDlg::OnBack, this);
    m_clearCond->Bind(wxEVT_BUTTON, &SearchDlg::OnShowAll, this);
    // Starting at 1 binds each link choice once, since m_andOr[0] is row 1's choice again.
    for (int i = 1; i < Rows; ++i)
        m_andOr[i]->Bind(wxEVT_CHOICE, &SearchDlg::OnAndOrSelected, this);
    for (wxPanel* panel : m_levelPanels)
        panel->Bind(wxEVT_LEFT_DOWN, &SearchDlg::OnLevelPanelClick, this);
}

void SearchDlg::SetUpLogo()
{
    const wxString& file = wxGetApp().Settings->SearchLogoFilename;
    // Without a logo file the stretch moves from the first filler to the second, which gets 200
    // pixels of least width, and m_logoImage stays empty so FitLogo does nothing.
    if (!wxFileName::FileExists(file))
    {
        m_titleSizer->GetItem(m_titleFiller1)->SetProportion(0);
        m_titleFiller1->SetMinSize(wxSize(0, 10));
        m_titleFiller1->SetSize(wxSize(0, 10));
        m_titleSizer->GetItem(m_titleFiller2)->SetProportion(1);
        m_titleFiller2->SetMinSize(wxSize(200, 10));
        m_titleFiller2->SetSize(wxSize(200, 10));
        return;
    }
    // The image is loaded through the application's image store with the display size given;
    // FitLogo then trims it to the width the rest of the dialog leaves.
    m_logoImage = wxGetApp().GetImages().Logo(file, wxGetApp().GetDesktop()->GetDisplaySize());
    if (m_logoImage.IsOk())
        m_logo->SetBitmap(wxBitmap(m_logoImage));
    FitLogo();
}

// The logo is cut to the width the dialog leaves it on the display, so that
// the dialog, as wide as its title band, keeps its whole frame on the screen.
void SearchDlg::FitLogo()
{
    if (!m_logoImage.IsOk())
        return;
    const int display = wxGetApp().GetDesktop()->GetDisplaySize().GetWidth();
    const int shown = m_logo->GetBitmap().IsOk() ? m_logo->GetBitmap().GetWidth() : 0;
    // others is the least width of everything except the logo, frame included: with a 900-pixel
    // minimum that holds a 600-pixel logo and 16 pixels of frame, others is 316.
    const int others = GetSizer()->GetMinSize().GetWidth() - shown + m_shownFrame.Insets().Width();
    // On a 1920-pixel display that leaves 1604, so a 2000-pixel image is cut to 1604 and a
    // 1200-pixel one is kept whole; the floor of 1 keeps the width positive when others exceeds
    // the display.
    const int width = std::max(1, std::min(m_logoImage.GetWidth(), display - others));
    // The bitmap is rebuilt only when the width changes, so repeated layouts do not cut the image
    // again.
    if (width != shown)
        m_logo->SetBitmap(wxBitmap(ImageFit::Cut(m_logoImage, wxSize(width, m_logoImage.GetHeight()))));
}

void SearchDlg::OnSize(wxSizeEvent& event)
{
    // Skip lets the default size handling run as well; the logo is then refreshed with its
    // background erased.
    event.Skip();
    Layout();
    m_logo->Refresh(true);
}

void SearchDlg::OnInitDialog(wxInitDialogEvent&)
{
    // The field names first: the rows widen with the longest, and the first
    // placement gives the dialog their width.
    if (!m_listsFilled)
        FillTargetLists();
    m_shownFrame.PlaceFirst();
    // The level panels take the store's current levels each time the dialog is initialised.
    UpdateLevelPanels();
}

void SearchDlg::PlaceFirst()
{
    enum
    {
        FirstWidth = 560 // the constructed width
    };
    const InitialFile& settings = *wxGetApp().Settings;
    const wxSize display = wxGetApp().GetDesktop()->GetDisplaySize();
    const NativeWindow::Insets frame = m_shownFrame.Insets();
    // Never smaller than the rows need, which may grow for a long name or
    // in the style the toolkit gives at the show.
    const wxSize rows = RowsSize();
    const int rowsWidth = rows.GetWidth() + frame.Width();
    // Place receives the display size, the main window's frame width, a wanted size at least 560
    // wide and at least the constructed client height tall, a least width, and the saved left, top
    // and width; the row sizes get the frame insets added because the sizer measures client room.
    const SearchPlacement::Rect r = SearchPlacement::Place(
        display.GetWidth(), display.GetHeight(), wxGetApp().MainWindow->GetFrameRect().GetWidth(),
        std::max<int>(FirstWidth, rowsWidth), std::max(m_firstClientHeight, rows.GetHeight()) + frame.Height(),
        std::max(GetMinSize().GetWidth(), rowsWidth), settings.Search_Left, settings.Search_Top,
        settings.Search_Width);
    m_shownFrame.Apply(wxRect(r.x, r.y, r.width, r.height));
    Layout();
}

bool SearchDlg::Show(bool show)
{
    // The shown frame hears of each show or hide request before the base class acts on it.
    m_shownFrame.Asked(show);
    return wxDialog::Show(show);
}

void SearchDlg::FillTargetLists()
{
    // Once only, whatever the store holds by then: a database read later
    // leaves the lists at the blank and the whole-line entries.
    const RecordManager& records = *wxGetApp().MainWindow->GetRecordManager();
    wxArrayString names;
    names.Add(wxString());
    names.Add(wxS("全項目"));
    // Field names come from record 0 of the store; list index 0 is blank, 1 is the whole line and
    // f + 2 is field f, which OnSearch turns into target f + 1.
    for (int f = 0; f < records.GetFieldCount(); ++f)
        names.Add(ShownText::Name(records.GetField(0, f)));
    for (wxChoice* targets : m_keyName)
    {
        targets->Clear();
        targets->Append(names);
        // Each target choice keeps the best size of its longest name, which widens the rows.
        HoldBestSize(targets);
    }
    m_listsFilled = true;
    // The reset selects entry 1 in every row, and that entry exists only once the list is filled.
    UpdateRows(true);
}

// Shown, the controls measure in the style they really have, and the row
// panels take their least sizes again; the logo is cut to the room they
// leave it with the frame known now, never before they are measured.
wxSize SearchDlg::RowsSize()
{
    HoldBestSizes(this);
    RefitPanels(this);
    FitLogo();
    return GetSizer()->GetMinSize();
}

void SearchDlg::UpdateLevelPanels()
{
    const RecordManager& records = *wxGetApp().MainWindow->GetRecordManager();
    const int level = records.GetLevel();
    const int maxLevel = records.GetMaxLevel();
    // The deepest panel is never coloured: no search reaches it.
    for (int n = 1; n < LevelPanels; ++n)
    {
        // The framework's "LIGHT GREY"; GTK would read that name as 211, 211, 211.
        wxColour colour(192, 192, 192);
        // Levels reached show black, kept but deeper levels green, and the rest grey: at level 2
        // with 4 kept, panels 1 and 2 are black, 3 and 4 green, and 5 to 19 grey.
        if (n <= level)
            colour = wxColour(0, 0, 0);
        else if (n <= maxLevel)
            colour = wxColour(0, 255, 0);
        m_levelPanels[n - 1]->SetBackgroundColour(colour);
    }
    // The whole dialog is refreshed so every panel repaints in its new colour.
    Refresh(true);
}

void SearchDlg::UpdateRows(bool reset)
{
    // A reset puts the first row on the whole line with Includes.
    if (reset)
    {
        m_keyName[0]->SetSelection(1);
        m_compCond[0]->SetSelection(1);
    }
    for (int i = 1; i < Rows; ++i)
    {
        wxChoice* link = m_andOr[i];
        // Link 1 is never disabled here; link i from 2 on is usable only while link i-1 is usable
        // and set. With link 1 at AND and link 2 blank, row 1 is on, rows 2 to 5 are off and links
        // 3 to 5 are disabled.
        if (i >= 2)
            link->Enable(m_andOr[i - 1]->IsThisEnabled() && m_andOr[i - 1]->GetSelection() >= 1);
        const bool on = link->IsThisEnabled() && link->GetSelection() >= 1;
        // Only a reset clears an off row's choices; otherwise they stay as they were.
        if (!on && reset)
        {
            link->SetSelection(0);
            m_keyName[i]->SetSelection(1);
            m_compCond[i]->SetSelection(1);
        }
        m_keyName[i]->Enable(on);
        m_compCond[i]->Enable(on);
        m_key[i]->Enable(on);
    }
}

void SearchDlg::OnAndOrSelected(wxCommandEvent&)
{
    UpdateRows(false);
}

namespace
{
// Trailing white space as the C library knows it; the ideographic space is
// part of a key.
wxString TrimTrailingBlanks(const wxString& text)
{
    size_t end = text.length();
    // Only the six ASCII blanks are cut: "ab" followed by a space and a tab becomes "ab", while a
    // trailing full-width space stays.
    while (end > 0 && wxString(" \t\n\v\f\r").Find(text[end - 1]) != wxNOT_FOUND)
        --end;
    return text.Left(end);
}
} // namespace

void SearchDlg::OnSearch(wxCommandEvent&)
{
    RecordManager& records = *wxGetApp().MainWindow->GetRecordManager();
    // With no hit records left, the search is refused before any key box is read or cleared.
    if (records.GetHitCount() < 1)
    {
        wxGetApp().GetPrompter()->ShowMessage(wxS("検索対象レコードがありません。"), VorliskDialog::SearchRefused);
        return;
    }

    unsigned char links[Rows] = {};
    int targets[Rows] = {};
    int comparisons[Rows] = {};
    wxString keys[Rows];
    // n counts the rows that take part, packed to the front of the arrays in row order.
    int n = 0;
    // A switched-off row still takes part when it has a target and a key.
    for (int i = 0; i < Rows; ++i)
    {
        const wxString text = m_key[i]->GetValue();
        const wxString trimmed = TrimTrailingBlanks(text);
        // A row takes part only when its target is not blank and its key is not empty once
        // trailing blanks are cut.
        if (m_keyName[i]->GetSelection() > 0 && !trimmed.empty())
        {
            // For row 0 this reads row 1's choice through the aliased entry.
            links[n] = m_andOr[i]->GetSelection() == 1 ? FindStrings::And : FindStrings::Or;
            // Selection 1, the whole line, becomes target 0; selection 3 becomes target 2, which
            // FindStrings reads as field 1.
            targets[n] = m_keyName[i]->GetSelection() - 1;
            comparisons[n] = m_compCond[i]->GetSelection();
            // The key is passed on untrimmed; only the history entry is trimmed.
            keys[n] = text;
            // The trimmed key joins the top of the box's list unless an entry matching it
            // case-sensitively is already there.
            if (m_key[i]->FindString(trimmed, true) == wxNOT_FOUND)
                m_key[i]->Insert(trimmed, 0);
            ++n;
        }
        // Every key box is emptied, whether its row took part or not.
        m_key[i]->SetValue(wxString());
    }
    FindStrings conditions(n, links, targets, comparisons, keys, m_ignoreCase->GetValue(), m_orSearch->GetValue(),
                           wxGetApp().Settings->SeparatorIsTabOnly);
    // With no row taking part, the search stops here, after the key boxes have been emptied.
    if (n == 0)
        return;

    // The exclude box is passed along with the conditions; a false return shows the refused
    // message and leaves the rows as they are.
    if (!records.Search(conditions, m_exclude->GetValue()))
    {
        VorliskDialog::ShowBusyMessage(VorliskDialog::SearchRefused);
        return;
    }
    // After a search every link returns to blank, so UpdateRows switches rows 1 to 5 off while
    // keeping their targets and comparisons for the next search.
    for (int i = 1; i < Rows; ++i)
        m_andOr[i]->SetSelection(0);
    UpdateRows(false);
    UpdateLevelPanels();
    HideDetail();
}

void SearchDlg::OnBack(wxCommandEvent&)
{
    // Back and ShowAll report false when the store refuses; only a success repaints the level
    // panels.
    if (wxGetApp().MainWindow->GetRecordManager()->Back())
        UpdateLevelPanels();
    else
        VorliskDialog::ShowBusyMessage(VorliskDialog::BackRefused);
}

void SearchDlg::OnShowAll(wxCommandEvent&)
{
    if (wxGetApp().MainWindow->GetRecordManager()->ShowAll())
        UpdateLevelPanels();
    else
        VorliskDialog::ShowBusyMessage(VorliskDialog::ShowAllRefused);
}

void SearchDlg::OnLevelPanelClick(wxMouseEvent& event)
{
    RecordManager& records = *wxGetApp().MainWindow->GetRecordManager();
    int n = 0;
    // n is the 1-based level of the clicked panel, or 0 if the event came from elsewhere.
    for (int i = 0; i < LevelPanels; ++i)
        if (event.GetEventObject() == m_levelPanels[i])
            n = i + 1;
    // Grey panels and the deepest one lie beyond every level kept.
    if (n == 0 || n > records.GetMaxLevel())
        return;
    // A refused move shows the busy message and leaves the panels and the detail window as they
    // are.
    if (!records.GoToLevel(n))
    {
        VorliskDialog::ShowBusyMessage(VorliskDialog::GoToLevelRefused);
        return;
    }
    UpdateLevelPanels();
    HideDetail();
}

void SearchDlg::OnDragStart(wxMouseEvent& event)
{
    // The pressed part of the title band holds the mouse; the dialog moves.
    wxWindow* pressed = static_cast<wxWindow*>(event.GetEventObject());
    // The fallback to the dialog covers an event that carries no object.
    WindowDragger::Run(this, pressed ? pressed : this, {wxGetApp().MainWindow, wxGetApp().Detail, this});
}

void SearchDlg::OnRightDown(wxMouseEvent& event)
{
    wxWindow* pressed = static_cast<wxWindow*>(event.GetEventObject());
    ShowPopupMenu(pressed ? pressed : this);
}

void SearchDlg::ShowPopupMenu(wxWindow* pressed)
{
    // Over this dialog; a press on the logo opens it on the logo.
    if (VorliskDialog* main = wxGetApp().MainWindow)
        main->ShowPopupMenu(pressed == m_logo ? pressed : this);
}

void SearchDlg::HideDetail()
{
    if (wxGetApp().Detail)
        wxGetApp().Detail->Show(false);
}

void SearchDlg::OnCloseButton(wxCommandEvent&)
{
    // A modeless dialog's standard close hides it.
    Close(false);
}

void SearchDlg::OnMouseEnter(wxMouseEvent&)
{
    // Passing over the dialog or its condition panel gives the dialog the keyboard focus without a
    // click.
    SetFocus();
}
