#include "app/Gui.h"
#include "app/WxDesktop.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <glib.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace
{
// In the viewer's process before its program runs: a session of its own, as
// a program started from the desktop, and none of the signals the program
// blocks blocked.
void InViewer(gpointer)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
}
} // namespace

wxSize WxDesktop::GetDisplaySize()
{
    return wxGetDisplaySize();
}

wxRect WxDesktop::GetWorkArea()
{
    return wxGetClientDisplayRect();
}

void WxDesktop::Sleep(int milliseconds)
{
    wxMilliSleep(milliseconds);
}

bool WxDesktop::StartProgram(const std::vector<wxString>& argv)
{
    if (argv.empty())
        return false;
    // An argument vector, never a command line: no shell sees the texts.
    std::vector<std::string> storage;
    for (const wxString& arg : argv)
        storage.emplace_back(arg.fn_str());
    std::vector<gchar*> args;
    for (std::string& arg : storage)
        args.push_back(&arg[0]);
    args.push_back(nullptr);
    // GLib starts the viewer from a child that ends at once and is waited
    // for here, so nobody has to wait for the viewer, and it reports a
    // failed exec. The program's descriptors stay with the program.
    GError* error = nullptr;
    const bool started = g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, InViewer, nullptr,
                                       nullptr, &error);
    if (!started)
    {
        wxLogDebug("%s could not be started: %s", argv[0], wxString::FromUTF8(error ? error->message : ""));
        g_clear_error(&error);
    }
    return started;
}
