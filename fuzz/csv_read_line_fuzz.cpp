// CsvInputFile::ReadLine over a file of arbitrary bytes (from byte 2 on).
// Byte 0 equal to kLongFirstLine: the bytes follow a long first line, so
// that they cross the reader's 64 KiB chunk boundary (byte 1 picks the
// offset); such files are slow, so they are the rarer case.
#include "FuzzSupport.h"
#include "../tests/core/DecodedLines.h"
#include "records/CsvInputFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
const uint8_t kLongFirstLine = 0xC5;
std::string g_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    g_path = fuzz::TempFolder("read-line") + "/database.csv";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    std::string bytes;
    if (data[0] == kLongFirstLine)
        bytes.assign(64 * 1024 - data[1], 'a');
    bytes.append(reinterpret_cast<const char*>(data + 2), size - 2);
    fuzz::WriteFile(g_path, bytes.data(), bytes.size());

    CsvInputFile reader;
    FUZZ_CHECK(reader.Open(g_path));
    std::vector<wxString> lines;
    wxString line;
    while (reader.ReadLine(line))
    {
        FUZZ_CHECK(!line.empty());
        lines.push_back(std::move(line));
        FUZZ_CHECK(lines.size() <= bytes.size());
    }
    FUZZ_CHECK(!reader.IsOk());
    // Every line that has characters comes out, decoded, nothing lost.
    FUZZ_CHECK(lines == DecodedLines(bytes));
    line = "kept";
    FUZZ_CHECK(!reader.ReadLine(line) && line == "kept");
    return 0;
}
