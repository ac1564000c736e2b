#include "app/Gui.h"
#include "app/VorliskApp.h"
#include "app/ImageStore.h"
#include "app/NativeWindow.h"
#include "app/ShownLog.h"
#include "app/WxDesktop.h"
#include "app/WxPrompter.h"
#include "mainwin/VorliskDialog.h"
#include "records/InitialFile.h"


wxIMPLEMENT_APP_NO_MAIN(VorliskApp);

VorliskApp::VorliskApp()
    : m_prompter(new WxPrompter), m_desktop(new WxDesktop), m_images(new ImageStore)
{
}

VorliskApp::~VorliskApp() = default;

void VorliskApp::SetPrompter(std::unique_ptr<Prompter> prompter)
{
    m_prompter = std::move(prompter);
}

void VorliskApp::SetDesktop(std::unique_ptr<Desktop> desktop)
{
    m_desktop = std::move(desktop);
}

void VorliskApp::OnEventLoopEnter(wxEventLoopBase*)
{
    // GTK's grab for a modal dialog would keep every click from the detail
    // window and the complex search dialog, which stay usable beside it. A
    // dialog shown modally later still blocks the others while it is open.
    if (MainWindow && MainWindow->IsModal())
        NativeWindow::ReleaseModalGrab(MainWindow);
}

bool VorliskApp::OnInit()
{
    Exiting = false;
    // The toolkit's log shows what the settings reading and the rest report;
    // it gets each message cut as the program's own boxes are.
    wxLog::SetActiveTarget(new ShownLog(wxLog::GetActiveTarget()));
    // Lives until the process ends: the worker may still read it after the
    // main window has gone.
    Settings = new InitialFile;
    Settings->Load();
    Settings->ReadPositions();
    wxInitAllImageHandlers();
    // Decoded beside the building of the main window.
    m_images->Start(*Settings, m_desktop->GetDisplaySize());
    {
        VorliskDialog dialog(nullptr, wxID_ANY);
        SetTopWindow(&dialog);
        dialog.ShowModal();
        SetTopWindow(nullptr);
    }
    return false;
}
