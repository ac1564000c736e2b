#include "app/Gui.h"
#include "app/DesktopLocale.h"
#include "app/ImageDecoder.h"
#include "app/VorliskApp.h"

// Defined with the application class; naming it here also keeps the linker
// from dropping that object file from the window library.
extern wxAppConsole* wxCreateApp();

int main(int argc, char** argv)
{
    // A decoding child never starts the toolkit's windows.
    ImageDecoder::RunChildIfAsked(argc, argv);
    UseDesktopLocale();
    wxApp::SetInitializerFunction(wxCreateApp);
    return wxEntry(argc, argv);
}
