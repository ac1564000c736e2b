// The viewer is started without a shell and without waiting; a program that
// exists but cannot run is reported back to the caller.
#include "app/Gui.h"
#include "app/WxDesktop.h"
#include "GuiTestUtil.h"
#include "../core/TestUtil.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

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
// Children of this process that have ended and were never waited for.
int Zombies()
{
    int count = 0;
    wxDir proc("/proc");
    wxString name;
    for (bool more = proc.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = proc.GetNext(&name))
    {
        std::ifstream stat(("/proc/" + name + "/stat").fn_str());
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (sscanf(line.c_str() + line.rfind(')') + 1, " %c %ld", &state, &parent) == 2 && parent == getpid() &&
            state == 'Z')
            ++count;
    }
    return count;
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
    // Ended viewers are nobody's to wait for: none stays behind as a zombie.
    PumpUntil([&] { return Zombies() == 0; }, 2000);
    EXPECT_EQ(Zombies(), 0);

    EXPECT_FALSE(desktop.StartProgram({dir / "plain"})) << "not executable";
    EXPECT_FALSE(desktop.StartProgram({dir / "no interpreter"}));
    EXPECT_FALSE(desktop.StartProgram({dir / "missing"}));
    EXPECT_FALSE(desktop.StartProgram({}));
}
