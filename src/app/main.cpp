#include "app/Gui.h"
#include "app/VorliskApp.h"

#include <clocale>
#include <cstdlib>

// Defined with the application class; naming it here also keeps the linker
// from dropping that object file from the window library.
extern wxAppConsole* wxCreateApp();

int main(int argc, char** argv)
{
    // Texts travel to the toolkit and to file names as UTF-8, whatever the
    // environment's locale; the toolkit's own locale set-up must keep it.
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    wxApp::SetInitializerFunction(wxCreateApp);
    return wxEntry(argc, argv);
}
