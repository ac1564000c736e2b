#pragma once
// Carries a step of the worker to the GUI thread and makes the worker wait
// until it has been carried out. Once the program is closing (the exiting
// flag, or Close) no further step is carried out and every wait ends, so the
// worker is never left waiting for a GUI thread that has stopped listening.
#include <atomic>
#include <functional>
#include <memory>

class wxEvtHandler;

class GuiHandOver
{
public:
    // target: the handler whose queue the GUI thread works through (the
    // application object); exiting: the program's exiting flag.
    GuiHandOver(wxEvtHandler* target, const std::atomic<bool>& exiting);
    ~GuiHandOver();

    // Worker thread: carries out step on the GUI thread and returns once it
    // has run (true) or has been dropped because the program is closing (false).
    bool Run(std::function<void()> step);

    // Worker thread: queues step behind the steps before it without waiting,
    // for steps that only carry values to a window and read no shared data.
    void Post(std::function<void()> step);

    // GUI thread: drops every step not yet begun and ends every wait.
    void Close();

    bool IsClosing() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    wxEvtHandler* m_target;
};
