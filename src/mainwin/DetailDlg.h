#pragma once
#include "app/ShownFrame.h"
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class wxButton;
class wxPanel;
class wxStaticText;
class RecordStore;

// The detail window: one record as field names and values. Caption-less,
// moved by dragging its title row, created once and then only shown, hidden,
// filled and resized.
class DetailDlg : public wxDialog
{
public:
    DetailDlg(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
    virtual ~DetailDlg();

    static const long ID_PANEL1;
    static const long ID_DETAILTITLE;
    static const long ID_PANEL2;
    static const long ID_CLOSEBUTTON;
    static const long ID_DETAILLIST;

    void Place(bool setSize);
    wxSize ComputeSize();

    bool GetAutoRowSize() const { return m_autoRowSize; }
    bool GetAutoResize() const { return m_autoResize; }
    void SetAutoRowSize(bool on);
    void SetAutoResize(bool on);

    void SetupFields();
    void SetRecord(int rec);
    void OpenPage(int rec);

    int GetCurrentRecord() const { return m_currentRecord; }
    bool IsPlaced() const { return m_shownFrame.IsPlaced(); }
    // The first placement still waits for the window manager's frame.
    bool IsSettling() const { return m_shownFrame.IsSettling(); }
    // The outer frame, a window manager's included; when hidden, as it was
    // last shown.
    wxRect GetFrameRect() const { return m_shownFrame.Get(); }
    bool Show(bool show = true) override;
    // Shown without taking the keyboard from the keeper, a control of
    // another window: mapped without the focus, and the focus given back
    // where a window manager gives it to this window all the same, until the
    // mouse comes into it.
    void ShowWithoutFocus(wxWindow* keeper);
    wxGrid* GetGrid() const { return m_grid; }

    // Reads the rows from this store instead of the main window's record list.
    void SetRecordStore(const RecordStore* store) { m_store = store; }

protected:
    // The shared popup menu, opened on this window at the mouse.
    virtual void OpenPopupMenu();

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnGridCellLeftClick(wxGridEvent& event);
    void OnGridRightClick(wxGridEvent& event);
    void OnGridLabelLeftClick(wxGridEvent& event);
    void OnToggleAutoRowSize(wxGridEvent& event);
    void OnGridSelectCell(wxGridEvent& event);
    void OnGridRowSize(wxGridSizeEvent& event);
    void OnEditorHidden(wxGridEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnDragStart(wxMouseEvent& event);
    void OnMouseEnter(wxMouseEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnKeeperTimer(wxTimerEvent& event);
    // The focus back to its keeper, unless the mouse moved into this window.
    void ReturnFocus();
    void StopKeeping();
    bool PointerMovedSinceShow() const;

    void Drag(wxWindow* capturer);
    // The value column takes the width the window leaves it at this outer width.
    void FitValueColumn(int outerWidth);
    // The open cell editor to its cell's size and place.
    void FitEditor();
    void ApplySwitches();
    int MinWindowWidth() const;
    int HeightAroundRows() const;
    // While the automatic height is on, the rows' height is the window's
    // least and most: a window manager keeps the user's border drags to the
    // width. A height of 0 or less holds none.
    void HoldHeight(int outerHeight);
    // The outer height where the window stands on the screen.
    int StandingHeight();
    // Gives the window the size its rows need, its width the given one.
    void FollowRows(const wxSize& rows);
    // The lowest outer height that leaves the grid its scroll bars' room.
    int LeastHeight() const;
    const RecordStore* Records() const;
    int FieldCount() const;
    wxString FieldText(int rec, int f) const;

    enum
    {
        Margin = 2 // the window's background around the grid
    };

    ShownFrame m_shownFrame; // the placed flag and the first placement
    int m_currentRecord = -1;
    wxGrid* m_grid = nullptr;
    int m_gridLeastHeight = 0; // below it GTK squeezes the grid's scroll bars
    wxPanel* m_leftFiller = nullptr;
    wxStaticText* m_title = nullptr;
    wxButton* m_closeButton = nullptr;
    wxSizer* m_titleRow = nullptr;
    wxPanel* m_rightFiller = nullptr;
    bool m_autoRowSize = false;
    bool m_autoResize = false;
    const RecordStore* m_store = nullptr;
    int m_askedHeight = -1; // the height last asked for in answer to a size event
    wxWeakRef<wxWindow> m_focusKeeper; // keeps the focus while this window is mapped
    wxTimer m_keeperTimer;
    wxPoint m_pointerAtShow;
    int m_keeperChecks = 0, m_keeperOnScreen = 0;

    wxDECLARE_EVENT_TABLE();
};
