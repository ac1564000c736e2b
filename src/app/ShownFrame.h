#pragma once
// The first placement of a top-level window once its frame is known, and
// where its outer frame is.
//
// A window manager frames a window only when it shows it, a while after
// Show, and tells the frame's size only then; the toolkit also styles some
// controls only at the show. So a window's placement rule runs at its first
// show with the frame as far as it is known (the manager's answer, or what
// was learnt of a window framed alike), and once more as soon as the frame is
// known for certain, if it turned out otherwise; meanwhile the window counts
// as standing where its placement asked. Every window's positions and sizes
// are its outer frame's.
#include "app/NativeWindow.h"

#include <wx/gdicmn.h>
#include <wx/timer.h>

#include <functional>

class wxShowEvent;
class wxTopLevelWindow;

class ShownFrame
{
public:
    // titled: whether the window has a title bar. place: the window's first
    // placement, which reads Insets() and ends in Apply().
    ShownFrame(wxTopLevelWindow* window, bool titled, std::function<void()> place);
    ShownFrame(const ShownFrame&) = delete;
    ShownFrame& operator=(const ShownFrame&) = delete;

    // From the window's Show, before the toolkit's own.
    void Asked(bool show);
    // The first placement, once: at the window's first show (the main window
    // at its construction).
    void PlaceFirst();
    bool IsPlaced() const { return m_placed; }
    // Placed, and the frame not yet known for certain or the window not yet
    // on the screen: the placement rule may run again.
    bool IsSettling() const { return m_settling; }

    // What the frame adds around the inside, as far as it is known.
    NativeWindow::Insets Insets() const;
    // The outer size, and setting it: the inside with the frame as the
    // manager told it, or the toolkit's own idea until it has.
    wxSize OuterSize() const;
    void SetOuterSize(const wxSize& size);
    // Gives the window this outer frame: the inside is the rectangle less
    // the frame, the frame's corner goes to its corner.
    void Apply(const wxRect& outer);
    // Where the outer frame is: while the first placement settles, where it
    // asked for; when hidden, as it was last shown; never shown, where the
    // window is with the frame it will get.
    wxRect Get() const;

private:
    void OnShow(wxShowEvent& event);
    void OnTimer(wxTimerEvent& event);
    // Ends the settling once the frame is known and the window on the screen;
    // runs the placement again when the frame differs from the one it used.
    void Settle();
    void Rerun();

    wxTopLevelWindow* m_window;
    const bool m_titled;
    std::function<void()> m_place;
    bool m_asks = false; // the window tells its Show
    bool m_wantShown = false;
    bool m_placed = false;
    bool m_settling = false;
    bool m_framed = false; // the first real show has come
    bool m_placing = false;
    bool m_rerun = false;  // placed before the first real show: run again after it
    int m_reapplied = 0;
    int m_steady = 0;
    bool m_wasWhole = false; // stood as asked on the screen
    bool m_remembered = false;
    int m_checks = 0;
    int m_learntSeen = 0;          // what had been learnt of frames when it last placed
    wxRect m_asked;                // the outer frame the placement asked for
    NativeWindow::Insets m_used;   // the frame it was computed with
    wxRect m_hidden;               // the frame when last hidden
    wxTimer m_timer;
};
