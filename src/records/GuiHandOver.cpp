#include "records/GuiHandOver.h"

#include <wx/event.h>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Shared with every queued step, so a step still queued when the owner is
// gone finds out that it must not run.
struct GuiHandOver::State
{
    explicit State(const std::atomic<bool>& exitingFlag)
        : exiting(exitingFlag)
    {
    }
    const std::atomic<bool>& exiting;
    std::mutex mutex;
    std::condition_variable done;
    bool closed = false;
};

namespace
{
struct Ticket
{
    bool running = false;
    bool finished = false;
    bool abandoned = false;
};
} // namespace

GuiHandOver::GuiHandOver(wxEvtHandler* target, const std::atomic<bool>& exiting)
    : m_state(std::make_shared<State>(exiting)), m_target(target)
{
}

GuiHandOver::~GuiHandOver()
{
    Close();
}

bool GuiHandOver::Run(std::function<void()> step)
{
    if (IsClosing())
        return false;
    auto state = m_state;
    auto ticket = std::make_shared<Ticket>();
    m_target->CallAfter([state, ticket, step]() {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (ticket->abandoned || state->closed || state->exiting)
            {
                ticket->abandoned = true;
                state->done.notify_all();
                return;
            }
            ticket->running = true;
        }
        // Marked finished however the step ends: a step that throws (memory
        // running out, say) must not leave the worker waiting for good.
        struct Finish
        {
            State& state;
            Ticket& ticket;
            ~Finish()
            {
                std::lock_guard<std::mutex> lock(state.mutex);
                ticket.finished = true;
                state.done.notify_all();
            }
        } finish{*state, *ticket};
        step();
    });
    std::unique_lock<std::mutex> lock(state->mutex);
    while (!ticket->finished)
    {
        // A step not yet begun is abandoned, so it can no longer touch what
        // the worker handed it. One that has begun is waited for until the
        // program closes: the window thread may then be below the step in a
        // modal loop of its own, and in the owner's destructor, which waits
        // for this thread.
        if (ticket->abandoned || state->closed || state->exiting)
        {
            ticket->abandoned = true;
            return false;
        }
        // The exiting flag is set without a notification, so look again now and then.
        state->done.wait_for(lock, std::chrono::milliseconds(5));
    }
    return true;
}

void GuiHandOver::Post(std::function<void()> step)
{
    if (IsClosing())
        return;
    auto state = m_state;
    m_target->CallAfter([state, step]() {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->closed || state->exiting)
                return;
        }
        step();
    });
}

void GuiHandOver::Close()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->closed = true;
    m_state->done.notify_all();
}

bool GuiHandOver::IsClosing() const
{
    if (m_state->exiting)
        return true;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->closed;
}
