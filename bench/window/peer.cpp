// The smallest program of the kind the window benchmark compares against: a
// wxWidgets dialog holding a grid of 40 columns and 13 rows, nothing else.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/sizer.h>

class PeerApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, "peer", wxDefaultPosition, wxDefaultSize,
                                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        wxGrid* grid = new wxGrid(dialog, wxID_ANY);
        grid->CreateGrid(13, 40);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grid, 1, wxEXPAND);
        dialog->SetSizerAndFit(sizer);
        dialog->Bind(wxEVT_CLOSE_WINDOW, [dialog](wxCloseEvent&) { dialog->Destroy(); });
        dialog->Show();
        return true;
    }
};

wxIMPLEMENT_APP(PeerApp);
