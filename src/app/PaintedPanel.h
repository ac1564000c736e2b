#pragma once
// A panel that paints its whole inside in its window's background colour. On
// GTK an empty panel (a filler of a title row) or the room between a panel's
// controls is left as the screen held it: dashes of a closed drop-down list
// or of a window that lay over it stay there.
class wxWindow;

void PaintsItsBackground(wxWindow* panel);
