#include "app/Gui.h"
#include "app/WxDesktop.h"

#include <wx/utils.h>
#include <memory>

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
    std::vector<std::unique_ptr<wchar_t[]>> storage;
    std::vector<wchar_t*> args;
    for (const wxString& arg : argv)
    {
        const std::wstring w = arg.ToStdWstring();
        storage.emplace_back(new wchar_t[w.size() + 1]);
        std::copy(w.c_str(), w.c_str() + w.size() + 1, storage.back().get());
        args.push_back(storage.back().get());
    }
    args.push_back(nullptr);
    return wxExecute(args.data(), wxEXEC_ASYNC) != 0;
}
