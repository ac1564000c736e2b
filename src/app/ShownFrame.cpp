#include "app/Gui.h"
#include "app/ShownFrame.h"

#include <algorithm>

namespace
{
// What was learnt of the frame of a window with and without a title bar: a
// window framed alike gets the same one before its manager has told it.
struct Learnt
{
    bool known = false;
    NativeWindow::Insets insets;
};

Learnt& LearntFrame(bool titled)
{
    static Learnt learnt[2];
    return learnt[titled ? 1 : 0];
}

// Counts what was learnt: a placement that read another window's frame
// before the frame was learnt is run again.
int& LearntChanges()
{
    static int changes = 0;
    return changes;
}

// Checks while a first placement settles: a manager that never tells its
// frame is given up on after a few seconds.
const int SettleInterval = 20;
const int SettleChecks = 150;
// Times the inside is asked for again when the toolkit changed it, and the
// checks it must then stay as asked for.
const int MaxReapplies = 20;
const int SteadyChecks = 3;
} // namespace

ShownFrame::ShownFrame(wxTopLevelWindow* window, bool titled, std::function<void()> place)
    : m_window(window), m_titled(titled), m_place(std::move(place))
{
    m_window->Bind(wxEVT_SHOW, &ShownFrame::OnShow, this);
    m_timer.Bind(wxEVT_TIMER, &ShownFrame::OnTimer, this);
}

void ShownFrame::Asked(bool show)
{
    m_asks = true;
    m_wantShown = show;
    if (show || !m_window->IsShown())
        return;
    m_hidden = Get();
    m_remembered = true;
    // Hidden before it settled: it stays where it was asked to be.
    m_settling = false;
    m_timer.Stop();
}

void ShownFrame::PlaceFirst()
{
    if (m_placed)
        return;
    m_placed = true;
    m_settling = true;
    m_placing = true;
    m_learntSeen = LearntChanges();
    m_place();
    m_placing = false;
    // Shown before it was placed, as a dialog that its show initialises:
    // placed again once laid out on the screen, as after a first show.
    if (m_framed)
        m_rerun = true;
    // Without a window manager the window may be on the screen already.
    if (m_window->IsShown() && m_rerun)
    {
        m_checks = 0;
        m_timer.Start(SettleInterval);
    }
    else if (m_window->IsShown())
        Settle();
}

NativeWindow::Insets ShownFrame::Insets() const
{
    NativeWindow::Insets insets;
    Learnt& learnt = LearntFrame(m_titled);
    if (NativeWindow::FrameInsets(m_window, insets))
    {
        if (!learnt.known || learnt.insets != insets)
            ++LearntChanges();
        learnt.known = true;
        learnt.insets = insets;
        return insets;
    }
    if (learnt.known)
        return learnt.insets;
    // The toolkit's own idea, which knows only the sum of the sides.
    const wxSize outer = m_window->GetSize(), inside = m_window->GetClientSize();
    insets.right = std::max(0, outer.x - inside.x);
    insets.bottom = std::max(0, outer.y - inside.y);
    return insets;
}

wxSize ShownFrame::OuterSize() const
{
    NativeWindow::Insets insets;
    if (!NativeWindow::FrameInsets(m_window, insets))
        return m_window->GetSize();
    const wxSize inside = m_window->GetClientSize();
    return wxSize(inside.x + insets.Width(), inside.y + insets.Height());
}

void ShownFrame::SetOuterSize(const wxSize& size)
{
    // A size the program gives while the first placement settles is the one
    // to keep.
    if (m_settling)
        m_asked.SetSize(size);
    // Until the manager tells the frame the toolkit reckons with its own
    // idea of it, and keeps the outer size when it learns better.
    NativeWindow::Insets insets;
    if (!NativeWindow::FrameInsets(m_window, insets))
        m_window->SetSize(size);
    else
        NativeWindow::AskInside(m_window,
                                wxSize(std::max(1, size.x - insets.Width()), std::max(1, size.y - insets.Height())));
}

void ShownFrame::Apply(const wxRect& outer)
{
    m_used = Insets();
    m_asked = outer;
    m_reapplied = 0;
    m_steady = 0;
    m_wasWhole = false;
    SetOuterSize(outer.GetSize());
    m_window->Move(outer.GetPosition());
    NativeWindow::MoveFrame(m_window, outer.GetPosition());
}

wxRect ShownFrame::Get() const
{
    if (m_settling)
        return m_asked;
    if (m_window->IsShown() && NativeWindow::IsOnScreen(m_window))
        return NativeWindow::FrameRect(m_window);
    if (!m_window->IsShown() && m_remembered)
        return m_hidden;
    if (m_placed)
        return m_asked;
    const NativeWindow::Insets insets = Insets();
    const wxSize inside = m_window->GetClientSize();
    return wxRect(m_window->GetPosition(), wxSize(inside.x + insets.Width(), inside.y + insets.Height()));
}

void ShownFrame::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    // Hidden again before the manager showed it: the toolkit shows it all
    // the same, so it is hidden once more.
    if (m_asks && !m_wantShown)
        m_window->CallAfter([this] {
            if (!m_wantShown && m_window->IsShown())
                m_window->wxTopLevelWindow::Show(false);
        });
    if (!m_framed)
    {
        m_framed = true;
        // A manager places a window where it likes unless asked again once
        // it frames it.
        if (m_placed)
        {
            NativeWindow::MoveFrame(m_window, m_asked.GetPosition());
            m_rerun = true;
        }
    }
    // Once the toolkit has laid the shown window out.
    if (m_settling)
    {
        m_checks = 0;
        m_timer.Start(SettleInterval);
    }
}

void ShownFrame::OnTimer(wxTimerEvent&)
{
    Settle();
}

void ShownFrame::Rerun()
{
    m_placing = true;
    m_learntSeen = LearntChanges();
    m_place();
    m_placing = false;
}

void ShownFrame::Settle()
{
    if (!m_settling || m_placing)
        return;
    NativeWindow::Insets insets;
    const bool known = NativeWindow::FrameInsets(m_window, insets);
    const wxSize inside(m_asked.width - insets.Width(), m_asked.height - insets.Height());
    const bool onScreen = NativeWindow::IsOnScreen(m_window);
    const bool whole = known && m_window->GetClientSize() == inside;
    if (whole && onScreen)
        m_wasWhole = true;
    if (known && (insets != m_used || m_learntSeen != LearntChanges()))
    {
        // Computed with another frame than the one it got, or with another
        // window's frame before it was known: placed again.
        Rerun();
        m_steady = 0;
    }
    else if (known && !whole && m_wasWhole && onScreen && wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY))
    {
        // Changed once it stood as asked on the screen, by its user's drag:
        // the user's size is kept. The program's own sizes come through
        // SetOuterSize and are the ones asked for.
        m_settling = false;
        m_timer.Stop();
        return;
    }
    else if (known && !whole)
    {
        // The toolkit keeps the outer size it believed in when it learns the
        // frame itself, shows a window at its least size at first, and on a
        // busy machine may answer a late configure with a size it asked for
        // before: the inside asked for is asked again.
        if (m_reapplied < MaxReapplies)
        {
            ++m_reapplied;
            NativeWindow::AskInside(m_window, inside);
        }
        m_steady = 0;
    }
    else if (whole && onScreen && m_rerun)
    {
        // Laid out on the screen, the controls measure in the style the
        // toolkit gave them at the show.
        m_rerun = false;
        Rerun();
        m_steady = 0;
    }
    else if (whole && onScreen && ++m_steady >= SteadyChecks)
    {
        if (NativeWindow::FrameRect(m_window).GetPosition() != m_asked.GetPosition())
            NativeWindow::MoveFrame(m_window, m_asked.GetPosition());
        m_settling = false;
        m_timer.Stop();
        return;
    }
    if (++m_checks > SettleChecks)
    {
        m_settling = false;
        m_timer.Stop();
        return;
    }
    if (!m_timer.IsRunning())
        m_timer.Start(SettleInterval);
}
