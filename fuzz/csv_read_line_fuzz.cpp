// CsvInputFile::ReadLine over a file of arbitrary bytes (from byte 2 on).
// Byte 0 equal to kLongFirstLine: the bytes follow a long first line, so
// that they cross the reader's 64 KiB chunk boundary (byte 1 picks the
// offset); such files are slow, so they are the rarer case.
#include "FuzzSupport.h"
#include "records/Cp932.h"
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

std::vector<wxString> DecodedLines(const std::string& bytes)
{
    const std::wstring text = Cp932::Decode(bytes).ToStdWstring();
    std::vector<wxString> lines;
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i == text.size() || text[i] == L'\n' || text[i] == L'\r' || text[i] == L'\b')
        {
            if (i > begin)
                lines.emplace_back(text.data() + begin, i - begin);
            begin = i + 1;
        }
    }
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    char pattern[] = "/tmp/vorlisk-read-line-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern) != nullptr);
    g_path = std::string(pattern) + "/database.csv";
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
    FILE* f = fopen(g_path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    fclose(f);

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
