/*
 * Carries out NativeWindow's requests through GTK and GDK calls on the widgets behind wxWidgets
 * windows; on other toolkits it falls back to plain wxWidgets calls or does nothing. On X11, frame
 * insets come from the window manager's _NET_FRAME_EXTENTS property where the manager supports it,
 * and otherwise from measuring a window already on the screen. Scroll-bar fitting stores each
 * scrolled window's own policy as object data, so a bar hidden for want of room gets that policy
 * back later. Size queries lift the size request wxWidgets set, measure, and then restore it.
 */
#include "app/Gui.h"
#include "app/NativeWindow.h"

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/settings.h>

#include <algorithm>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace
{
// Null for a null window, for one without a widget, or for one whose widget is not yet realized
// and so has no GDK window.
GdkWindow* NativeOf(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    return widget ? gtk_widget_get_window(widget) : nullptr;
}

#ifdef GDK_WINDOWING_X11
// The window manager's answer to "how wide is your frame", which it gives
// before it shows the window (wxWidgets asks for it at the first show).
enum class Extents
{
    Known,
    NotYet,
    NotTold // no manager that tells it: the window is measured once on the screen
};

// NotTold sends the caller to measuring: the window is not an X11 one, or the manager does not
// support the hint. A supported hint with a missing or malformed property counts as not answered
// yet.
Extents ManagerExtents(GdkWindow* gdk, NativeWindow::Insets& insets)
{
    if (!GDK_IS_X11_WINDOW(gdk))
        return Extents::NotTold;
    GdkAtom extents = gdk_atom_intern_static_string("_NET_FRAME_EXTENTS");
    if (!gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(gdk), extents))
        return Extents::NotTold;
    GdkAtom type = nullptr;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    Extents result = Extents::NotYet;
    // Reads at most 16 units of type CARDINAL, leaving the property in place (FALSE: not deleted).
    if (gdk_property_get(gdk, extents, gdk_atom_intern_static_string("CARDINAL"), 0, 16, FALSE, &type, &format,
                         &length, &data) &&
        data)
    {
        // Data of 32-bit items comes as longs: left, right, top, bottom.
        if (format == 32 && length >= 4 * static_cast<gint>(sizeof(long)))
        {
            const long* v = reinterpret_cast<const long*>(data);
            // Each side is held between 0 and 1000, so a negative or huge value from the manager
            // never gives a negative or absurd frame.
            auto held = [](long n) { return static_cast<int>(std::clamp(n, 0L, 1000L)); };
            insets.left = held(v[0]);
            insets.right = held(v[1]);
            insets.top = held(v[2]);
            insets.bottom = held(v[3]);
            result = Extents::Known;
        }
        // Freed whether or not the data was usable.
        g_free(data);
    }
    return result;
}
#endif

// Every cell renderer gets the same fixed width, with its height left free (-1), and is ellipsized
// at the end. The list is freed afterwards; the cells themselves are not.
void FitCells(GtkCellLayout* layout, int width)
{
    GList* cells = gtk_cell_layout_get_cells(layout);
    for (GList* c = cells; c; c = c->next)
    {
        g_object_set(c->data, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
        gtk_cell_renderer_set_fixed_size(GTK_CELL_RENDERER(c->data), width, -1);
    }
    g_list_free(cells);
}

void OnRealizedBorderOnly(GtkWidget*, gpointer window)
{
    // After the toolkit's own handler on the same widget, which asks for what
    // the window's style says: a resize border, which some managers take for
    // their whole frame, title bar and minimise button included.
    GtkWidget* top = static_cast<GtkWidget*>(window);
    // Does nothing while the top-level widget has no GDK window.
    if (GdkWindow* gdk = gtk_widget_get_window(top))
        gdk_window_set_decorations(gdk, GDK_DECOR_BORDER);
}
} // namespace

// Only the dialog's own widget leaves GTK's grab; a dialog without a widget is left as it is.
void NativeWindow::ReleaseModalGrab(wxWindow* dialog)
{
    if (GtkWidget* widget = dialog->GetHandle())
        gtk_grab_remove(widget);
}

// Where the widget is a GtkWindow, GTK's own modal flag decides; otherwise wxWidgets' view of the
// dialog does.
bool NativeWindow::IsShownModally(wxDialog* dialog)
{
    GtkWidget* widget = dialog->GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget))
        return dialog->IsShown() && dialog->IsModal();
    return dialog->IsShown() && gtk_window_get_modal(GTK_WINDOW(widget));
}

void NativeWindow::MoveFrame(wxWindow* window, const wxPoint& pos)
{
    // The toolkit skips a move to where it believes the window is; asked
    // directly, it moves the frame (a window manager's included) there.
    GtkWidget* widget = window->GetHandle();
    if (widget && GTK_IS_WINDOW(widget))
        gtk_window_move(GTK_WINDOW(widget), pos.x, pos.y);
    else
        window->Move(pos);
}

// SetClientSize keeps wxWidgets' idea of the size in step. gtk_window_resize then asks GTK
// directly, with each side at least 1 because GTK refuses smaller sizes.
void NativeWindow::AskInside(wxWindow* window, const wxSize& inside)
{
    window->SetClientSize(inside);
    GtkWidget* widget = window->GetHandle();
    if (widget && GTK_IS_WINDOW(widget))
        gtk_window_resize(GTK_WINDOW(widget), std::max(1, inside.x), std::max(1, inside.y));
}

bool NativeWindow::IsOnScreen(wxWindow* window)
{
    GdkWindow* gdk = NativeOf(window);
    // A window must be both visible and not withdrawn to count.
    return gdk && gdk_window_is_visible(gdk) && !(gdk_window_get_state(gdk) & GDK_WINDOW_STATE_WITHDRAWN);
}

// The manager's answer comes first on X11. Only where the manager tells nothing is the frame
// measured, and only for a window on the screen, as the gap between the frame extents and the
// window's own origin and size.
bool NativeWindow::FrameInsets(wxWindow* window, Insets& insets)
{
    GdkWindow* gdk = NativeOf(window);
    if (!gdk)
        return false;
#ifdef GDK_WINDOWING_X11
    switch (ManagerExtents(gdk, insets))
    {
    case Extents::Known:
        return true;
    // The manager will still answer, so no measured guess is reported in the meantime.
    case Extents::NotYet:
        return false;
    case Extents::NotTold:
        break;
    }
#endif
    if (!IsOnScreen(window))
        return false;
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    // Example: a frame at (100,50) of 820x640 around a window at (110,80) of 800x550 gives left
    // 10, top 30, right 100+820-110-800 = 10 and bottom 50+640-80-550 = 60. A negative gap becomes
    // 0.
    insets.left = std::max(0, x - frame.x);
    insets.top = std::max(0, y - frame.y);
    insets.right = std::max(0, frame.x + frame.width - x - gdk_window_get_width(gdk));
    insets.bottom = std::max(0, frame.y + frame.height - y - gdk_window_get_height(gdk));
    return true;
}

wxRect NativeWindow::FrameRect(wxWindow* window)
{
    GdkWindow* gdk = NativeOf(window);
    if (gdk && IsOnScreen(window))
    {
        GdkRectangle r;
        gdk_window_get_frame_extents(gdk, &r);
        if (r.width > 0 && r.height > 0)
            return wxRect(r.x, r.y, r.width, r.height);
    }
    // Used when the window is not on the screen or GDK reports an empty frame.
    return wxRect(window->GetPosition(), window->GetSize());
}

void NativeWindow::AskBorderOnly(wxWindow* window)
{
    GtkWidget* top = window->GetHandle();
    if (!top)
        return;
    // Asked when the window is realized, before wxWidgets asks the manager
    // how wide the frame will be; and again once its inside is realized,
    // where wxWidgets asks for the frame of the window's style.
    GtkWidget* inside = window->m_wxwindow;
    // Connecting after the default handler lets this request replace the one the toolkit makes on
    // realize. A widget that is already realized gets the request at once.
    for (GtkWidget* w : {top, inside})
    {
        if (!w)
            continue;
        if (gtk_widget_get_realized(w))
            OnRealizedBorderOnly(w, top);
        else
            g_signal_connect_after(w, "realize", G_CALLBACK(OnRealizedBorderOnly), top);
    }
}

namespace
{
GtkScrolledWindow* ScrolledOf(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    // Only a widget that is itself a GtkScrolledWindow counts; any other widget gives null.
    return widget && GTK_IS_SCROLLED_WINDOW(widget) ? GTK_SCROLLED_WINDOW(widget) : nullptr;
}

GtkWidget* ScrollBarOf(wxWindow* window, int orient)
{
    GtkScrolledWindow* scrolled = ScrolledOf(window);
    if (!scrolled)
        return nullptr;
    return orient == wxHORIZONTAL ? gtk_scrolled_window_get_hscrollbar(scrolled)
                                  : gtk_scrolled_window_get_vscrollbar(scrolled);
}
} // namespace

void NativeWindow::DrawScrollBars(wxWindow* window)
{
    if (GtkScrolledWindow* scrolled = ScrolledOf(window))
        gtk_scrolled_window_set_overlay_scrolling(scrolled, FALSE);
}

bool NativeWindow::ShowsScrollBar(wxWindow* window, int orient)
{
    GtkScrolledWindow* scrolled = ScrolledOf(window);
    GtkWidget* bar = ScrollBarOf(window, orient);
    // A bar counts only while overlay scrolling is off and the bar is both mapped and
    // child-visible.
    return bar && !gtk_scrolled_window_get_overlay_scrolling(scrolled) && gtk_widget_get_mapped(bar) &&
           gtk_widget_get_child_visible(bar);
}

int NativeWindow::ScrollBarBreadth(wxWindow* window, int orient)
{
    GtkWidget* bar = ScrollBarOf(window, orient);
    if (!bar)
        return std::max(0, wxSystemSettings::GetMetric(orient == wxHORIZONTAL ? wxSYS_HSCROLL_Y : wxSYS_VSCROLL_X,
                                                       window));
    // A hidden bar asks for no room: it is measured as it will be drawn.
    const bool hidden = !gtk_widget_get_visible(bar);
    if (hidden)
        gtk_widget_set_visible(bar, TRUE);
    int least = 0, natural = 0;
    if (orient == wxHORIZONTAL)
        gtk_widget_get_preferred_height(bar, &least, &natural);
    else
        gtk_widget_get_preferred_width(bar, &least, &natural);
    if (hidden)
        gtk_widget_set_visible(bar, FALSE);
    return std::max(0, natural);
}

namespace
{
// wxWidgets makes the size it gave a control that control's size request,
// which GTK would measure with it: lifted while the control is measured.
struct LiftedSizeRequest
{
    // Saves the current request and clears it to -1,-1 so that GTK measures from content. The
    // destructor restores the saved request, so the object must outlive every measurement in its
    // scope.
    explicit LiftedSizeRequest(wxWindow* control) : widget(control->GetHandle())
    {
        if (!widget)
            return;
        gtk_widget_get_size_request(widget, &width, &height);
        gtk_widget_set_size_request(widget, -1, -1);
    }
    ~LiftedSizeRequest()
    {
        if (widget)
            gtk_widget_set_size_request(widget, width, height);
    }
    LiftedSizeRequest(const LiftedSizeRequest&) = delete;
    LiftedSizeRequest& operator=(const LiftedSizeRequest&) = delete;

    // Null when the control has no widget; then nothing is saved or restored.
    GtkWidget* widget;
    int width = -1, height = -1;
};
} // namespace

wxSize NativeWindow::FreeBestSize(wxWindow* control)
{
    const LiftedSizeRequest lifted(control);
    // The best size is invalidated before the query so it is computed under the lifted request,
    // and again afterwards so that cached value does not outlast the restored request.
    control->InvalidateBestSize();
    const wxSize best = control->GetBestSize();
    control->InvalidateBestSize();
    return best;
}

wxSize NativeWindow::LeastSize(wxWindow* control)
{
    const LiftedSizeRequest lifted(control);
    if (!lifted.widget)
        return wxSize(0, 0);
    int width = 0, height = 0;
    // Only the minimum preferred sizes are taken; the natural ones are skipped.
    gtk_widget_get_preferred_width(lifted.widget, &width, nullptr);
    gtk_widget_get_preferred_height(lifted.widget, &height, nullptr);
    return wxSize(width, height);
}

void NativeWindow::FitComboCells(wxComboBox* box)
{
    GtkWidget* combo = box->GetHandle();
    // Only a combo whose widget is a GtkCellLayout is touched, and the width is at least 1.
    if (combo && GTK_IS_CELL_LAYOUT(combo))
        FitCells(GTK_CELL_LAYOUT(combo), std::max(1, box->GetSize().GetWidth()));
}

int NativeWindow::ComboCellWidth(wxComboBox* box, const wxString& text)
{
    GtkWidget* combo = box->GetHandle();
    if (!combo || !GTK_IS_CELL_LAYOUT(combo))
        return -1;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
    // A layout without cells gives -1, the same as no cell layout.
    if (!cells)
        return -1;
    int widest = 0;
    for (GList* c = cells; c; c = c->next)
    {
        // Sets the text on every cell renderer and keeps the widest natural width. The text stays
        // set on the renderers after the call.
        g_object_set(c->data, "text", static_cast<const char*>(text.utf8_str()), nullptr);
        int least = 0, natural = 0;
        gtk_cell_renderer_get_preferred_width(GTK_CELL_RENDERER(c->data), combo, &least, &natural);
        widest = std::max(widest, natural);
    }
    g_list_free(cells);
    return widest;
}

#else // toolkits whose windows wxWidgets places and measures itself

// Does nothing on these toolkits.
void NativeWindow::ReleaseModalGrab(wxWindow*)
{
}

bool NativeWindow::IsShownModally(wxDialog* dialog)
{
    return dialog->IsShown() && dialog->IsModal();
}

void NativeWindow::MoveFrame(wxWindow* window, const wxPoint& pos)
{
    window->Move(pos);
}

void NativeWindow::AskInside(wxWindow* window, const wxSize& inside)
{
    window->SetClientSize(inside);
}

bool NativeWindow::IsOnScreen(wxWindow* window)
{
    return window->IsShown();
}

bool NativeWindow::FrameInsets(wxWindow* window, Insets& insets)
{
    const wxSize outer = window->GetSize(), inner = window->GetClientSize();
    // Everything the frame adds is counted at the right and bottom, with left and top at 0, and it
    // is always known. Example: outer 820x640 and client 800x550 give right 20 and bottom 90.
    insets = Insets();
    insets.right = outer.x - inner.x;
    insets.bottom = outer.y - inner.y;
    return true;
}

wxRect NativeWindow::FrameRect(wxWindow* window)
{
    return wxRect(window->GetPosition(), window->GetSize());
}

void NativeWindow::AskBorderOnly(wxWindow*)
{
}

void NativeWindow::DrawScrollBars(wxWindow*)
{
}

bool NativeWindow::ShowsScrollBar(wxWindow* window, int orient)
{
    return window->HasScrollbar(orient);
}

int NativeWindow::ScrollBarBreadth(wxWindow* window, int orient)
{
    return std::max(0, wxSystemSettings::GetMetric(orient == wxHORIZONTAL ? wxSYS_HSCROLL_Y : wxSYS_VSCROLL_X,
                                                   window));
}

wxSize NativeWindow::FreeBestSize(wxWindow* control)
{
    control->InvalidateBestSize();
    return control->GetBestSize();
}

wxSize NativeWindow::LeastSize(wxWindow*)
{
    // No toolkit least size is known here, so it is always zero.
    return wxSize(0, 0);
}

void NativeWindow::FitComboCells(wxComboBox*)
{
}

int NativeWindow::ComboCellWidth(wxComboBox*, const wxString&)
{
    return -1;
}
#endif

// The focus is set first. The window is raised only when its top-level window is shown but
// inactive and another of the program's own top-level windows is the active one.
void NativeWindow::GiveFocus(wxWindow* control)
{
    control->SetFocus();
    wxTopLevelWindow* top = wxDynamicCast(wxGetTopLevelParent(control), wxTopLevelWindow);
    if (!top || !top->IsShown() || top->IsActive())
        return;
    for (wxWindow* window : wxTopLevelWindows)
    {
        wxTopLevelWindow* other = wxDynamicCast(window, wxTopLevelWindow);
        if (other && other != top && other->IsActive())
        {
            // The toolkit asks the window manager with the time of the
            // user's last input, which a manager that keeps windows from
            // stealing the focus accepts.
            top->Raise();
            return;
        }
    }
}

#ifdef __WXGTK__
namespace
{
// The policy a scroll bar had before it was hidden for want of room.
const char* const OwnPolicy[] = {"vorlisk-own-hpolicy", "vorlisk-own-vpolicy"};

// The first call for each direction stores the policy it sees, plus one, so that GTK_POLICY_ALWAYS
// (0) is told apart from no data (null). Later calls read the stored policy, so a bar hidden here
// as EXTERNAL gets its own policy back once the length allows.
GtkPolicyType FittedPolicy(wxWindow* control, int orient, GtkPolicyType current, int length)
{
    const int index = orient == wxHORIZONTAL ? 0 : 1;
    GObject* object = G_OBJECT(ScrolledOf(control));
    if (!g_object_get_data(object, OwnPolicy[index]))
        g_object_set_data(object, OwnPolicy[index], GINT_TO_POINTER(current + 1));
    const int kept = GPOINTER_TO_INT(g_object_get_data(object, OwnPolicy[index]));
    const GtkPolicyType own = static_cast<GtkPolicyType>(kept - 1);
    GtkWidget* bar = ScrollBarOf(control, orient);
    // NEVER and EXTERNAL draw no bar anyway, so nothing is measured.
    if (!bar || own == GTK_POLICY_NEVER || own == GTK_POLICY_EXTERNAL)
        return own;
    int least = 0;
    if (orient == wxHORIZONTAL)
        gtk_widget_get_preferred_width(bar, &least, nullptr);
    else
        gtk_widget_get_preferred_height(bar, &least, nullptr);
    // EXTERNAL still scrolls but draws no bar. Example: with a least bar length of 40, a length of
    // 30 gives EXTERNAL and a length of 50 gives the stored policy.
    return length < least ? GTK_POLICY_EXTERNAL : own;
}
} // namespace

void NativeWindow::FitScrollBars(wxWindow* control, const wxSize& size)
{
    GtkScrolledWindow* scrolled = ScrolledOf(control);
    if (!scrolled)
        return;
    GtkPolicyType h = GTK_POLICY_AUTOMATIC, v = GTK_POLICY_AUTOMATIC;
    gtk_scrolled_window_get_policy(scrolled, &h, &v);
    // The frame around the content takes its part of the length too.
    const wxSize inside = size - (control->GetSize() - control->GetClientSize());
    const GtkPolicyType fh = FittedPolicy(control, wxHORIZONTAL, h, inside.x);
    const GtkPolicyType fv = FittedPolicy(control, wxVERTICAL, v, inside.y);
    // The policy is set only when one of the two directions changes.
    if (fh != h || fv != v)
        gtk_scrolled_window_set_policy(scrolled, fh, fv);
}
#else
// Does nothing on toolkits without GTK's scrolled windows.
void NativeWindow::FitScrollBars(wxWindow*, const wxSize&)
{
}
#endif
