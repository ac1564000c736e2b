/*
 * Implements the prompter with the framework's modal dialogs. Only the save dialog has a parent.
 * MakeMessage passes the message and caption through ShownText::Message, centres the box and puts
 * the program's words on its buttons. The number dialog gets its words through LabelButtons. The
 * file dialog and popup menu go to the toolkit unchanged.
 */
#include "app/Gui.h"
#include "app/WxPrompter.h"

#include "app/ShownText.h"

#include <wx/numdlg.h>
#include <wx/filedlg.h>

// The program's own questions carry Japanese words on their buttons, like
// the rest of its windows, whatever language the desktop speaks.
const wxString WxPrompter::OkLabel = wxS("OK");
const wxString WxPrompter::CancelLabel = wxS("キャンセル");
const wxString WxPrompter::YesLabel = wxS("はい");
const wxString WxPrompter::NoLabel = wxS("いいえ");

std::unique_ptr<wxMessageDialog> WxPrompter::MakeMessage(const wxString& message, const wxString& caption,
                                                         long style)
{
    // A text read from a file may be any length; the box shows its beginning.
    std::unique_ptr<wxMessageDialog> dialog(
        new wxMessageDialog(nullptr, ShownText::Message(message), ShownText::Message(caption), style | wxCENTRE));
    // One call labels Yes, No and Cancel, though the box asks only for Yes and No.
    if (style & wxYES_NO)
        dialog->SetYesNoCancelLabels(YesLabel, NoLabel, CancelLabel);
    else
        dialog->SetOKCancelLabels(OkLabel, CancelLabel);
    return dialog;
}

void WxPrompter::ShowMessage(const wxString& message, const wxString& caption)
{
    MakeMessage(message, caption, wxOK | wxICON_INFORMATION)->ShowModal();
}

bool WxPrompter::AskYesNo(const wxString& message, const wxString& caption)
{
    return MakeMessage(message, caption, wxYES_NO | wxICON_QUESTION)->ShowModal() == wxID_YES;
}

void WxPrompter::LabelButtons(wxWindow* dialog)
{
    if (wxWindow* ok = dialog->FindWindow(wxID_OK))
        ok->SetLabel(OkLabel);
    if (wxWindow* cancel = dialog->FindWindow(wxID_CANCEL))
        cancel->SetLabel(CancelLabel);
    // Laid out again because the new labels may need other widths than the stock ones.
    dialog->Layout();
}

long WxPrompter::GetNumber(const wxString& message, const wxString& prompt, const wxString& caption,
                           long value, long min, long max)
{
    wxNumberEntryDialog dialog(nullptr, message, prompt, caption, value, min, max);
    LabelButtons(&dialog);
    // The value is read only after OK; any other ending gives -1.
    return dialog.ShowModal() == wxID_OK ? dialog.GetValue() : -1;
}

wxString WxPrompter::AskSaveFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                                 const wxString& defaultFile, const wxString& wildcard)
{
    // The toolkit itself asks before an existing file is replaced; "filedlg" is the dialog's
    // window name.
    wxFileDialog dialog(parent, message, defaultDir, defaultFile, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

void WxPrompter::PopupMenu(wxWindow* window, wxMenu* menu)
{
    // The toolkit's popup returns only once the menu has closed, after the chosen item's handler
    // has run.
    window->PopupMenu(menu);
}
