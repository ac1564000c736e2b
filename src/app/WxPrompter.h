#pragma once
#include "app/Prompter.h"

// The prompter of the running program: the framework's own dialogs.
class WxPrompter : public Prompter
{
public:
    void ShowMessage(const wxString& message, const wxString& caption) override;
    bool AskYesNo(const wxString& message, const wxString& caption) override;
    long GetNumber(const wxString& message, const wxString& prompt, const wxString& caption,
                   long value, long min, long max) override;
    wxString AskSaveFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                         const wxString& defaultFile, const wxString& wildcard) override;
    void PopupMenu(wxWindow* window, wxMenu* menu) override;
};
