#pragma once
#include "app/ShownFrame.h"
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/timer.h>

class RecordManager;
class SearchDlg;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxGauge;
class wxPanel;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

// The main window; the program runs inside its modal loop. Its top band holds
// the logo and the search panel, the record list fills the rest.
class VorliskDialog : public wxDialog
{
public:
    VorliskDialog(wxWindow* parent, wxWindowID id);
    virtual ~VorliskDialog();

    static const long ID_PANEL1;
    static const long ID_LOGO;
    static const long ID_PANEL2;
    static const long ID_APPLTITLE;
    static const long ID_STATICTEXT3;
    static const long ID_STATICTEXT2;
    static const long ID_TEXTCTRL1;
    static const long ID_STATICTEXT4;
    static const long ID_NUMSERCHED;
    static const long ID_PANEL3;
    static const long ID_STATICTEXT5;
    static const long ID_STATICTEXT6;
    static const long ID_SEARCHKEY;
    static const long ID_SEARCHBUTTON;
    static const long ID_CANCELSEARCH;
    static const long ID_DETAILENABLE;
    static const long ID_OPENENABLE;
    static const long ID_GAUGE1;
    static const long ID_FILEOUT;
    static const long ID_SEARCH;
    static const long ID_QUIT;
    static const long ID_SEARCHPANEL;
    static const long ID_RECORDLIST;
    static const long ID_MENU_OPENPAGE;
    static const long ID_MENU_GOTORECORD;
    static const long ID_MENU_SHOWSEARCH;
    static const long ID_MENU_CLOSESEARCH;
    static const long ID_MENU_SHOWDETAIL;
    static const long ID_MENU_DETAILAUTOROWSIZE;
    static const long ID_MENU_DETAILAUTORESIZE;
    static const long ID_MENU_CLOSEDETAIL;
    static const long ID_MENU_QUIT;

    // Called on behalf of the worker, on the GUI thread.
    void SetGaugeValue(int value);
    void SetGaugeRange(int range);
    void ShowRecordCount(int number);
    void ShowHitCount(int number);

    bool IsDetailAutoShow() const;
    bool IsPageAutoShow() const;

    RecordManager* GetRecordManager() const { return m_recordManager; }

    // The one popup menu of every window: the hub's main window prepares its
    // items and pops it up on window at the mouse.
    void ShowPopupMenu(wxWindow* window);
    // Enables and ticks the items from the record store and the two windows.
    void PreparePopupMenu();
    wxMenu& GetPopupMenu() { return m_popupMenu; }

    // The one answer to a request that the record store refused because the
    // worker is busy; the caption names the request.
    static void ShowBusyMessage(const wxString& caption);

    // The captions of the refused requests.
    static const wxString SearchRefused;
    static const wxString ShowAllRefused;
    static const wxString BackRefused;
    static const wxString GoToLevelRefused;

    // The output dialog's values, handed to it and taken back after each run.
    const wxString& GetOutputFilename() const { return m_outputFilename; }
    int GetOutputFormat() const { return m_outputFormat; }
    int GetCharsPerLine() const { return m_charsPerLine; }
    int GetLinesBetweenRecords() const { return m_linesBetweenRecords; }

    // The outer frame, a window manager's included.
    wxRect GetFrameRect() const { return m_shownFrame.Get(); }

private:
    void CreateControls();
    void Place();
    void LoadIcon();
    void ShowLogo();

    void OnInitDialog(wxInitDialogEvent& event);
    void OnFirstPaint(wxPaintEvent& event);
    // The complex search dialog, made hidden the first time it is asked for;
    // empty once it has gone with the window.
    SearchDlg* MakeSearchDialog();
    void OnReadyTimer(wxTimerEvent& event);
    void OnShow(wxShowEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnSearch(wxCommandEvent& event);
    void OnCancelSearch(wxCommandEvent& event);
    void OnComplexSearch(wxCommandEvent& event);
    void OnFileOutput(wxCommandEvent& event);
    void OnDetailEnable(wxCommandEvent& event);
    void OnOpenEnable(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnRecordListEnter(wxMouseEvent& event);

    void HideDetail();
    void RefreshLevelPanels();

    // Popup menu, go-to-record and close.
    void ConnectPopupMenuAndClose();
    void OnRightDown(wxMouseEvent& event);
    void OnOpenPage(wxCommandEvent& event);
    void OnGoToRecord(wxCommandEvent& event);
    void OnShowSearch(wxCommandEvent& event);
    void OnCloseSearch(wxCommandEvent& event);
    void OnShowDetail(wxCommandEvent& event);
    void OnToggleDetailAutoRowSize(wxCommandEvent& event);
    void OnToggleDetailAutoResize(wxCommandEvent& event);
    void OnCloseDetail(wxCommandEvent& event);
    void OnQuitMenu(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void StorePositions();

    int m_lastGoToNumber = 1;
    wxString m_databaseFilename;
    wxString m_outputFilename;
    int m_outputFormat = 4;
    int m_charsPerLine = 30;
    int m_linesBetweenRecords = 2;

    wxPanel* m_panel1 = nullptr;
    wxStaticBitmap* m_logo = nullptr;
    wxImage m_logoImage; // decoded once, fitted at every size change
    wxPanel* m_panel2 = nullptr;
    wxPanel* m_searchPanel = nullptr;
    wxStaticText* m_applTitle = nullptr;
    wxStaticText* m_staticText3 = nullptr;
    wxStaticText* m_staticText2 = nullptr;
    wxTextCtrl* m_recordCount = nullptr;
    wxStaticText* m_staticText4 = nullptr;
    wxTextCtrl* m_hitCount = nullptr;
    wxPanel* m_panel3 = nullptr;
    wxStaticText* m_staticText5 = nullptr;
    wxStaticText* m_staticText6 = nullptr;
    wxComboBox* m_searchKey = nullptr;
    wxButton* m_searchButton = nullptr;
    wxButton* m_cancelSearch = nullptr;
    wxCheckBox* m_detailEnable = nullptr;
    wxCheckBox* m_openEnable = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_fileOut = nullptr;
    wxButton* m_search = nullptr;
    wxButton* m_quit = nullptr;
    RecordManager* m_recordManager = nullptr;

    wxBoxSizer* m_outerSizer = nullptr;
    wxBoxSizer* m_topBand = nullptr;
    wxBoxSizer* m_searchPanelSizer = nullptr;
    wxBoxSizer* m_leftColumn = nullptr;
    wxBoxSizer* m_titleRow = nullptr;
    wxBoxSizer* m_countsRow = nullptr;
    wxBoxSizer* m_keyRow = nullptr;
    wxBoxSizer* m_buttonPair = nullptr;
    wxBoxSizer* m_optionsRow = nullptr;
    wxBoxSizer* m_buttonColumn = nullptr;
    wxBoxSizer* m_lowerBand = nullptr;

    wxMenu m_popupMenu;
    // The pause between the load request and the ready list; the window
    // paints and answers meanwhile.
    wxTimer m_readyTimer;
    ShownFrame m_shownFrame;
    wxSize m_fittedInside; // the inside that the content needs, before the placement
    bool m_searchMade = false;

    wxDECLARE_EVENT_TABLE();
};
