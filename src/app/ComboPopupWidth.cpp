/*
 * Fits the list's cells to the box when bound and after every resize.
 */
#include "app/Gui.h"
#include "app/ComboPopupWidth.h"
#include "app/NativeWindow.h"

#include <wx/combobox.h>

void BoundPopupWidth(wxComboBox* box)
{
    NativeWindow::FitComboCells(box);
    box->Bind(wxEVT_SIZE, [box](wxSizeEvent& event) {
        NativeWindow::FitComboCells(box);
        // The box's own resize handling still runs.
        event.Skip();
    });
}

int PopupCellWidth(wxComboBox* box, const wxString& text)
{
    return NativeWindow::ComboCellWidth(box, text);
}
