#include "app/Gui.h"
#include "app/VorliskApp.h"
#include "app/WxDesktop.h"
#include "app/WxPrompter.h"
#include "mainwin/VorliskDialog.h"
#include "records/InitialFile.h"

#include <wx/dialog.h>

#ifdef __WXGTK__
#include "app/GtkCall.h"
#endif

wxIMPLEMENT_APP_NO_MAIN(VorliskApp);

VorliskApp::VorliskApp()
    : m_prompter(new WxPrompter), m_desktop(new WxDesktop)
{
}

VorliskApp::~VorliskApp() = default;

void VorliskApp::SetPrompter(std::unique_ptr<Prompter> prompter)
{
    m_prompter = std::move(prompter);
}

void VorliskApp::SetDesktop(std::unique_ptr<Desktop> desktop)
{
    m_desktop = std::move(desktop);
}

void VorliskApp::ReleaseModalGrab(wxWindow* dialog)
{
#ifdef __WXGTK__
    // Looked up in the toolkit the process already runs on, so that the build
    // needs no GTK headers.
    using GrabRemove = void (*)(void*);
    if (auto grabRemove = GtkCall<GrabRemove>("gtk_grab_remove"))
        grabRemove(dialog->GetHandle());
#else
    (void)dialog;
#endif
}

bool VorliskApp::IsShownModally(wxDialog* dialog)
{
#ifdef __WXGTK__
    using GetModal = int (*)(void*);
    if (auto getModal = GtkCall<GetModal>("gtk_window_get_modal"))
        return dialog->IsShown() && getModal(dialog->GetHandle()) != 0;
#endif
    return dialog->IsShown() && dialog->IsModal();
}

void VorliskApp::MoveFrame(wxWindow* window, const wxPoint& pos)
{
#ifdef __WXGTK__
    // The toolkit skips a move to where it believes the window is; asked
    // directly, it moves the frame (a window manager's included) there.
    using WindowMove = void (*)(void*, int, int);
    if (auto windowMove = GtkCall<WindowMove>("gtk_window_move"))
        windowMove(window->GetHandle(), pos.x, pos.y);
#else
    window->Move(pos);
#endif
}

bool VorliskApp::IsMapped(wxWindow* window)
{
#ifdef __WXGTK__
    using GetMapped = int (*)(void*);
    if (auto getMapped = GtkCall<GetMapped>("gtk_widget_get_mapped"))
        return getMapped(window->GetHandle()) != 0;
#endif
    return window->IsShown();
}

wxRect VorliskApp::FrameRect(wxWindow* window)
{
    const wxPoint pos = window->GetPosition();
#ifdef __WXGTK__
    struct Rectangle
    {
        int x, y, width, height;
    };
    using GetWindow = void* (*)(void*);
    using GetFrameExtents = void (*)(void*, Rectangle*);
    auto getWindow = GtkCall<GetWindow>("gtk_widget_get_window");
    auto getFrame = GtkCall<GetFrameExtents>("gdk_window_get_frame_extents");
    if (getWindow && getFrame && IsMapped(window))
        if (void* gdkWindow = getWindow(window->GetHandle()))
        {
            Rectangle r{0, 0, 0, 0};
            getFrame(gdkWindow, &r);
            if (r.width > 0 && r.height > 0)
                return wxRect(pos.x, pos.y, r.width, r.height);
        }
#endif
    return wxRect(pos, window->GetSize());
}

void ShownFrame::Asked(wxDialog* window, bool show)
{
    m_wantShown = show;
    if (show || !window->IsShown())
        return;
    m_remembered = true;
    m_frame = VorliskApp::FrameRect(window);
}

bool ShownFrame::Shown(wxDialog* window, bool shown)
{
    if (!shown)
        return false;
    if (!m_wantShown)
        window->CallAfter([this, window] {
            if (!m_wantShown && window->IsShown())
                window->wxDialog::Show(false);
        });
    const bool first = !m_framed;
    m_framed = true;
    return first;
}

wxRect ShownFrame::Get(wxWindow* window) const
{
    if (window->IsShown() || !m_remembered)
        return VorliskApp::FrameRect(window);
    return m_frame;
}

void VorliskApp::OnEventLoopEnter(wxEventLoopBase*)
{
    if (MainWindow && MainWindow->IsModal())
        ReleaseModalGrab(MainWindow);
}

bool VorliskApp::OnInit()
{
    Exiting = false;
    // Lives until the process ends: the worker may still read it after the
    // main window has gone.
    Settings = new InitialFile;
    Settings->Load();
    Settings->ReadPositions();
    wxInitAllImageHandlers();
    {
        VorliskDialog dialog(nullptr, wxID_ANY);
        SetTopWindow(&dialog);
        dialog.ShowModal();
        SetTopWindow(nullptr);
    }
    return false;
}
