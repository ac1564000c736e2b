#include "app/Gui.h"
#include "app/BestSize.h"
#include "app/NativeWindow.h"

#include <wx/spinctrl.h>

#include <algorithm>

namespace
{
// The toolkit's own class info, not C++ casts: on GTK a combo box is a choice
// in C++ but not in the toolkit's class tree.
bool IsSingleLineText(const wxWindow* w)
{
    return w->IsKindOf(wxCLASSINFO(wxTextCtrl)) && !static_cast<const wxTextCtrl*>(w)->IsMultiLine();
}

bool IsTextBox(const wxWindow* w)
{
    return IsSingleLineText(w) || w->IsKindOf(wxCLASSINFO(wxComboBox));
}

bool ShowsFixedContent(const wxWindow* w)
{
    for (const wxClassInfo* kind : {wxCLASSINFO(wxButton), wxCLASSINFO(wxCheckBox), wxCLASSINFO(wxChoice),
                                    wxCLASSINFO(wxSpinCtrl), wxCLASSINFO(wxStaticText), wxCLASSINFO(wxRadioBox),
                                    wxCLASSINFO(wxRadioButton)})
        if (w->IsKindOf(kind))
            return true;
    return false;
}

// Before the window is first shown the toolkit measures a label without the
// font set on it; the window's own text measure knows that font.
wxSize LabelExtent(const wxWindow* label)
{
    const wxArrayString lines = wxSplit(label->GetLabel(), '\n', '\0');
    int width = 0;
    for (const wxString& line : lines)
        width = std::max(width, label->GetTextExtent(line).x);
    return wxSize(width, std::max<int>(1, lines.size()) * label->GetCharHeight());
}
} // namespace

void HoldBestSize(wxWindow* control)
{
    // A combo box's best width is its button and the least room for typing;
    // below it the typed keys hide behind the button.
    const bool widthToo = !IsSingleLineText(control);
    const wxSize given = control->GetMinSize();
    // A button given a width fits its label rather than the toolkit's wide
    // default width, which would push its neighbours away.
    if (given.x > 0 && control->IsKindOf(wxCLASSINFO(wxButton)))
        control->SetWindowStyleFlag(control->GetWindowStyleFlag() | wxBU_EXACTFIT);
    wxSize best = NativeWindow::FreeBestSize(control);
    // A text box's best height from the toolkit's own measure: the one
    // wxWidgets adds to it varies with the moment it is asked.
    if (IsSingleLineText(control))
    {
        const int least = NativeWindow::LeastSize(control).y;
        if (least > 0)
            best.y = least;
    }
    if (control->IsKindOf(wxCLASSINFO(wxStaticText)))
        best.IncTo(LabelExtent(control));
    const wxSize need(widthToo ? std::max(given.x, best.x) : given.x, std::max(given.y, best.y));
    control->SetMinSize(need);
    const wxSize now = control->GetSize();
    if (now.x < need.x || now.y < need.y)
        control->SetSize(wxSize(std::max(now.x, need.x), std::max(now.y, need.y)));
}

void HoldBestSizes(wxWindow* root)
{
    for (wxWindow* child : root->GetChildren())
    {
        if (child->IsTopLevel())
            continue;
        if (!IsTextBox(child) && !ShowsFixedContent(child))
        {
            HoldBestSizes(child);
            continue;
        }
        // A control without a given size has its best size already.
        const wxSize given = child->GetMinSize();
        if (given.x > 0 || given.y > 0)
            HoldBestSize(child);
    }
}

void RefitPanels(wxWindow* root)
{
    for (wxWindow* child : root->GetChildren())
        if (!child->IsTopLevel())
            RefitPanels(child);
    if (wxSizer* sizer = root->GetSizer())
    {
        if (root->IsTopLevel())
            return;
        sizer->SetSizeHints(root);
        sizer->Fit(root);
    }
}

void UnsqueezedBox::RepositionChildren(const wxSize& minSize)
{
    if (GetOrientation() == wxHORIZONTAL)
        m_size.x = std::max(m_size.x, minSize.x);
    else
        m_size.y = std::max(m_size.y, minSize.y);
    wxBoxSizer::RepositionChildren(minSize);
}
