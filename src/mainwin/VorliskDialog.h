#pragma once
#include <wx/dialog.h>

// The main window; the program runs inside its modal loop.
class VorliskDialog : public wxDialog
{
public:
    VorliskDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    virtual ~VorliskDialog();
};
