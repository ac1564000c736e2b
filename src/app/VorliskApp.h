#pragma once
#include <wx/app.h>
#include <atomic>
#include <memory>

class VorliskDialog;
class DetailDlg;
class SearchDlg;
class InitialFile;
class Prompter;
class Desktop;
class wxWindow;
class wxPoint;
class wxRect;
class wxDialog;

// The application object and the hub through which every window and the
// worker reach one another.
class VorliskApp : public wxApp
{
public:
    VorliskApp();
    virtual ~VorliskApp();
    bool OnInit() override;

    std::atomic<bool> Exiting{false};
    VorliskDialog* MainWindow = nullptr;
    DetailDlg* Detail = nullptr;
    SearchDlg* Search = nullptr;
    InitialFile* Settings = nullptr;

    // The platform seams; tests put their own in place.
    Prompter* GetPrompter() const { return m_prompter.get(); }
    Desktop* GetDesktop() const { return m_desktop.get(); }
    void SetPrompter(std::unique_ptr<Prompter> prompter);
    void SetDesktop(std::unique_ptr<Desktop> desktop);

    // The program runs inside the main window's modal loop. GTK's grab for a
    // modal dialog would keep every click from the detail window and the
    // complex search dialog, which on Windows stay usable beside it; called
    // once the loop runs, this lets the program's own windows take input again.
    // A dialog shown modally later still blocks the others while it is open.
    static void ReleaseModalGrab(wxWindow* dialog);
    // True while the toolkit runs the window modally (from its real show on).
    static bool IsShownModally(wxDialog* dialog);
    // Asks once more for a top-level window's outer frame at pos, where the
    // toolkit believes it stands already (after Move or SetSize): a window
    // never shown believes it is at (0,0), and a window manager places a
    // window where it likes unless asked once the frame is known.
    static void MoveFrame(wxWindow* window, const wxPoint& pos);
    // A shown top-level window's outer frame on the screen, a window
    // manager's frame included; the toolkit's own idea of it otherwise. The
    // position is the one asked for last, which the manager may not have
    // carried out yet.
    static wxRect FrameRect(wxWindow* window);
    // True once the window is really on the screen: under a window manager
    // that comes a while after Show.
    static bool IsMapped(wxWindow* window);
    // Releases the main window's grab whenever its modal loop starts or
    // becomes the running loop again.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;

private:
    std::unique_ptr<Prompter> m_prompter;
    std::unique_ptr<Desktop> m_desktop;
};

// What a modeless window asked of its showing and where its outer frame
// was: under a window manager a window is shown, and framed, a while after
// Show, and a hidden window has no frame of the manager's to measure.
class ShownFrame
{
public:
    // Called by the window's Show before the toolkit's own.
    void Asked(wxDialog* window, bool show);
    // Called by the window's show event. A window hidden again before the
    // manager showed it is hidden once more (the toolkit shows it all the
    // same); true at the first real show.
    bool Shown(wxDialog* window, bool shown);
    // Where the window's frame is, or was when it was last shown.
    wxRect Get(wxWindow* window) const;

private:
    bool m_wantShown = false;
    bool m_framed = false;
    bool m_remembered = false;
    wxRect m_frame;
};

wxDECLARE_APP(VorliskApp);
