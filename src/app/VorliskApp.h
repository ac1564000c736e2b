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
class ImageStore;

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

    // The images the settings name, decoded once.
    ImageStore& GetImages() { return *m_images; }

    // Releases the main window's grab whenever its modal loop starts or
    // becomes the running loop again.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;

private:
    std::unique_ptr<Prompter> m_prompter;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<ImageStore> m_images;
};

wxDECLARE_APP(VorliskApp);
