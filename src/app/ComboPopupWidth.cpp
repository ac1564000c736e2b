#include "app/Gui.h"
#include "app/ComboPopupWidth.h"

#include <wx/combobox.h>

#include <algorithm>

#ifdef __WXGTK__
#include "app/GtkCall.h"

namespace
{
// The few GTK calls needed, looked up in the GTK that wxWidgets has loaded:
// the build has wxWidgets' headers but not GTK's.
struct GList
{
    void* data;
    GList* next;
    GList* prev;
};

struct Gtk
{
    unsigned long (*cellLayoutType)();
    int (*isA)(void* instance, unsigned long type);
    GList* (*getCells)(void* layout);
    void (*freeList)(GList* list);
    void (*setFixedSize)(void* cell, int width, int height);
    void (*getPreferredWidth)(void* cell, void* widget, int* least, int* natural);
    void (*set)(void* object, const char* name, ...);
    bool ok;

    Gtk()
    {
        Find(cellLayoutType, "gtk_cell_layout_get_type");
        Find(isA, "g_type_check_instance_is_a");
        Find(getCells, "gtk_cell_layout_get_cells");
        Find(freeList, "g_list_free");
        Find(setFixedSize, "gtk_cell_renderer_set_fixed_size");
        Find(getPreferredWidth, "gtk_cell_renderer_get_preferred_width");
        Find(set, "g_object_set");
        ok = cellLayoutType && isA && getCells && freeList && setFixedSize && getPreferredWidth && set;
    }

    template <typename F>
    static void Find(F& f, const char* name)
    {
        f = GtkCall<F>(name);
    }

    // The cell renderers of a combo box's list; empty when there are none.
    GList* Cells(wxComboBox* box) const
    {
        void* combo = box->GetHandle();
        if (!ok || !combo || !isA(combo, cellLayoutType()))
            return nullptr;
        return getCells(combo);
    }
};

const Gtk& Calls()
{
    static const Gtk gtk;
    return gtk;
}

const int EllipsizeEnd = 3; // PANGO_ELLIPSIZE_END

void FitCells(wxComboBox* box)
{
    const Gtk& gtk = Calls();
    GList* cells = gtk.Cells(box);
    for (GList* c = cells; c; c = c->next)
    {
        gtk.set(c->data, "ellipsize", EllipsizeEnd, nullptr);
        gtk.setFixedSize(c->data, std::max(1, box->GetSize().GetWidth()), -1);
    }
    if (cells)
        gtk.freeList(cells);
}
} // namespace

void BoundPopupWidth(wxComboBox* box)
{
    FitCells(box);
    box->Bind(wxEVT_SIZE, [box](wxSizeEvent& event) {
        FitCells(box);
        event.Skip();
    });
}

int PopupCellWidth(wxComboBox* box, const wxString& text)
{
    const Gtk& gtk = Calls();
    GList* cells = gtk.Cells(box);
    if (!cells)
        return -1;
    int widest = 0;
    for (GList* c = cells; c; c = c->next)
    {
        gtk.set(c->data, "text", static_cast<const char*>(text.utf8_str()), nullptr);
        int least = 0, natural = 0;
        gtk.getPreferredWidth(c->data, box->GetHandle(), &least, &natural);
        widest = std::max(widest, natural);
    }
    gtk.freeList(cells);
    return widest;
}
#else
void BoundPopupWidth(wxComboBox*)
{
}

int PopupCellWidth(wxComboBox*, const wxString&)
{
    return -1;
}
#endif
