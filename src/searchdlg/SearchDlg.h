#pragma once
#include "app/ShownFrame.h"
#include <wx/dialog.h>
#include <wx/image.h>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxPanel;
class wxStaticBitmap;
class wxStaticLine;
class wxStaticText;

// The complex search dialog: a caption-less, modeless dialog beside the main
// window with six condition rows, the search, back and show-all buttons and
// the twenty narrowing-level panels. Created once, hidden, by the main window;
// then only shown and hidden.
class SearchDlg : public wxDialog
{
public:
    enum
    {
        Rows = 6,
        LevelPanels = 20
    };

    // The dialog always takes wxID_ANY and sets its own position and size.
    SearchDlg(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
    virtual ~SearchDlg();

    // Whether the first show has placed the dialog (its position is then worth storing).
    bool IsPlaced() const { return m_shownFrame.IsPlaced(); }
    // Placed, and its frame not yet known for certain: it may be placed again.
    bool IsSettling() const { return m_shownFrame.IsSettling(); }
    // The outer frame, a window manager's included; when hidden, as it was
    // last shown; never shown, its constructed inside with the frame it gets.
    wxRect GetFrameRect() const { return m_shownFrame.Get(); }
    bool Show(bool show = true) override;

    // Enables rows 2 to 6 and the AND/OR choices along the chain; with reset,
    // the switched-off rows also get their default choices.
    void UpdateRows(bool reset);

    // Colours level panels 1 to 19 from the record store's current and maximum level.
    void UpdateLevelPanels();

    static const long ID_PANEL1;
    static const long ID_LOGO;
    static const long ID_TITLEFILLER1;
    static const long ID_DIALOGLABEL;
    static const long ID_TITLEFILLER2;
    static const long ID_CLOSEBUTTON;
    static const long ID_PANEL2;
    static const long ID_PANEL3;
    static const long ID_STATICTEXT3;
    static const long ID_SKEYNAME1;
    static const long ID_COMPCOND1;
    static const long ID_SKEY1;
    static const long ID_PANEL4;
    static const long ID_ANDOR1;
    static const long ID_SKEYNAME2;
    static const long ID_COMPCOND2;
    static const long ID_SKEY2;
    static const long ID_PANEL5;
    static const long ID_ANDOR2;
    static const long ID_SKEYNAME3;
    static const long ID_COMPCOND3;
    static const long ID_SKEY3;
    static const long ID_PANEL6;
    static const long ID_ANDOR3;
    static const long ID_SKEYNAME4;
    static const long ID_COMPCOND4;
    static const long ID_SKEY4;
    static const long ID_PANEL7;
    static const long ID_ANDOR4;
    static const long ID_SKEYNAME5;
    static const long ID_COMPCOND5;
    static const long ID_SKEY5;
    static const long ID_PANEL10;
    static const long ID_ANDOR5;
    static const long ID_SKEYNAME6;
    static const long ID_COMPCOND6;
    static const long ID_SKEY6;
    static const long ID_ORSEARCH;
    static const long ID_IGNORECASE;
    static const long ID_Exclude;
    static const long ID_STATICLINE1;
    static const long ID_SEARCH;
    static const long ID_SEARCHCANCEL;
    static const long ID_CLEARCOND;
    static const long ID_STATICTEXT9;
    static const long ID_NESTLEVEL1;
    static const long ID_NESTLEVEL2;
    static const long ID_NESTLEVEL3;
    static const long ID_NESTLEVEL4;
    static const long ID_NESTLEVEL5;
    static const long ID_NESTLEVEL6;
    static const long ID_NESTLEVEL7;
    static const long ID_NESTLEVEL8;
    static const long ID_NESTLEVEL9;
    static const long ID_NESTLEVEL10;
    static const long ID_NESTLEVEL11;
    static const long ID_NESTLEVEL12;
    static const long ID_NESTLEVEL13;
    static const long ID_NESTLEVEL14;
    static const long ID_NESTLEVEL15;
    static const long ID_NESTLEVEL16;
    static const long ID_NESTLEVEL17;
    static const long ID_NESTLEVEL18;
    static const long ID_NESTLEVEL19;
    static const long ID_NESTLEVEL20;

private:
    void BuildTitleBand(wxBoxSizer* top);
    void BuildConditionPanel(wxBoxSizer* top);
    void BuildLevelRow(wxBoxSizer* top);
    void BindEvents();
    void SetUpLogo();
    void FitLogo();

    void OnSize(wxSizeEvent& event);
    void OnInitDialog(wxInitDialogEvent& event);
    // The first placement: beside the main window, as wide as the rows need,
    // as high as constructed, the frame included.
    void PlaceFirst();
    void OnAndOrSelected(wxCommandEvent& event);
    void OnSearch(wxCommandEvent& event);
    void OnBack(wxCommandEvent& event);
    void OnShowAll(wxCommandEvent& event);
    void OnLevelPanelClick(wxMouseEvent& event);
    void OnDragStart(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnMouseEnter(wxMouseEvent& event);

    // The least size of the dialog's inside for its controls as they now
    // measure, the logo cut to fit.
    wxSize RowsSize();
    void FillTargetLists();
    void HideDetail();
    void ShowPopupMenu(wxWindow* window);

    ShownFrame m_shownFrame;      // the placed flag and the first placement
    int m_firstClientHeight = 0; // the inside of the constructed size: every row shows

    wxBoxSizer* m_titleSizer = nullptr;
    wxPanel* m_panel1 = nullptr;
    wxStaticBitmap* m_logo = nullptr;
    wxImage m_logoImage; // decoded once, cut to the display
    wxPanel* m_titleFiller1 = nullptr;
    wxStaticText* m_dialogLabel = nullptr;
    wxPanel* m_titleFiller2 = nullptr;
    wxButton* m_closeButton = nullptr;
    wxPanel* m_panel2 = nullptr;
    wxPanel* m_rowPanels[Rows] = {};
    wxStaticText* m_staticText3 = nullptr;
    wxCheckBox* m_orSearch = nullptr;
    wxCheckBox* m_ignoreCase = nullptr;
    wxCheckBox* m_exclude = nullptr;
    wxStaticLine* m_staticLine1 = nullptr;
    wxButton* m_search = nullptr;
    wxButton* m_searchCancel = nullptr;
    wxButton* m_clearCond = nullptr;
    wxStaticText* m_staticText9 = nullptr;

    // Element r is the link of row r+1 to the row above; row 1 has none, so
    // elements 0 and 1 both hold ID_ANDOR1.
    wxChoice* m_andOr[Rows] = {};
    wxChoice* m_keyName[Rows] = {};
    wxChoice* m_compCond[Rows] = {};
    wxComboBox* m_key[Rows] = {};
    wxPanel* m_levelPanels[LevelPanels] = {}; // element i: narrowing level i+1

    bool m_listsFilled = false;

    wxDECLARE_EVENT_TABLE();
};
