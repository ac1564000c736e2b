#include "app/Gui.h"
#include "app/DesktopLocale.h"
#include "app/ImageDecoder.h"
#include "app/VorliskApp.h"

// Defined with the application class; naming it here also keeps the linker
// from dropping that object file from the window library.
extern wxAppConsole* wxCreateApp();

int main(int argc, char** argv)
{
    // Before the toolkit starts any thread.
    ImageDecoder::StartDecodingProcess();
    UseDesktopLocale();
    wxApp::SetInitializerFunction(wxCreateApp);
    return wxEntry(argc, argv);
}
