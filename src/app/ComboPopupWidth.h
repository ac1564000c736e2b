#pragma once
// The drop-down list of a combo box is as wide as its longest entry on GTK,
// so one long key in a history stretches it across the screen. This keeps the
// list at the box's own width, long entries cut with an ellipsis, also when
// the box is resized.
class wxComboBox;

void BoundPopupWidth(wxComboBox* box);

// The width the list's cells ask for to show text; -1 where the toolkit has
// no such cells.
int PopupCellWidth(wxComboBox* box, const wxString& text);
