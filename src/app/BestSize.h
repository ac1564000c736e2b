#pragma once
// Sizes given for the controls were measured on a platform whose controls are
// smaller. Here a control grows to the size it needs to show its content (its
// best size); a larger given size is kept.
#include <wx/sizer.h>

class wxWindow;

// Grows the control's least size to its best size; for text boxes only the
// height, since their width is room for typing, not for a text to be shown
// (a combo box keeps the least typing room its best width holds).
void HoldBestSize(wxWindow* control);

// HoldBestSize for every control below root that was given a size (panels are
// left to their sizers).
void HoldBestSizes(wxWindow* root);

// A box laid out at no less than its least length: too small a window cuts its
// far end off at the edge instead of squeezing the controls there below the
// size the toolkit can draw them at.
class UnsqueezedBox : public wxBoxSizer
{
public:
    explicit UnsqueezedBox(int orient) : wxBoxSizer(orient) {}

    void RepositionChildren(const wxSize& minSize) override;
};

// Lays root and every panel with a sizer below it out again from the controls'
// least sizes, innermost first, so that grown controls are not cut by the
// size hints their panels took before.
void RefitPanels(wxWindow* root);
