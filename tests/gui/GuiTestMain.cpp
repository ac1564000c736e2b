// Starts the toolkit once, with the program's own application object as the
// hub, and runs the window tests inside it.
#include "app/Gui.h"
#include "app/DesktopLocale.h"
#include "app/ImageDecoder.h"
#include "app/VorliskApp.h"

#include <wx/log.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Before the toolkit starts any thread, as the program does.
    ImageDecoder::StartDecodingProcess();
    UseDesktopLocale();
    ::testing::InitGoogleTest(&argc, argv);
    if (!wxEntryStart(argc, argv))
        return 2;
    // The toolkit's log shows its messages in a modal box at the next idle
    // time, which would wait for a click inside a later test's modal run.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
