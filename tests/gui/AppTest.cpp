#include "app/Gui.h"
#include "app/VorliskApp.h"
#include "app/NativeWindow.h"
#include "GuiTestUtil.h"

#include <wx/uiaction.h>

#include <gtest/gtest.h>

TEST(App, HubIsTheProgramsOwnApplication)
{
    VorliskApp& app = wxGetApp();
    EXPECT_EQ(&app, wxTheApp);
    EXPECT_FALSE(app.Exiting);
    EXPECT_NE(app.GetPrompter(), nullptr);
    EXPECT_NE(app.GetDesktop(), nullptr);
}

// The program runs inside the main window's modal loop; its modeless windows
// beside it must still take clicks.
TEST(App, ModelessWindowsTakeClicksBesideTheModalMainWindow)
{
    for (bool release : {false, true})
    {
        SCOPED_TRACE(release ? "grab released" : "grab kept");
        wxDialog main(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(300, 200));
        wxDialog* side = new wxDialog(&main, wxID_ANY, "side", wxPoint(600, 100), wxSize(200, 100));
        // On a panel: a dialog's sole child is stretched to its inside, which
        // is a pixel or two while the window manager frames it.
        wxPanel* panel = new wxPanel(side);
        wxButton* button = new wxButton(panel, wxID_ANY, "b", wxPoint(10, 10), wxSize(100, 40));
        bool clicked = false;
        button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { clicked = true; });
        main.CallAfter([&] {
            if (release)
                NativeWindow::ReleaseModalGrab(&main);
            side->Show();
            PumpUntil([&] { return button->IsShownOnScreen(); }, 2000);
            PumpUntil([] { return false; }, 200);
            wxUIActionSimulator sim;
            sim.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(20, 20));
            PumpUntil([] { return false; }, 100);
            sim.MouseClick();
            PumpUntil([&] { return clicked; }, 1000);
            main.EndModal(0);
        });
        main.ShowModal();
        EXPECT_EQ(clicked, release);
    }
}
