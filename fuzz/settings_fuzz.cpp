// The settings reader over a settings file made of the input bytes, and the
// position-file reader over the same bytes, in a folder of their own.
#include "FuzzSupport.h"
#include "records/InitialFile.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
std::string g_root;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    g_root = fuzz::TempFolder("settings");
    FUZZ_CHECK(wxFileName::Mkdir(g_root + "/work") && wxFileName::Mkdir(g_root + "/home"));
    FUZZ_CHECK(chdir((g_root + "/work").c_str()) == 0);
    setenv("HOME", (g_root + "/home").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile(g_root + "/work/Vorlisk.ini", data, size);
    InitialFile settings;
    settings.Load();
    FUZZ_CHECK(settings.FieldLabelFontSize >= 8 && settings.FieldLabelFontSize <= 28);
    FUZZ_CHECK(settings.PageTableCount >= 0 && settings.PageTableCount <= InitialFile::MaxPageTable);
    FUZZ_CHECK(settings.IniRoot.EndsWith("/"));
    FUZZ_CHECK(settings.PdfFileRootDir.EndsWith("/"));

    const std::string pos = g_root + "/work/fuzz.pos";
    fuzz::WriteFile(pos, data, size);
    InitialFile positions;
    positions.PosFile = pos;
    positions.ReadPositions();
    return 0;
}
