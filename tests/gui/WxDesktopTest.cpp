// The viewer is started without a shell and without waiting; a program that
// exists but cannot run is reported back to the caller.
#include "app/Gui.h"
#include "app/WxDesktop.h"
#include "GuiTestUtil.h"
#include "../core/TestUtil.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
wxString Read(const wxString& path)
{
    wxString text;
    if (!wxFileName::FileExists(path))
        return text;
    wxFFile file(path, "rb");
    if (file.IsOpened())
        file.ReadAll(&text);
    return text;
}
} // namespace

TEST(WxDesktop, ReportsWhetherTheProgramStarted)
{
    TempDir dir;
    WxDesktop desktop;
    dir.WriteBytes("viewer", "#!/bin/sh\necho \"$@\" >\"$0.note\"\n");
    dir.WriteBytes("plain", "#!/bin/sh\n");
    dir.WriteBytes("no interpreter", "#!/no/such/interpreter\n");
    chmod((dir / "viewer").fn_str(), 0700);
    chmod((dir / "no interpreter").fn_str(), 0700);

    EXPECT_TRUE(desktop.StartProgram({dir / "viewer", "a b", "-x", "./-home/KM.pdf"}));
    // The program runs on its own; the test waits for its note.
    const wxString written = dir / "viewer.note";
    PumpUntil([&] { return Read(written).EndsWith("\n"); }, 10000);
    EXPECT_EQ(Read(written), "a b -x ./-home/KM.pdf\n");

    EXPECT_FALSE(desktop.StartProgram({dir / "plain"})) << "not executable";
    EXPECT_FALSE(desktop.StartProgram({dir / "no interpreter"}));
    EXPECT_FALSE(desktop.StartProgram({dir / "missing"}));
    EXPECT_FALSE(desktop.StartProgram({}));
}
