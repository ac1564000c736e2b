#include "app/Gui.h"
#include "mainwin/VorliskDialog.h"
#include "app/VorliskApp.h"
#include "records/InitialFile.h"

VorliskDialog::VorliskDialog(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
{
    const InitialFile& settings = *wxGetApp().Settings;
    Create(parent, wxID_ANY, settings.MainTitle + " " + settings.DatabaseFilename, wxDefaultPosition,
           wxSize(700, 500), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX,
           "wxID_ANY");
    wxGetApp().MainWindow = this;
}

VorliskDialog::~VorliskDialog() = default;
