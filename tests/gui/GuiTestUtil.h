#pragma once
// Shared helpers of the window tests: a recording prompter and desktop, fresh
// settings, and pumping the event loop until a condition holds.
#include "app/Gui.h"
#include "app/Desktop.h"
#include "app/Prompter.h"
#include "app/VorliskApp.h"
#include "mainwin/DetailDlg.h"
#include "records/InitialFile.h"
#include "searchdlg/SearchDlg.h"

#include <wx/evtloop.h>
#include <wx/menu.h>
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

struct RecordingPrompter : Prompter
{
    struct Message
    {
        wxString text, caption;
    };
    std::vector<Message> messages;
    std::vector<Message> questions;
    bool yesNoAnswer = false;
    long numberAnswer = -1;
    wxString fileAnswer;
    std::vector<Message> numberQuestions;
    long lastNumberProposed = 0, lastNumberMin = 0, lastNumberMax = 0;
    std::vector<Message> fileQuestions;
    wxWindow* lastFileParent = nullptr;
    wxString lastFileDir, lastFileWildcard;

    // A popup as it stood when it opened: the window and each item's state.
    struct Popup
    {
        wxWindow* window = nullptr;
        std::map<int, bool> enabled, checked;
    };
    std::vector<Popup> popups;
    // The item to choose in the next popup (one popup only); none closes it.
    int menuChoice = wxID_NONE;

    void ShowMessage(const wxString& message, const wxString& caption) override
    {
        messages.push_back({message, caption});
    }
    bool AskYesNo(const wxString& message, const wxString& caption) override
    {
        questions.push_back({message, caption});
        return yesNoAnswer;
    }
    long GetNumber(const wxString& message, const wxString& prompt, const wxString& caption, long value,
                   long min, long max) override
    {
        numberQuestions.push_back({message + "|" + prompt, caption});
        lastNumberProposed = value;
        lastNumberMin = min;
        lastNumberMax = max;
        return numberAnswer;
    }
    wxString AskSaveFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                         const wxString& defaultFile, const wxString& wildcard) override
    {
        fileQuestions.push_back({message, defaultFile});
        lastFileParent = parent;
        lastFileDir = defaultDir;
        lastFileWildcard = wildcard;
        return fileAnswer;
    }
    void PopupMenu(wxWindow* window, wxMenu* menu) override
    {
        Popup popup;
        popup.window = window;
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            if (item->IsSeparator())
                continue;
            popup.enabled[item->GetId()] = item->IsEnabled();
            popup.checked[item->GetId()] = item->IsCheckable() && item->IsChecked();
        }
        popups.push_back(popup);
        const int choice = menuChoice;
        menuChoice = wxID_NONE;
        if (choice == wxID_NONE)
            return;
        wxCommandEvent event(wxEVT_MENU, choice);
        event.SetEventObject(menu);
        menu->ProcessEvent(event);
    }
};

struct RecordingDesktop : Desktop
{
    wxSize displaySize{1920, 1080};
    wxSize workAreaSize = wxDefaultSize;  // the whole display unless set
    wxPoint workAreaOrigin{0, 0};
    std::vector<std::vector<wxString>> started;
    bool startResult = true;
    std::vector<int> sleeps;

    wxSize GetDisplaySize() override { return displaySize; }
    wxRect GetWorkArea() override
    {
        return wxRect(workAreaOrigin, workAreaSize == wxDefaultSize ? displaySize : workAreaSize);
    }
    void Sleep(int milliseconds) override
    {
        sleeps.push_back(milliseconds);
        wxMilliSleep(milliseconds);
    }
    bool StartProgram(const std::vector<wxString>& argv) override
    {
        started.push_back(argv);
        return startResult;
    }
};

// Installs a recording prompter and desktop in the hub for one test.
struct RecordingSeams
{
    RecordingPrompter* prompter;
    RecordingDesktop* desktop;
    RecordingSeams()
        : prompter(new RecordingPrompter), desktop(new RecordingDesktop)
    {
        wxGetApp().SetPrompter(std::unique_ptr<Prompter>(prompter));
        wxGetApp().SetDesktop(std::unique_ptr<Desktop>(desktop));
    }
};

// Gives the hub default settings for one test.
inline InitialFile& ResetSettings()
{
    VorliskApp& app = wxGetApp();
    if (!app.Settings)
        app.Settings = new InitialFile;
    *app.Settings = InitialFile();
    return *app.Settings;
}

// Handles pending events (including CallAfter) once.
inline void PumpEvents()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop)
    {
        while (loop->Pending())
            loop->Dispatch();
        loop->ProcessIdle();
    }
    wxTheApp->ProcessPendingEvents();
    wxYield();
}

// Pumps events until done() holds or the time runs out; true when it held.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Pumps events until done() holds between two of them, and runs act() there,
// as a click comes between two steps of the worker: the steps it queued are
// otherwise handled all at once, and on a busy machine a moment in the middle
// of them is passed over. True when it held in time.
inline bool PumpUntilBetweenEvents(const std::function<bool()>& done, const std::function<void()>& act,
                                   int timeoutMs = 20000)
{
    struct Filter : wxEventFilter
    {
        const std::function<bool()>& done;
        const std::function<void()>& act;
        bool acted = false;
        Filter(const std::function<bool()>& d, const std::function<void()>& a) : done(d), act(a) {}
        void ActIfDone()
        {
            if (acted || !done())
                return;
            acted = true;
            act();
        }
        int FilterEvent(wxEvent&) override
        {
            ActIfDone();
            return Event_Skip;
        }
    } filter(done, act);
    wxEvtHandler::AddFilter(&filter);
    const bool held = PumpUntil(
        [&] {
            filter.ActIfDone();
            return filter.acted;
        },
        timeoutMs);
    wxEvtHandler::RemoveFilter(&filter);
    return held;
}

// Shows a top-level window and waits until it is really on screen: under a
// window manager that is only once the manager has framed it, in its own time.
inline void ShowAndWait(wxWindow* window, int timeoutMs = 3000)
{
    bool shown = false;
    auto onShow = [&](wxShowEvent& event) {
        event.Skip();
        shown = shown || event.IsShown();
    };
    window->Bind(wxEVT_SHOW, onShow);
    window->Show();
    PumpUntil([&] { return shown; }, timeoutMs);
    window->Unbind(wxEVT_SHOW, onShow);
    // The manager's answers to the placement follow the show.
    PumpUntil([] { return false; }, 50);
    // A window of the program is placed again once the manager's frame is
    // known, and in the style the toolkit gave it at the show: on a busy
    // machine that comes a while later.
    const auto settling = [window] {
        if (const DetailDlg* detail = dynamic_cast<const DetailDlg*>(window))
            return detail->IsSettling();
        if (const SearchDlg* search = dynamic_cast<const SearchDlg*>(window))
            return search->IsSettling();
        return false;
    };
    EXPECT_TRUE(PumpUntil([&] { return !settling(); }, 30000)) << "the first placement never settled";
}

