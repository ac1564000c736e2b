#include "app/Gui.h"
#include "mainwin/VorliskDialog.h"
#include "GuiTestUtil.h"
#include "../core/TestUtil.h"
#include "records/InitialFile.h"

#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/statbmp.h>

#include <gtest/gtest.h>

namespace
{
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VorliskApp& app = wxGetApp();
        if (!app.Settings)
            app.Settings = new InitialFile;
        *app.Settings = InitialFile();
        app.Settings->LogoFilename = dir / "logo.png";
        app.Settings->IconFilename = dir / "icon.png";
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
    }

    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        PumpEvents();
        wxGetApp().MainWindow = nullptr;
    }

    VorliskDialog* Make()
    {
        dialog = new VorliskDialog(nullptr, wxID_ANY);
        return dialog;
    }

    template <class T>
    T* Find(const char* name)
    {
        T* window = dynamic_cast<T*>(wxWindow::FindWindowByName(name, dialog));
        EXPECT_NE(window, nullptr) << name;
        return window;
    }

    void WriteImage(const wxString& name, int w, int h)
    {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), 0, 0, 255);
        ASSERT_TRUE(image.SaveFile(name, wxBITMAP_TYPE_PNG));
    }

    RecordingSeams seams;
    TempDir dir;
    VorliskDialog* dialog = nullptr;
};
} // namespace

TEST_F(MainWindowTest, ConstructionTakesCaptionSwitchesAndPlacementFromTheSettings)
{
    InitialFile& settings = *wxGetApp().Settings;
    settings.MainTitle = wxS("記事索引");
    settings.DatabaseFilename = wxEmptyString;
    settings.DetailAutoShow = false;
    settings.PageAutoShow = true;
    seams.desktop->displaySize = wxSize(1280, 1024);
    Make();

    EXPECT_EQ(wxGetApp().MainWindow, dialog);
    EXPECT_EQ(dialog->GetTitle(), wxS("記事索引 []"));
    EXPECT_EQ(dialog->GetName(), "wxID_ANY");
    EXPECT_FALSE(dialog->IsDetailAutoShow());
    EXPECT_TRUE(dialog->IsPageAutoShow());
    EXPECT_FALSE(Find<wxCheckBox>("ID_DETAILENABLE")->GetValue());
    EXPECT_TRUE(Find<wxCheckBox>("ID_OPENENABLE")->GetValue());

    const wxRect r = dialog->GetRect();
    EXPECT_EQ(r.GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(r.height, 800);
    EXPECT_GE(r.width, 800);
    EXPECT_LE(r.width, 1280);
    EXPECT_EQ(dialog->GetMinSize(), wxSize(400, 240));

    EXPECT_EQ(Find<wxTextCtrl>("ID_TEXTCTRL1")->GetValue(), "");
    EXPECT_EQ(Find<wxTextCtrl>("ID_NUMSERCHED")->GetValue(), "");
    EXPECT_EQ(Find<wxGauge>("ID_GAUGE1")->GetRange(), 40);
    EXPECT_EQ(Find<wxGauge>("ID_GAUGE1")->GetValue(), 0);
    EXPECT_EQ(Find<wxComboBox>("ID_SEARCHKEY")->GetCount(), 0u);
    EXPECT_FALSE(Find<wxStaticBitmap>("ID_LOGO")->GetBitmap().IsOk());
}

TEST_F(MainWindowTest, StoredPositionIsClampedOntoTheDisplay)
{
    InitialFile& settings = *wxGetApp().Settings;
    settings.DatabaseFilename = "db.csv";
    settings.MainWindow_Left = 1500;
    settings.MainWindow_Top = -50;
    settings.MainWindow_Width = 800;
    settings.MainWindow_Height = 2000;
    seams.desktop->displaySize = wxSize(1920, 1080);
    Make();
    EXPECT_EQ(dialog->GetRect(), wxRect(1120, 0, 800, 1080));
    EXPECT_TRUE(dialog->GetTitle().EndsWith(" [db.csv]"));
}

TEST_F(MainWindowTest, CountsAndGaugeShowWhatTheWorkerSends)
{
    Make();
    dialog->ShowRecordCount(32760);
    dialog->ShowHitCount(-3);
    dialog->SetGaugeRange(500);
    dialog->SetGaugeValue(200);
    EXPECT_EQ(Find<wxTextCtrl>("ID_TEXTCTRL1")->GetValue(), "32760");
    EXPECT_EQ(Find<wxTextCtrl>("ID_NUMSERCHED")->GetValue(), "-3");
    EXPECT_EQ(Find<wxGauge>("ID_GAUGE1")->GetRange(), 500);
    EXPECT_EQ(Find<wxGauge>("ID_GAUGE1")->GetValue(), 200);
}

TEST_F(MainWindowTest, CheckBoxesStoreTheirSwitchesWhenClicked)
{
    InitialFile& settings = *wxGetApp().Settings;
    Make();
    struct
    {
        const char* name;
        bool InitialFile::*field;
    } boxes[] = {{"ID_DETAILENABLE", &InitialFile::DetailAutoShow}, {"ID_OPENENABLE", &InitialFile::PageAutoShow}};
    for (const auto& b : boxes)
    {
        SCOPED_TRACE(b.name);
        wxCheckBox* box = Find<wxCheckBox>(b.name);
        for (bool value : {true, false, true})
        {
            box->SetValue(value);
            wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
            click.SetEventObject(box);
            click.SetInt(value);
            box->GetEventHandler()->ProcessEvent(click);
            EXPECT_EQ(settings.*b.field, value);
        }
    }
}

TEST_F(MainWindowTest, LogoIsSqueezedIntoTheFreeWidthOnly)
{
    WriteImage(dir / "logo.png", 300, 40);
    Make();
    wxStaticBitmap* logo = Find<wxStaticBitmap>("ID_LOGO");
    ASSERT_TRUE(logo->GetBitmap().IsOk());
    EXPECT_EQ(logo->GetBitmap().GetSize(), wxSize(300, 40));

    const int panelWidth = Find<wxPanel>("ID_SEARCHPANEL")->GetSize().GetWidth();
    struct
    {
        int freeWidth;
        bool shown;
        int width;
    } cases[] = {{21, true, 21}, {20, false, 0}, {1000, true, 300}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.freeWidth);
        dialog->SetClientSize(panelWidth + 10 + c.freeWidth, 400);
        wxSizeEvent size(dialog->GetSize(), dialog->GetId());
        size.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(size);
        ASSERT_EQ(dialog->GetClientSize().GetWidth(), panelWidth + 10 + c.freeWidth);
        EXPECT_EQ(logo->GetBitmap().IsOk(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ(logo->GetBitmap().GetSize(), wxSize(c.width, 40));
        }
    }
}
