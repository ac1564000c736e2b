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
    static bool IsShownModally(wxWindow* window);
    // Moves a top-level window's outer frame to pos, even when the toolkit
    // believes it stands there already: a window never shown believes it is
    // at (0,0), and a window manager places it where it likes unless asked.
    static void MoveFrame(wxWindow* window, const wxPoint& pos);
    // Releases the main window's grab whenever its modal loop starts or
    // becomes the running loop again.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;

private:
    std::unique_ptr<Prompter> m_prompter;
    std::unique_ptr<Desktop> m_desktop;
};

wxDECLARE_APP(VorliskApp);
