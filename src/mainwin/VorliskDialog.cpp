/*
 * Builds and runs the application's main window: a top band with the logo between two stretching
 * fillers and the search panel, and below it the record list, which loads the database when the
 * dialog is initialised. The window registers itself in the application object, which also holds
 * the settings and the detail and search dialogs; this code creates, shows, hides and closes those
 * dialogs through that shared state. Start-up runs in a fixed order. The constructor fits and
 * places the window, the init-dialog handler makes the detail dialog and starts the load, and the
 * search dialog follows at the first paint, at the ready timer or at the first request, whichever
 * comes first. One popup menu, re-enabled before each showing, reaches the other windows, and
 * closing asks for confirmation, stores the window positions and closes the rest.
 */
#include "app/Gui.h"
#include "mainwin/VorliskDialog.h"
#include "app/BestSize.h"
#include "app/ComboPopupWidth.h"
#include "app/Desktop.h"
#include "app/ImageStore.h"
#include "app/Prompter.h"
#include "app/ShownText.h"
#include "app/VorliskApp.h"
#include "mainwin/DetailDlg.h"
#include "mainwin/MainWindowPlacement.h"
#include "output/FileOutput.h"
#include "records/InitialFile.h"
#include "recordlist/RecordManager.h"
#include "search/FindStrings.h"
#include "searchdlg/SearchDlg.h"

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/grid.h>
#include <wx/log.h>
#include <wx/statbmp.h>

#include <algorithm>
#include <memory>

// Identifiers come from wxNewId at static initialisation, so each is unique within a run; handlers
// and popup menu items are bound by them.
const long VorliskDialog::ID_PANEL1 = wxNewId();
const long VorliskDialog::ID_LOGO = wxNewId();
const long VorliskDialog::ID_PANEL2 = wxNewId();
const long VorliskDialog::ID_APPLTITLE = wxNewId();
const long VorliskDialog::ID_STATICTEXT3 = wxNewId();
const long VorliskDialog::ID_STATICTEXT2 = wxNewId();
const long VorliskDialog::ID_TEXTCTRL1 = wxNewId();
const long VorliskDialog::ID_STATICTEXT4 = wxNewId();
const long VorliskDialog::ID_NUMSERCHED = wxNewId();
const long VorliskDialog::ID_PANEL3 = wxNewId();
const long VorliskDialog::ID_STATICTEXT5 = wxNewId();
const long VorliskDialog::ID_STATICTEXT6 = wxNewId();
const long VorliskDialog::ID_SEARCHKEY = wxNewId();
const long VorliskDialog::ID_SEARCHBUTTON = wxNewId();
const long VorliskDialog::ID_CANCELSEARCH = wxNewId();
const long VorliskDialog::ID_DETAILENABLE = wxNewId();
const long VorliskDialog::ID_OPENENABLE = wxNewId();
const long VorliskDialog::ID_GAUGE1 = wxNewId();
const long VorliskDialog::ID_FILEOUT = wxNewId();
const long VorliskDialog::ID_SEARCH = wxNewId();
const long VorliskDialog::ID_QUIT = wxNewId();
const long VorliskDialog::ID_SEARCHPANEL = wxNewId();
const long VorliskDialog::ID_RECORDLIST = wxNewId();
const long VorliskDialog::ID_MENU_OPENPAGE = wxNewId();
const long VorliskDialog::ID_MENU_GOTORECORD = wxNewId();
const long VorliskDialog::ID_MENU_SHOWSEARCH = wxNewId();
const long VorliskDialog::ID_MENU_CLOSESEARCH = wxNewId();
const long VorliskDialog::ID_MENU_SHOWDETAIL = wxNewId();
const long VorliskDialog::ID_MENU_DETAILAUTOROWSIZE = wxNewId();
const long VorliskDialog::ID_MENU_DETAILAUTORESIZE = wxNewId();
const long VorliskDialog::ID_MENU_CLOSEDETAIL = wxNewId();
const long VorliskDialog::ID_MENU_QUIT = wxNewId();

// Captions for the message shown when a request is refused.
const wxString VorliskDialog::SearchRefused = wxS("検索の要求は、拒否されました。");
const wxString VorliskDialog::ShowAllRefused = wxS("全件表示の要求は、拒否されました。");
const wxString VorliskDialog::BackRefused = wxS("絞込解除の要求は、拒否されました。");
const wxString VorliskDialog::GoToLevelRefused = wxS("絞込結果表示の要求は、拒否されました。");

// Only size events go through the table; every other handler is bound in the constructor or in
// ConnectPopupMenuAndClose.
wxBEGIN_EVENT_TABLE(VorliskDialog, wxDialog)
    EVT_SIZE(VorliskDialog::OnSize)
wxEND_EVENT_TABLE()

namespace
{
// Background of the two read-only count boxes.
const wxColour CountBackground(192, 255, 192);
} // namespace

// Place is handed to m_shownFrame as its callback, so the placement can be computed again with the
// real frame insets.
VorliskDialog::VorliskDialog(wxWindow* parent, wxWindowID)
    : m_shownFrame(this, true, [this] { Place(); })
{
    const InitialFile& settings = *wxGetApp().Settings;

    Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxMINIMIZE_BOX,
           "wxID_ANY");
    // Place assumes the fitted window starts at (0,0).
    Move(0, 0);
    // Lowered to 400 by 240 once the window has been placed.
    SetMinSize(wxSize(800, 600));
    // Set before the controls exist so that they inherit it; the title, the credit text and the
    // version text get their own fonts.
    SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxS("メイリオ"),
                   wxFONTENCODING_DEFAULT));

    CreateControls();

    // Enabled and checked states are set in PreparePopupMenu before every showing, not here.
    m_popupMenu.Append(ID_MENU_OPENPAGE, wxS("CDROM版ケルモを表示する"), wxEmptyString, wxITEM_NORMAL);
    m_popupMenu.AppendSeparator();
    m_popupMenu.Append(ID_MENU_GOTORECORD, wxS("任意のデータ・レコードを表示する"), wxEmptyString, wxITEM_NORMAL);
    m_popupMenu.AppendSeparator();
    m_popupMenu.Append(ID_MENU_SHOWSEARCH, wxS("検索画面を表示する"), wxEmptyString, wxITEM_NORMAL);
    m_popupMenu.Append(ID_MENU_CLOSESEARCH, wxS("検索画面を閉じる"), wxEmptyString, wxITEM_NORMAL);
    m_popupMenu.AppendSeparator();
    m_popupMenu.Append(ID_MENU_SHOWDETAIL, wxS("詳細画面を表示する"), wxEmptyString, wxITEM_NORMAL);
    m_popupMenu.Append(ID_MENU_DETAILAUTOROWSIZE, wxS("詳細画面の項目高さを自動調整する"), wxEmptyString,
                       wxITEM_CHECK);
    m_popupMenu.Append(ID_MENU_DETAILAUTORESIZE, wxS("詳細画面の大きさを自動調整する"), wxEmptyString,
                       wxITEM_CHECK);
    m_popupMenu.Append(ID_MENU_CLOSEDETAIL, wxS("詳細画面を閉じる"), wxEmptyString, wxITEM_NORMAL);
    m_popupMenu.AppendSeparator();
    m_popupMenu.Append(ID_MENU_QUIT, wxS("アプリケーションを終了する"), wxEmptyString, wxITEM_NORMAL);

    // Decoded while the controls were built; the size handler fits the logo
    // from the first fit of the window on.
    m_logoImage = wxGetApp().GetImages().Logo(settings.LogoFilename, wxGetApp().GetDesktop()->GetDisplaySize());
    // The first fit: the window takes its content's size, and that size becomes its minimum.
    m_outerSizer->Fit(this);
    m_outerSizer->SetSizeHints(this);

    Bind(wxEVT_BUTTON, &VorliskDialog::OnSearch, this, ID_SEARCHBUTTON);
    Bind(wxEVT_BUTTON, &VorliskDialog::OnCancelSearch, this, ID_CANCELSEARCH);
    Bind(wxEVT_CHECKBOX, &VorliskDialog::OnDetailEnable, this, ID_DETAILENABLE);
    Bind(wxEVT_CHECKBOX, &VorliskDialog::OnOpenEnable, this, ID_OPENENABLE);
    Bind(wxEVT_BUTTON, &VorliskDialog::OnFileOutput, this, ID_FILEOUT);
    Bind(wxEVT_BUTTON, &VorliskDialog::OnComplexSearch, this, ID_SEARCH);
    Bind(wxEVT_BUTTON, &VorliskDialog::OnQuit, this, ID_QUIT);
    // Bound on the list itself, since enter events are not passed up to the parent.
    m_recordManager->Bind(wxEVT_ENTER_WINDOW, &VorliskDialog::OnRecordListEnter, this);
    Bind(wxEVT_INIT_DIALOG, &VorliskDialog::OnInitDialog, this);
    // The timer needs an owner to deliver its event to this window.
    m_readyTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &VorliskDialog::OnReadyTimer, this, m_readyTimer.GetId());
    Bind(wxEVT_SHOW, &VorliskDialog::OnShow, this);
    ConnectPopupMenuAndClose();

    // The title grows after its row was laid out, so the panel and the window recompute their size
    // hints below.
    wxFont titleFont = m_applTitle->GetFont();
    titleFont.SetPointSize(16);
    titleFont.SetWeight(wxFONTWEIGHT_BOLD);
    m_applTitle->SetFont(titleFont);
    // With the title's font final, the top band makes room for what its
    // controls need here.
    HoldBestSizes(m_searchPanel);
    m_searchPanelSizer->SetSizeHints(m_searchPanel);
    m_outerSizer->SetSizeHints(this);

    // Registered before anything that goes through the application's MainWindow, such as the popup
    // menu and the go-to-record handler; the destructor clears it.
    wxGetApp().MainWindow = this;
    // Registering them again would add nothing but a debug message per handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    // First proposal of the go-to-record prompt.
    m_lastGoToNumber = 1;

    // Shown at full size until the first size event squeezes it.
    if (m_logoImage.IsOk())
        m_logo->SetBitmap(wxBitmap(m_logoImage));

    // Place adds the frame insets to this client size, so it must be recorded before the first
    // placement.
    m_fittedInside = GetClientSize();
    m_shownFrame.PlaceFirst();
    // Once placed, the window may shrink below its content; OnSize then narrows or drops the logo.
    SetMinSize(wxSize(400, 240));
    SetTitle(ShownText::Cut(settings.MainTitle + " [" + settings.DatabaseFilename + "]"));
    LoadIcon();

    // The output choices are kept here across file output runs, starting from these values.
    m_databaseFilename = settings.DatabaseFilename;
    m_outputFilename = settings.DefaultOutputFilename;
    m_outputFormat = 4;
    m_charsPerLine = 30;
    m_linesBetweenRecords = 2;

    // The settings override the defaults given to the checkboxes in CreateControls.
    m_detailEnable->SetValue(settings.DetailAutoShow);
    m_openEnable->SetValue(settings.PageAutoShow);
}

VorliskDialog::~VorliskDialog()
{
    // The hub must not point at windows that are gone.
    VorliskApp& app = wxGetApp();
    if (app.MainWindow == this)
        app.MainWindow = nullptr;
}

// The outer vertical box holds the top band (filler, logo, filler, search panel) and the lower
// band with the record list, which takes all the remaining height.
void VorliskDialog::CreateControls()
{
    m_outerSizer = new UnsqueezedBox(wxVERTICAL);
    m_topBand = new UnsqueezedBox(wxHORIZONTAL);

    m_panel1 = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL1");
    // The fillers give way first: an empty panel would count its present width.
    m_panel1->SetMinSize(wxSize(0, -1));
    // The two fillers share the width left beside the search panel equally, which centres the logo
    // in it.
    m_topBand->Add(m_panel1, 1, wxEXPAND, 0);
    m_logo = new wxStaticBitmap(this, ID_LOGO, wxNullBitmap, wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER,
                                "ID_LOGO");
    // The 5-pixel border on each side makes 10 pixels across, the same amount LogoFreeWidth takes
    // off the free width.
    m_topBand->Add(m_logo, 0, wxALL | wxALIGN_CENTER, 5);
    m_panel2 = new wxPanel(this, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL2");
    m_panel2->SetMinSize(wxSize(0, -1));
    m_topBand->Add(m_panel2, 1, wxEXPAND, 0);

    m_searchPanel = new wxPanel(this, ID_SEARCHPANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                "ID_SEARCHPANEL");
    wxPanel* const p = m_searchPanel;
    m_searchPanelSizer = new wxBoxSizer(wxHORIZONTAL);
    m_leftColumn = new wxBoxSizer(wxVERTICAL);

    m_titleRow = new wxBoxSizer(wxHORIZONTAL);
    // Fixed size 120 by 22; the constructor later enlarges its font and redoes the size hints.
    m_applTitle = new wxStaticText(p, ID_APPLTITLE, wxS("Vorlisk"), wxDefaultPosition, wxSize(120, 22), 0,
                                   "ID_APPLTITLE");
    m_applTitle->SetForegroundColour(wxColour(255, 0, 0));
    m_titleRow->Add(m_applTitle, 0, wxALL | wxALIGN_TOP, 5);
    m_staticText3 = new wxStaticText(p, ID_STATICTEXT3, wxS("雑誌記事索引の検索\nVorlisk 開発チーム"),
                                     wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT, "ID_STATICTEXT3");
    m_staticText3->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                  wxEmptyString, wxFONTENCODING_DEFAULT));
    m_titleRow->Add(m_staticText3, 1, wxLEFT | wxRIGHT | wxALIGN_CENTER, 8);
    m_leftColumn->Add(m_titleRow, 0, wxEXPAND, 0);

    m_countsRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticText2 = new wxStaticText(p, ID_STATICTEXT2, wxS("データ数"), wxDefaultPosition, wxDefaultSize, 0,
                                     "ID_STATICTEXT2");
    m_countsRow->Add(m_staticText2, 0, wxALL | wxALIGN_CENTER, 5);
    // Filled by ShowRecordCount, and m_hitCount by ShowHitCount.
    m_recordCount = new wxTextCtrl(p, ID_TEXTCTRL1, wxEmptyString, wxDefaultPosition, wxSize(60, 22),
                                   wxTE_READONLY | wxTE_CENTRE, wxDefaultValidator, "ID_TEXTCTRL1");
    m_recordCount->SetBackgroundColour(CountBackground);
    m_recordCount->SetToolTip(wxS("読込んだファイルのデータ・レコード数です。"));
    m_countsRow->Add(m_recordCount, 0, wxALL | wxALIGN_CENTER, 5);
    m_staticText4 = new wxStaticText(p, ID_STATICTEXT4, wxS("検索数"), wxDefaultPosition, wxDefaultSize, 0,
                                     "ID_STATICTEXT4");
    m_countsRow->Add(m_staticText4, 0, wxALL | wxALIGN_CENTER, 5);
    m_hitCount = new wxTextCtrl(p, ID_NUMSERCHED, wxEmptyString, wxDefaultPosition, wxSize(60, 22),
                                wxTE_READONLY | wxTE_CENTRE, wxDefaultValidator, "ID_NUMSERCHED");
    m_hitCount->SetBackgroundColour(CountBackground);
    m_hitCount->SetToolTip(wxS("検索でヒットしたデータ・レコード数です。"));
    m_countsRow->Add(m_hitCount, 0, wxALL | wxALIGN_CENTER, 5);
    // A stretching spacer that pushes the version text to the right end of the row.
    m_panel3 = new wxPanel(p, ID_PANEL3, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL3");
    m_countsRow->Add(m_panel3, 1, wxALIGN_CENTER, 0);
    m_staticText5 = new wxStaticText(p, ID_STATICTEXT5, wxS("Ver. 1.5"), wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_CENTRE, "ID_STATICTEXT5");
    m_staticText5->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, false,
                                  wxEmptyString, wxFONTENCODING_DEFAULT));
    m_countsRow->Add(m_staticText5, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
    m_leftColumn->Add(m_countsRow, 0, wxEXPAND, 0);

    m_keyRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticText6 = new wxStaticText(p, ID_STATICTEXT6, wxS("検索キー"), wxDefaultPosition, wxDefaultSize, 0,
                                     "ID_STATICTEXT6");
    m_keyRow->Add(m_staticText6, 0, wxALL | wxALIGN_CENTER, 2);
    // The drop-down list holds the key history, which OnSearch extends at the top.
    m_searchKey = new wxComboBox(p, ID_SEARCHKEY, wxEmptyString, wxDefaultPosition, wxSize(200, 22), 0, nullptr,
                                 wxCB_DROPDOWN, wxDefaultValidator, "ID_SEARCHKEY");
    m_searchKey->SetBackgroundColour(wxColour(255, 255, 208));
    m_searchKey->SetToolTip(wxS("検索キーを入力してください。\n"
                                "複数のキーがある場合は、カンマで区切るか、スペースで区切ってください。\n"
                                "複数のキーは、ANDで検索します。\n"
                                "検索対象は、全項目です。"));
    BoundPopupWidth(m_searchKey);
    m_keyRow->Add(m_searchKey, 1, wxLEFT | wxRIGHT | wxALIGN_CENTER, 2);
    m_buttonPair = new wxBoxSizer(wxHORIZONTAL);
    m_searchButton = new wxButton(p, ID_SEARCHBUTTON, wxS("検索"), wxDefaultPosition, wxSize(40, 24), 0,
                                  wxDefaultValidator, "ID_SEARCHBUTTON");
    m_searchButton->SetToolTip(wxS("現在の検索結果から、全項目を対象に左記の条件で検索を行い、\n"
                                   "データ\uFF65レコードを絞り込みます。"));
    m_buttonPair->Add(m_searchButton, 0, wxALIGN_CENTER, 0);
    m_cancelSearch = new wxButton(p, ID_CANCELSEARCH, wxS("解除"), wxDefaultPosition, wxSize(40, 24), 0,
                                  wxDefaultValidator, "ID_CANCELSEARCH");
    m_cancelSearch->SetToolTip(wxS("前回の検索結果を表示します。\n"));
    m_buttonPair->Add(m_cancelSearch, 0, wxALIGN_CENTER, 0);
    m_keyRow->Add(m_buttonPair, 0, wxALIGN_CENTER, 0);
    m_leftColumn->Add(m_keyRow, 0, wxEXPAND, 0);

    m_optionsRow = new wxBoxSizer(wxHORIZONTAL);
    m_detailEnable = new wxCheckBox(p, ID_DETAILENABLE, wxS("詳細画面を自動表示する "), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "ID_DETAILENABLE");
    // The constructor replaces this value, and the one below, with the stored settings.
    m_detailEnable->SetValue(true);
    m_detailEnable->SetToolTip(
        wxS("この項目がチェックされているとき、\n"
            "次の操作でデータ・レコードを選択すると、詳細画面を自動的に表示します。\n"
            "\u3000\u3000\u3000カーソル移動（矢印キー、ページ送りキー）\n"
            "\u3000\u3000\u3000マウスの左クリック\n"
            "\n"
            "この項目がチェックされていないときでもマウスの左ダブルクリックで詳細画面を表示できます。\n"
            "一覧リストでマウスを右クリックすると、ポップアップメニューが表示されるので、メニュー選択で表示することも可能です。\n"
            "\n"
            "詳細画面では、左側の項目名部分で次の操作ができます。\n"
            "\u3000左ボタンのドラッグ：画面移動\n"
            "\u3000左ボタンのダブルクリック：項目高さの【自動調整モード】 ←→ 【固定モード】を切替える\n"
            "\u3000右ボタンのクリック：ポップアップメニューの表示。"));
    m_optionsRow->Add(m_detailEnable, 0, wxALL | wxALIGN_CENTER, 2);
    m_openEnable = new wxCheckBox(p, ID_OPENENABLE, wxS("CDROM版ケルモのページを開く"), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "ID_OPENENABLE");
    m_openEnable->SetValue(false);
    m_openEnable->SetToolTip(
        wxS("この項目がチェックされているとき、\n"
            "次の操作でデータ・レコードを選択すると、CDROM版ケルモの該当ページを自動的に表示します。\n"
            "\u3000\u3000\u3000カーソル移動（矢印キー、ページ送りキー）\n"
            "\u3000\u3000\u3000マウスの左クリック\n"
            "\n"
            "この項目がチェックされていないときでもマウスの左ダブルクリックで該当ページを表示できます。\n"
            "一覧リストでマウスを右クリックすると、ポップアップメニューが表示されるので、メニュー選択で表示することも可能です。\n"));
    m_optionsRow->Add(m_openEnable, 0, wxALL | wxALIGN_CENTER, 2);
    m_leftColumn->Add(m_optionsRow, 0, wxEXPAND, 0);

    m_searchPanelSizer->Add(m_leftColumn, 0, wxALIGN_CENTER, 0);

    // The range of 40 is replaced through SetGaugeRange, and SetGaugeValue clamps every value to
    // the range.
    m_gauge = new wxGauge(p, ID_GAUGE1, 40, wxDefaultPosition, wxSize(20, -1), wxGA_VERTICAL, wxDefaultValidator,
                          "ID_GAUGE1");
    m_gauge->SetValue(0);
    m_gauge->SetToolTip(wxS("検索や表示を行っているときの進捗を示します。\n"
                            "上端は検索件数で、処理件数にしたがって増加していきます。"));
    m_searchPanelSizer->Add(m_gauge, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER, 2);

    m_buttonColumn = new wxBoxSizer(wxVERTICAL);
    m_fileOut = new wxButton(p, ID_FILEOUT, wxS("ファイル出力"), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "ID_FILEOUT");
    m_fileOut->SetToolTip(wxS("検索されているデータをファイルに出力します。"));
    // The column is stretched to the panel's height, and proportion 1 makes the three buttons
    // share that height.
    m_buttonColumn->Add(m_fileOut, 1, wxALL | wxALIGN_CENTER, 1);
    m_search = new wxButton(p, ID_SEARCH, wxS("複雑な検索"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "ID_SEARCH");
    m_search->SetToolTip(wxS("複雑な条件を指定して、検索します。"));
    m_buttonColumn->Add(m_search, 1, wxLEFT | wxRIGHT | wxALIGN_CENTER, 1);
    m_quit = new wxButton(p, ID_QUIT, wxS("終了"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                          "ID_QUIT");
    m_quit->SetToolTip(wxS("このアプリケーションを終了します。"));
    m_buttonColumn->Add(m_quit, 1, wxALL | wxALIGN_CENTER, 1);
    m_searchPanelSizer->Add(m_buttonColumn, 0, wxEXPAND, 0);

    // Fitting gives the panel a minimum size, which OnSize reads to decide how much room is left
    // for the logo.
    m_searchPanel->SetSizer(m_searchPanelSizer);
    m_searchPanelSizer->Fit(m_searchPanel);
    m_searchPanelSizer->SetSizeHints(m_searchPanel);
    // Proportion 0 keeps the search panel at its own width on the right; only the fillers give
    // way.
    m_topBand->Add(m_searchPanel, 0, wxEXPAND, 0);
    m_outerSizer->Add(m_topBand, 0, wxEXPAND, 0);

    m_recordManager = new RecordManager(this, ID_RECORDLIST, wxDefaultPosition, wxDefaultSize);
    m_lowerBand = new wxBoxSizer(wxHORIZONTAL);
    m_lowerBand->Add(m_recordManager, 1, wxEXPAND, 0);
    m_outerSizer->Add(m_lowerBand, 1, wxEXPAND, 0);
    SetSizer(m_outerSizer);
}

void VorliskDialog::Place()
{
    // Run again once the window manager's frame is known: the fitted outer
    // size is the content's with that frame, at the start position (0,0).
    const InitialFile& settings = *wxGetApp().Settings;
    const wxSize display = wxGetApp().GetDesktop()->GetDisplaySize();
    const NativeWindow::Insets frame = m_shownFrame.Insets();
    // Example: fitted client 900 by 560, frame insets 10 across and 30 down, nothing stored,
    // display 1920 by 1080. The current rect is {0,0,910,590}, the height becomes
    // DefaultHeight(1080), which is 800, and the result is {0,0,910,800}.
    const MainWindowPlacement::Rect r = MainWindowPlacement::Place(
        display.GetWidth(), display.GetHeight(),
        {0, 0, m_fittedInside.GetWidth() + frame.Width(), m_fittedInside.GetHeight() + frame.Height()},
        settings.MainWindow_Left, settings.MainWindow_Top, settings.MainWindow_Width, settings.MainWindow_Height);
    m_shownFrame.Apply(wxRect(r.x, r.y, r.w, r.h));
}

void VorliskDialog::LoadIcon()
{
    // Without a usable image, the window keeps whatever icon it already has.
    const wxImage& image = wxGetApp().GetImages().Icon(wxGetApp().Settings->IconFilename);
    if (!image.IsOk())
        return;
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    SetIcon(icon);
}

void VorliskDialog::ShowLogo()
{
    // Update after Refresh repaints at once instead of waiting for the next idle paint.
    m_logo->Refresh();
    m_logo->Update();
}

void VorliskDialog::SetGaugeValue(int value)
{
    // A load of more than 20,000 records counts past the range it set; the
    // gauge then stays full instead of failing.
    m_gauge->SetValue(std::max(0, std::min(value, m_gauge->GetRange())));
}

void VorliskDialog::SetGaugeRange(int range)
{
    // The value already shown is not clamped to the new range here.
    m_gauge->SetRange(range);
}

void VorliskDialog::ShowRecordCount(int number)
{
    // ChangeValue sends no text event; m_hitCount below is set the same way.
    m_recordCount->ChangeValue(wxString::Format("%d", number));
}

void VorliskDialog::ShowHitCount(int number)
{
    m_hitCount->ChangeValue(wxString::Format("%d", number));
}

bool VorliskDialog::IsDetailAutoShow() const
{
    return m_detailEnable->GetValue();
}

bool VorliskDialog::IsPageAutoShow() const
{
    return m_openEnable->GetValue();
}

void VorliskDialog::ShowBusyMessage(const wxString& caption)
{
    // The caption names which request was refused.
    wxGetApp().GetPrompter()->ShowMessage(wxS("いま、別の作業を実行中です。ちょっとだけまってね。"), caption);
}

void VorliskDialog::OnInitDialog(wxInitDialogEvent&)
{
    VorliskApp& app = wxGetApp();
    // The hidden complex search dialog takes a good part of the start-up to
    // build and nothing needs it before the window is on the screen: it is
    // made right after the first paint, or earlier when asked for.
    Bind(wxEVT_PAINT, &VorliskDialog::OnFirstPaint, this);
    // Made before the load begins, so the detail window already exists when records can be
    // selected.
    app.Detail = new DetailDlg(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    // A missing database file loads nothing and says nothing.
    m_recordManager->LoadFile(m_databaseFilename);
    // The list reacts to selections only once the load has begun; the
    // window goes on painting and answering during the pause.
    m_readyTimer.StartOnce(200);
}

void VorliskDialog::OnFirstPaint(wxPaintEvent& event)
{
    // Skipped so that this paint still happens; the handler is removed so that it runs only once.
    event.Skip();
    Unbind(wxEVT_PAINT, &VorliskDialog::OnFirstPaint, this);
    // After this paint has reached the screen.
    CallAfter([this] { MakeSearchDialog(); });
}

SearchDlg* VorliskDialog::MakeSearchDialog()
{
    VorliskApp& app = wxGetApp();
    // m_searchMade makes this a one-time attempt. Afterwards it returns whatever the application
    // holds, which may be null, so every caller checks the result.
    if (!m_searchMade && !app.Search)
        app.Search = new SearchDlg(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    m_searchMade = true;
    return app.Search;
}

void VorliskDialog::OnReadyTimer(wxTimerEvent&)
{
    // A window that was never painted (started minimised) still has every
    // window in place before the list takes selections.
    MakeSearchDialog();
    // SetReady is called only after the search dialog exists.
    m_recordManager->SetReady();
    // Repaints the logo at once.
    ShowLogo();
}

void VorliskDialog::OnShow(wxShowEvent& event)
{
    event.Skip();
    // The modal grab is taken at this show, which under a window manager
    // comes after the modal loop has begun.
    if (event.IsShown() && NativeWindow::IsShownModally(this))
        NativeWindow::ReleaseModalGrab(this);
}

void VorliskDialog::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // Size events can come while the constructor is still building the controls.
    if (!m_searchPanel)
        return;
    // The width the panel needs, not the width the sizer gave it: a narrow
    // window squeezes the panel first, and its shrunk width would leave the
    // logo room the button column needs.
    const int panelWidth = std::max(m_searchPanel->GetMinSize().GetWidth(),
                                    m_searchPanelSizer->GetMinSize().GetWidth());
    // Example: client width 1000 and panel width 600 leave 390, so a 300 by 80 logo shows
    // unchanged. At a free width of 240 it is squeezed to 240 by 80, and at 20 or less it is
    // replaced by an empty bitmap.
    const int freeWidth = MainWindowPlacement::LogoFreeWidth(GetClientSize().GetWidth(), panelWidth);
    // The logo decoded at construction, squeezed anew from the kept image.
    MainWindowPlacement::LogoSize fit{false, 0, 0};
    if (m_logoImage.IsOk() && MainWindowPlacement::HasRoomForLogo(freeWidth))
        fit = MainWindowPlacement::FitLogo(freeWidth, m_logoImage.GetWidth(), m_logoImage.GetHeight());
    if (fit.shown)
        m_logo->SetBitmap(wxBitmap(m_logoImage.Scale(fit.w, fit.h, wxIMAGE_QUALITY_NORMAL)));
    else
        m_logo->SetBitmap(wxNullBitmap);
    // The background is erased, so a larger logo drawn before leaves no trace.
    Refresh(true);
}

void VorliskDialog::OnSearch(wxCommandEvent&)
{
    // With no hits there is nothing to narrow; an empty key is ignored silently.
    if (m_recordManager->GetHitCount() <= 0)
    {
        wxGetApp().GetPrompter()->ShowMessage(wxS("検索対象レコードがありません。"), SearchRefused);
    }
    else
    {
        const wxString key = m_searchKey->GetValue();
        if (!key.empty())
        {
            // A case-sensitive lookup keeps the history free of exact duplicates and puts each new
            // key first.
            if (m_searchKey->FindString(key, true) == wxNOT_FOUND)
                m_searchKey->Insert(key, 0);
            // One row: AND, the whole line, "contains"; every key must be found.
            FindStrings conditions(1, nullptr, nullptr, nullptr, &key, false, false,
                                   wxGetApp().Settings->SeparatorIsTabOnly);
            // A false result means the record manager refused because it is busy.
            if (m_recordManager->Search(conditions, false))
            {
                // After a narrowing, the key box is emptied, the search dialog's level panels
                // follow the new state, and the detail window is hidden.
                m_searchKey->ChangeValue(wxEmptyString);
                RefreshLevelPanels();
                HideDetail();
            }
            else
            {
                ShowBusyMessage(SearchRefused);
            }
        }
    }
    // Focus returns to the key box whatever the result.
    m_searchKey->SetFocus();
}

void VorliskDialog::OnCancelSearch(wxCommandEvent&)
{
    // A refusal while the worker is busy passes in silence.
    m_recordManager->Back();
    // The panels are refreshed whether or not Back did anything.
    RefreshLevelPanels();
}

void VorliskDialog::OnComplexSearch(wxCommandEvent&)
{
    if (SearchDlg* search = MakeSearchDialog())
        search->Show();
}

void VorliskDialog::OnFileOutput(wxCommandEvent&)
{
    // headerLine below points at a local string, so the dialog must not be used after this
    // function returns; the explicit delete ends it here.
    FileOutput* dialog = new FileOutput(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    dialog->fileName = m_outputFilename;
    const wxString headerLine = m_recordManager->GetLine(0);
    dialog->headerLine = &headerLine;
    dialog->format = m_outputFormat;
    dialog->charsPerLine = m_charsPerLine;
    dialog->linesBetweenRecords = m_linesBetweenRecords;
    // Changes stay for the next output, even when the run was cancelled.
    if (dialog->ShowModal() != 0)
    {
        m_outputFilename = dialog->fileName;
        m_outputFormat = dialog->format;
        m_charsPerLine = dialog->charsPerLine;
        m_linesBetweenRecords = dialog->linesBetweenRecords;
    }
    delete dialog;
}

// Unticking hides the detail window, and the new state is kept in the settings.
void VorliskDialog::OnDetailEnable(wxCommandEvent&)
{
    if (!m_detailEnable->GetValue())
        HideDetail();
    wxGetApp().Settings->DetailAutoShow = m_detailEnable->GetValue();
}

void VorliskDialog::OnOpenEnable(wxCommandEvent&)
{
    // Unticking page auto-show also hides the detail window.
    if (!m_openEnable->GetValue())
        HideDetail();
    wxGetApp().Settings->PageAutoShow = m_openEnable->GetValue();
}

void VorliskDialog::OnQuit(wxCommandEvent&)
{
    // Close(false) goes through OnClose, which asks first and may veto.
    Close(false);
}

void VorliskDialog::OnRecordListEnter(wxMouseEvent& event)
{
    // Keys typed while the mouse is over the list reach the grid.
    m_recordManager->GetGrid()->SetFocus();
    event.Skip();
}

void VorliskDialog::HideDetail()
{
    if (DetailDlg* detail = wxGetApp().Detail)
        detail->Hide();
}

void VorliskDialog::RefreshLevelPanels()
{
    if (wxGetApp().Search)
        wxGetApp().Search->UpdateLevelPanels();
}

// ---- Popup menu, go-to-record and close ----

void VorliskDialog::ConnectPopupMenuAndClose()
{
    // Mouse presses stay on the window they hit, so each window that offers
    // the menu takes its own; the search panel and its controls do not.
    m_panel1->Bind(wxEVT_RIGHT_DOWN, &VorliskDialog::OnRightDown, this);
    m_panel2->Bind(wxEVT_RIGHT_DOWN, &VorliskDialog::OnRightDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &VorliskDialog::OnClose, this);
    // The dialog takes presses on its own bare background.
    Bind(wxEVT_RIGHT_DOWN, &VorliskDialog::OnRightDown, this);
    // Menu events go to the menu's own handler first, so binding them on the menu catches them
    // wherever the menu is shown.
    m_popupMenu.Bind(wxEVT_MENU, &VorliskDialog::OnOpenPage, this, ID_MENU_OPENPAGE);
    m_popupMenu.Bind(wxEVT_MENU, &VorliskDialog::OnGoToRecord, this, ID_MENU_GOTORECORD);
    m_popupMenu.Bind(wxEVT_MENU, &VorliskDialog::OnShowSearch, this, ID_MENU_SHOWSEARCH);
    m_popupMenu.Bind(wxEVT_MENU, &VorliskDialog::OnCloseSearch, this, ID_MENU_CLOSESEARCH);
    m_popupMenu.Bind(wxEVT_MENU, &VorliskDialog::OnShowDetail, this, ID_MENU_SHOWDETAIL);
    m_popupMenu.Bind(wxEVT_MENU, &VorliskDialog::OnToggleDetailAutoRowSize, this, ID_MENU_DETAILAUTOROWSIZE);
    m_popupMenu.Bind(wxEVT_MENU, &VorliskDialog::OnToggleDetailAutoResize, this, ID_MENU_DETAILAUTORESIZE);
    m_popupMenu.Bind(wxEVT_MENU, &VorliskDialog::OnCloseDetail, this, ID_MENU_CLOSEDETAIL);
    m_popupMenu.Bind(wxEVT_MENU, &VorliskDialog::OnQuitMenu, this, ID_MENU_QUIT);
    m_logo->Bind(wxEVT_RIGHT_DOWN, &VorliskDialog::OnRightDown, this);
}

void VorliskDialog::ShowPopupMenu(wxWindow* window)
{
    // The menu belongs to the registered main window; with none registered, or no window given,
    // nothing is shown.
    VorliskDialog* main = wxGetApp().MainWindow;
    if (!main || !window)
        return;
    main->PreparePopupMenu();
    wxGetApp().GetPrompter()->PopupMenu(window, &main->m_popupMenu);
}

void VorliskDialog::PreparePopupMenu()
{
    const VorliskApp& app = wxGetApp();
    // The menu may open before the first paint has made the search dialog;
    // a window that has gone can be neither shown nor closed.
    MakeSearchDialog();
    const bool search = app.Search != nullptr, searchShown = search && app.Search->IsShown();
    const bool detail = app.Detail != nullptr, detailShown = detail && app.Detail->IsShown();
    m_popupMenu.Enable(ID_MENU_OPENPAGE, true);
    // Go-to-record is offered only while the list holds hits.
    m_popupMenu.Enable(ID_MENU_GOTORECORD, m_recordManager->GetHitCount() != 0);
    m_popupMenu.Enable(ID_MENU_SHOWSEARCH, search && !searchShown);
    m_popupMenu.Enable(ID_MENU_CLOSESEARCH, searchShown);
    // Ticks are read from the detail window each time, since its own switches are the state.
    m_popupMenu.Check(ID_MENU_DETAILAUTOROWSIZE, detail && app.Detail->GetAutoRowSize());
    m_popupMenu.Check(ID_MENU_DETAILAUTORESIZE, detail && app.Detail->GetAutoResize());
    m_popupMenu.Enable(ID_MENU_SHOWDETAIL, detail && !detailShown);
    m_popupMenu.Enable(ID_MENU_CLOSEDETAIL, detailShown);
    m_popupMenu.Enable(ID_MENU_QUIT, true);
}

void VorliskDialog::OnRightDown(wxMouseEvent& event)
{
    // Not passed on.
    ShowPopupMenu(event.GetEventObject() == m_logo ? static_cast<wxWindow*>(m_logo) : this);
}

void VorliskDialog::OnOpenPage(wxCommandEvent&)
{
    // A detail window that has held no record yet opens nothing.
    if (DetailDlg* detail = wxGetApp().Detail)
        detail->OpenPage(detail->GetCurrentRecord());
}

void VorliskDialog::OnGoToRecord(wxCommandEvent&)
{
    VorliskDialog* main = wxGetApp().MainWindow;
    if (!main)
        return;
    RecordManager* records = main->GetRecordManager();
    // Read again: a job may have changed the count since the menu opened.
    const int n = records->GetHitCount();
    if (n < 1)
        return;
    // The last number is proposed again, clamped to the current count: a last number of 50 with 20
    // hits proposes 20.
    const long proposed = std::min(main->m_lastGoToNumber, n);
    const long answer = wxGetApp().GetPrompter()->GetNumber(
        wxString::Format(wxS("データ・レコードのレコード番号を入力してください。\n"
                             "レコード番号は、一覧表の左側に表示されている番号です。\n"
                             "数値の範囲は、1 ～ %d です。"),
                         n),
        wxS("レコード番号："), wxS("任意のデータ･レコード表示"), proposed, 1, n);
    // A result of zero or less moves nothing.
    if (answer <= 0)
        return;
    // Kept as the next proposal.
    main->m_lastGoToNumber = static_cast<int>(answer);
    // The list's own selection handling does the rest. A row the grid does
    // not hold yet (a job is refilling it) would put the cursor off the grid.
    wxGrid* grid = records->GetGrid();
    if (answer <= grid->GetNumberRows())
        grid->SetGridCursor(static_cast<int>(answer) - 1, 0);
}

void VorliskDialog::OnShowSearch(wxCommandEvent&)
{
    // Same path as the complex search button, so the dialog is made on demand if it is still
    // missing.
    if (SearchDlg* search = MakeSearchDialog())
        search->Show();
}

void VorliskDialog::OnCloseSearch(wxCommandEvent&)
{
    if (SearchDlg* search = wxGetApp().Search)
        search->Close(false);
}

void VorliskDialog::OnShowDetail(wxCommandEvent&)
{
    if (DetailDlg* detail = wxGetApp().Detail)
        detail->Show();
}

void VorliskDialog::OnToggleDetailAutoRowSize(wxCommandEvent&)
{
    // The window's switch, not the menu's tick, is the state.
    if (DetailDlg* detail = wxGetApp().Detail)
        detail->SetAutoRowSize(!detail->GetAutoRowSize());
}

void VorliskDialog::OnToggleDetailAutoResize(wxCommandEvent&)
{
    // The detail window's own switch is flipped; the menu tick follows at the next showing.
    if (DetailDlg* detail = wxGetApp().Detail)
        detail->SetAutoResize(!detail->GetAutoResize());
}

void VorliskDialog::OnCloseDetail(wxCommandEvent&)
{
    if (DetailDlg* detail = wxGetApp().Detail)
        detail->Close(false);
}

void VorliskDialog::OnQuitMenu(wxCommandEvent&)
{
    if (VorliskDialog* main = wxGetApp().MainWindow)
        main->Close(false);
}

void VorliskDialog::OnClose(wxCloseEvent& event)
{
    VorliskApp& app = wxGetApp();
    if (!app.GetPrompter()->AskYesNo(wxS("アプリケーションを終了しますが、よろしいですか？"), wxS("終了確認")))
    {
        // A close that cannot be vetoed still does none of the steps below.
        if (event.CanVeto())
            event.Veto();
        return;
    }
    // First the flag: the worker drops its window steps from here on.
    app.Exiting = true;
    m_recordManager->LeaveStoreToTheExit();
    // Positions are stored and written only when records were loaded.
    if (m_recordManager->GetRecordCount() > 0)
    {
        StorePositions();
        app.Settings->WritePositions();
    }
    // The other windows are closed before this one goes.
    if (app.Search)
        app.Search->Close(false);
    if (app.Detail)
        app.Detail->Close(false);
    app.GetDesktop()->Sleep(100);
    // Skipped so that the default close handling ends the dialog.
    event.Skip();
}

void VorliskDialog::StorePositions()
{
    VorliskApp& app = wxGetApp();
    InitialFile& settings = *app.Settings;
    // The main window's full rect is always kept, unlike the other two windows.
    const wxRect main = m_shownFrame.Get();
    settings.MainWindow_Left = main.x;
    settings.MainWindow_Top = main.y;
    settings.MainWindow_Width = main.width;
    settings.MainWindow_Height = main.height;
    // Only windows that were placed have a position worth keeping; the
    // heights follow from their contents.
    if (app.Search && app.Search->IsPlaced())
    {
        const wxRect r = app.Search->GetFrameRect();
        settings.Search_Left = r.x;
        settings.Search_Top = r.y;
        // Only the left, top and width of the search window are stored.
        settings.Search_Width = r.width;
    }
    if (app.Detail)
    {
        if (app.Detail->IsPlaced())
        {
            const wxRect r = app.Detail->GetFrameRect();
            settings.Detail_Left = r.x;
            settings.Detail_Top = r.y;
            settings.Detail_Width = r.width;
        }
        // The detail window's two modes are stored whether or not it was placed.
        settings.AutoRowSize = app.Detail->GetAutoRowSize();
        settings.AutoResizeDetail = app.Detail->GetAutoResize();
    }
}
