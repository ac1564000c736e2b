#include "app/Gui.h"
#include "app/WxPrompter.h"

#include <wx/numdlg.h>
#include <wx/filedlg.h>

void WxPrompter::ShowMessage(const wxString& message, const wxString& caption)
{
    wxMessageBox(message, caption, wxOK | wxICON_INFORMATION | wxCENTRE, nullptr);
}

bool WxPrompter::AskYesNo(const wxString& message, const wxString& caption)
{
    return wxMessageBox(message, caption, wxYES_NO | wxICON_QUESTION, nullptr) == wxYES;
}

long WxPrompter::GetNumber(const wxString& message, const wxString& prompt, const wxString& caption,
                           long value, long min, long max)
{
    return wxGetNumberFromUser(message, prompt, caption, value, min, max, nullptr);
}

wxString WxPrompter::AskSaveFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                                 const wxString& defaultFile, const wxString& wildcard)
{
    wxFileDialog dialog(parent, message, defaultDir, defaultFile, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

void WxPrompter::PopupMenu(wxWindow* window, wxMenu* menu)
{
    window->PopupMenu(menu);
}
