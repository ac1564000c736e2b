#pragma once
// What the program asks of the native toolkit beyond wxWidgets: the modal
// grab, where a window manager put a frame and how wide it is, a frame
// without a title bar, scroll bars that are always drawn, and the cells of a
// combo box's list. The only code
// that calls GTK itself; everything else goes through wxWidgets.
#include <wx/gdicmn.h>

class wxComboBox;
class wxDialog;
class wxString;
class wxWindow;

class NativeWindow
{
public:
    // What a frame adds around a top-level window's inside.
    struct Insets
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        int Width() const { return left + right; }
        int Height() const { return top + bottom; }
        bool operator==(const Insets& o) const
        {
            return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
        }
        bool operator!=(const Insets& o) const { return !(*this == o); }
    };

    // GTK's grab for a modal dialog keeps every click from the program's
    // other windows; this lets them take input again.
    static void ReleaseModalGrab(wxWindow* dialog);
    // True while the toolkit runs the window modally (from its real show on).
    static bool IsShownModally(wxDialog* dialog);

    // Moves a top-level window's outer frame, a window manager's included, to
    // pos, even where the toolkit believes it stands already (a window never
    // shown believes it is at (0,0)).
    static void MoveFrame(wxWindow* window, const wxPoint& pos);
    // True once the window is really on the screen: under a window manager
    // that comes a while after Show.
    static bool IsOnScreen(wxWindow* window);
    // The frame around the window as the window manager tells it, known for a
    // window not yet on the screen once the manager has answered; without a
    // manager there is none. False while it is not known.
    static bool FrameInsets(wxWindow* window, Insets& insets);
    // A window on the screen: its outer frame, a window manager's included.
    // Otherwise the toolkit's own idea of it.
    static wxRect FrameRect(wxWindow* window);
    // Asks the window manager for a frame of a border alone: no title bar and
    // none of its buttons, so that nothing minimises the window, yet
    // resizable from the frame's edges. Call before the window is first shown.
    static void AskBorderOnly(wxWindow* window);

    // Draws the window's scroll bars beside its content: GTK's overlay bars
    // show only under the pointer, and nothing else tells that it scrolls.
    static void DrawScrollBars(wxWindow* window);
    // True while the window's scroll bar of this direction (wxHORIZONTAL or
    // wxVERTICAL) is drawn on the screen beside its content.
    static bool ShowsScrollBar(wxWindow* window, int orient);
    // The breadth a drawn scroll bar of this direction takes from the
    // window's content.
    static int ScrollBarBreadth(wxWindow* window, int orient);

    // The least size the toolkit lays a control's own parts out in (a grid's
    // scroll bars); below it GTK complains at every allocation.
    static wxSize LeastSize(wxWindow* control);
    // The control's best size from its content alone: wxWidgets makes the
    // size a control was given its size request, and a best size measured
    // with it would only ever grow.
    static wxSize FreeBestSize(wxWindow* control);

    // Keeps the cells of a combo box's list at the box's own width, long
    // entries cut with an ellipsis.
    static void FitComboCells(wxComboBox* box);
    // The width the list's cells ask for to show text; -1 where the toolkit
    // has no such cells.
    static int ComboCellWidth(wxComboBox* box, const wxString& text);

    // Gives the control the keyboard focus. Where another window of the
    // program holds the desktop's focus, the control's window takes it, as a
    // focus moved between a program's windows does elsewhere; the toolkit
    // alone moves it only inside a window. Never taken from other programs.
    static void GiveFocus(wxWindow* control);

    // Hides the scroll bars of a scrolled control (a multi-line text box)
    // that the size it is about to get leaves less than their least length;
    // it still scrolls, by its keys and its caret. Shown again where it has
    // room.
    static void FitScrollBars(wxWindow* control, const wxSize& size);

    // Gives a top-level window this inside size, asking the toolkit for it
    // even where it believes the window has it already: the toolkit otherwise answers
    // a later change of its controls' sizes by asking again for the size it
    // last asked for itself.
    static void AskInside(wxWindow* window, const wxSize& inside);
};
