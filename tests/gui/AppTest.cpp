#include "app/Gui.h"
#include "app/VorliskApp.h"

#include <gtest/gtest.h>

TEST(App, HubIsTheProgramsOwnApplication)
{
    VorliskApp& app = wxGetApp();
    EXPECT_EQ(&app, wxTheApp);
    EXPECT_FALSE(app.Exiting);
    EXPECT_NE(app.GetPrompter(), nullptr);
    EXPECT_NE(app.GetDesktop(), nullptr);
}
