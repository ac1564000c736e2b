#pragma once
// Every question and message the program puts to the user goes through this,
// so that tests can record what was asked and give the answer.
#include <wx/string.h>

class wxMenu;
class wxWindow;

class Prompter
{
public:
    virtual ~Prompter() = default;

    // Modal message box without parent: OK button, information icon, centred.
    virtual void ShowMessage(const wxString& message, const wxString& caption) = 0;

    // The close confirmation: Yes and No, question icon. True for Yes.
    virtual bool AskYesNo(const wxString& message, const wxString& caption) = 0;

    // The number-entry dialog; -1 when cancelled.
    virtual long GetNumber(const wxString& message, const wxString& prompt, const wxString& caption,
                           long value, long min, long max) = 0;

    // The save-file dialog over parent, asking before an existing file is
    // replaced; the first filter of wildcard is in force. An empty text when
    // cancelled.
    virtual wxString AskSaveFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                                 const wxString& defaultFile, const wxString& wildcard) = 0;

    // Pops menu up on window at the mouse and returns once it has gone; the
    // chosen item's handler has run by then.
    virtual void PopupMenu(wxWindow* window, wxMenu* menu) = 0;
};
