// The page-offset file reader over a file made of the input bytes.
#include "FuzzSupport.h"
#include "records/Cp932.h"
#include "records/InitialFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    char pattern[] = "/tmp/vorlisk-page-table-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern) != nullptr);
    g_path = std::string(pattern) + "/pages.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(g_path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(fwrite(data, 1, size, f) == size);
    fclose(f);

    // The table is large; keep it off the stack.
    std::unique_ptr<InitialFile> settings(new InitialFile);
    settings->ReadStartModFile(g_path);
    const int count = settings->PageTableCount;
    FUZZ_CHECK(count >= 0 && count <= InitialFile::MaxPageTable);

    // The entries are the decoded file's non-empty lines, in order, with
    // nothing lost inside them.
    const wxString text = Cp932::Decode(reinterpret_cast<const char*>(data), size);
    wxString line;
    int expected = 0;
    for (size_t i = 0; i <= text.length() && expected < InitialFile::MaxPageTable; ++i)
    {
        const bool end = i == text.length() || text[i] == '\n' || text[i] == '\r' || text[i] == '\b';
        if (!end)
        {
            line += text[i];
            continue;
        }
        if (line.empty())
            continue;
        FUZZ_CHECK(expected < count);
        FUZZ_CHECK(settings->PageTable[expected] == line);
        ++expected;
        line.clear();
    }
    FUZZ_CHECK(expected == count);

    for (int i = 0; i < count; ++i)
    {
        FUZZ_CHECK(settings->PageTableKey(i) == settings->PageTable[i].Left(9));
        const int page = settings->PageTablePage(i);
        FUZZ_CHECK(page >= 0 && page <= 9999);
    }
    FUZZ_CHECK(settings->PageTableKey(count).empty() && settings->PageTablePage(count) == 0);
    return 0;
}
