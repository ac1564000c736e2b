#pragma once
#include "app/Prompter.h"

#include <memory>

class wxMessageDialog;
class wxWindow;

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

    static const wxString OkLabel, CancelLabel, YesLabel, NoLabel;
    // A message box without parent, centred, its buttons in the program's words.
    static std::unique_ptr<wxMessageDialog> MakeMessage(const wxString& message, const wxString& caption,
                                                        long style);
    // Puts the program's words on a dialog's OK and cancel buttons.
    static void LabelButtons(wxWindow* dialog);
};
