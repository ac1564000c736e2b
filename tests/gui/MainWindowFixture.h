#pragma once
// The main window over a database in the test's own folder, with recording
// seams and default settings; the windows go and the hub forgets them when
// the test ends.
#include "app/Gui.h"
#include "GuiTestUtil.h"
#include "../core/TestUtil.h"
#include "mainwin/VorliskDialog.h"
#include "records/InitialFile.h"
#include "recordlist/RecordManager.h"

#include <wx/combobox.h>

#include <gtest/gtest.h>

class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { CloseMainWindow(); }

    // Destroys the main window, if there is one, and clears the hub's window
    // pointers and its closing flag.
    void CloseMainWindow()
    {
        if (dialog)
            dialog->Destroy();
        dialog = nullptr;
        PumpEvents();
        VorliskApp& app = wxGetApp();
        app.MainWindow = nullptr;
        app.Search = nullptr;
        app.Detail = nullptr;
        app.Exiting = false;
    }

    // Writes db.csv and makes it the database the window loads.
    void WriteDatabase(const wxString& text)
    {
        dir.WriteText("db.csv", text);
        wxGetApp().Settings->DatabaseFilename = dir / "db.csv";
    }

    // Records i = 1..count: "2005,t<i>,著者<i % 3>".
    void WriteDatabase(int count)
    {
        wxString text = wxS("発行年,タイトル,著者\r\n");
        for (int i = 1; i <= count; ++i)
            text += wxString::Format(wxS("2005,t%d,著者%d\r\n"), i, i % 3);
        WriteDatabase(text);
    }

    VorliskDialog* Make()
    {
        dialog = new VorliskDialog(nullptr, wxID_ANY);
        return dialog;
    }

    // Builds the window and shows it, which runs its first initialisation,
    // and waits for the load's end and the list to become ready.
    RecordManager* Start()
    {
        Make()->Show();
        WaitIdle();
        EXPECT_TRUE(PumpUntil([&] { return Records()->IsReady(); }, 3000));
        return Records();
    }

    void WaitIdle()
    {
        ASSERT_TRUE(PumpUntil([&] { return !Records()->IsBusy(); }));
        PumpEvents();
    }

    RecordManager* Records() { return dialog->GetRecordManager(); }

    // Types the key text and presses the quick-search button; the search may
    // still be running on return.
    void QuickSearch(const wxString& key)
    {
        wxComboBox* box = dynamic_cast<wxComboBox*>(wxWindow::FindWindowByName("ID_SEARCHKEY", dialog));
        wxWindow* button = wxWindow::FindWindowByName("ID_SEARCHBUTTON", dialog);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(button, nullptr);
        box->SetValue(key);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    RecordingSeams seams;
    TempDir dir;
    VorliskDialog* dialog = nullptr;
};
