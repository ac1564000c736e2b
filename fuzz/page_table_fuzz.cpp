// The page-offset file reader over a file made of the input bytes.
#include "FuzzSupport.h"
#include "../tests/core/DecodedLines.h"
#include "records/InitialFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    g_path = fuzz::TempFolder("page-table") + "/pages.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile(g_path, data, size);

    // The table is large; keep it off the stack.
    std::unique_ptr<InitialFile> settings(new InitialFile);
    settings->ReadStartModFile(g_path);
    const int count = settings->PageTableCount;
    FUZZ_CHECK(count >= 0 && count <= InitialFile::MaxPageTable);

    // The entries are the decoded file's non-empty lines, in order, with
    // nothing lost inside them.
    const std::vector<wxString> lines = DecodedLines(std::string(reinterpret_cast<const char*>(data), size));
    const size_t expected = std::min<size_t>(lines.size(), InitialFile::MaxPageTable);
    FUZZ_CHECK(static_cast<size_t>(count) == expected);
    for (size_t i = 0; i < expected; ++i)
        FUZZ_CHECK(settings->PageTable[i] == lines[i]);

    for (int i = 0; i < count; ++i)
    {
        FUZZ_CHECK(settings->PageTableKey(i) == settings->PageTable[i].Left(9));
        const int page = settings->PageTablePage(i);
        FUZZ_CHECK(page >= -999 && page <= 9999);
    }
    FUZZ_CHECK(settings->PageTableKey(count).empty() && settings->PageTablePage(count) == 0);
    return 0;
}
