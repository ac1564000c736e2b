// The database reader, the splitter and the load job over broken and
// oversized database files.
#include "BadInputTestUtil.h"
#include "NullJobView.h"
#include "TestUtil.h"
#include "records/CsvInputFile.h"
#include "records/RecordJobs.h"
#include "records/RecordStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Every row counts as visible.
struct QuietView : NullJobView
{
    bool IsRowVisible(int) override { return true; }
};

// A 10 MB line whose characters also straddle the reader's 64 KiB chunks.
std::string TenMegabyteLine()
{
    const std::string unit = "\x95\x5c,"; // 表 (its second byte is a backslash) and a comma
    std::string bytes;
    bytes.reserve(10 * 1024 * 1024 + unit.size());
    // Since 10,485,760 is not a multiple of 3, the loop stops at 10,485,762 bytes, which the extra
    // unit.size() in the reserve covers. 65,536 leaves 1 over when divided by 3, so the first 64
    // KiB boundary falls just after a unit's first byte. No line end is written, so the whole file
    // is one line.
    while (bytes.size() < 10 * 1024 * 1024)
        bytes += unit;
    return bytes;
}

std::string TwoHundredThousandLines()
{
    std::string bytes = "No,\x83\x5e\x83\x43\x83\x67\x83\x8b\r\n"; // No,タイトル
    // A header line, then records 1 to 199,999, each ended by CR LF. The 199 whose number is a
    // multiple of 1,000 carry the lone byte 0x80, one replacement character once decoded, in place
    // of t.
    for (int i = 1; i < 200000; ++i)
        bytes += std::to_string(i) + (i % 1000 == 0 ? ",\x80\r\n" : ",t\r\n");
    return bytes;
}

// The committed files and the generated big ones, by name.
std::vector<std::pair<std::string, std::string>> AllBadDatabases()
{
    // Each entry pairs a label for failure messages with the raw bytes: the fixture directory's
    // files first, then the two generated ones.
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : BadFixtureNames())
        files.emplace_back(name, ReadBadFixture(name));
    files.emplace_back("10 MB line", TenMegabyteLine());
    files.emplace_back("200,000 lines", TwoHundredThousandLines());
    return files;
}

std::vector<wxString> Split(const wxString& text, int max)
{
    std::vector<wxString> out(static_cast<size_t>(max));
    const int n = CsvInputFile::SplitFields(text, out.data(), max, false, false);
    // SplitFields returns the number of fields found, or -1 for empty text; the resize keeps only
    // those, clamping -1 to an empty vector.
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return out;
}

TEST(BadInputDatabase, ReaderKeepsEveryDecodedLine)
{
    TempDir dir;
    for (const auto& f : AllBadDatabases())
    {
        // Every file is written to the same name, replacing the last, so each pass opens only the
        // current bytes.
        dir.WriteBytes("db.csv", f.second);
        CsvInputFile in;
        ASSERT_TRUE(in.Open(dir / "db.csv")) << f.first;
        std::vector<wxString> lines;
        wxString line;
        while (in.ReadLine(line))
            lines.push_back(line);
        EXPECT_FALSE(in.IsOk()) << f.first;
        EXPECT_TRUE(lines == DecodedLines(f.second)) << f.first;
    }
}

// The load job stores every line it takes as decoded and its fields as the
// splitter gives them, up to the store's limits.
TEST(BadInputDatabase, LoadJobKeepsEveryDecodedLineAndField)
{
    TempDir dir;
    for (const auto& f : AllBadDatabases())
    {
        dir.WriteBytes("db.csv", f.second);
        std::unique_ptr<RecordStore> store(new RecordStore);
        QuietView view;
        RecordJobs(*store, view).Load(dir / "db.csv", {});
        const std::vector<wxString> lines = DecodedLines(f.second);
        if (lines.empty())
        {
            EXPECT_EQ(store->GetRecordCount(), 0) << f.first;
            continue;
        }
        // The first decoded line sets the field count and is not a record, so records are one
        // fewer than lines, capped at MaxRecords.
        const int records = std::min<int>(static_cast<int>(lines.size()) - 1, RecordStore::MaxRecords);
        ASSERT_EQ(store->GetRecordCount(), records) << f.first;
        const int fields = std::min<int>(static_cast<int>(Split(lines[0], RecordStore::MaxFields).size()),
                                         RecordStore::MaxFields);
        ASSERT_EQ(store->GetFieldCount(), fields) << f.first;
        // Index 0 is that first line, stored like the records, so the loop runs to records
        // inclusive. The expected fields are padded with empty strings, so a short line's missing
        // fields compare as empty.
        for (int rec = 0; rec <= records; ++rec)
        {
            ASSERT_EQ(store->GetLine(rec), lines[rec]) << f.first << " record " << rec;
            std::vector<wxString> expected = Split(lines[rec], fields);
            expected.resize(static_cast<size_t>(fields));
            for (int i = 0; i < fields; ++i)
                ASSERT_EQ(store->GetField(rec, i), expected[i]) << f.first << " record " << rec << " field " << i;
        }
    }
}

TEST(BadInputDatabase, BadBytesCostOneCharacterAndNeverASeparator)
{
    struct Case
    {
        const char* file;
        size_t line;
        std::vector<std::wstring> fields;
    };
    // line is a zero-based index into the file's decoded lines. Strings holding NUL are built with
    // explicit lengths so the NUL is not taken as their end.
    const Case cases[] = {
        {"db-bad-bytes.csv", 0, {L"\ufffdNo", L"\u30bf\u30a4\u30c8\u30eb\ufffd", L"\u8457\u8005"}},
        {"db-bad-bytes.csv", 1, {L"\ufffd1", L"\u7279\u96c6\ufffd", L"x"}},
        {"db-bad-bytes.csv", 2, {L"2", L"a\ufffd@,b", L"\ufffd", L"\u8868"}},
        {"db-bad-bytes.csv", 3, {L"3", L"\u8a18\u4e8b\ufffd\ufffd", L"end\ufffd"}},
        {"db-bad-bytes.csv", 4, {L"4", L"\ufffd"}},
        {"db-bad-bytes.csv", 5, {L"5", L"\ufffd"}},
        {"db-bad-bytes.csv", 6, {L"6", L"last\ufffd"}},
        {"db-nul.csv", 1, {L"1", std::wstring(L"a\0b", 3)}},
        {"db-nul.csv", 2, {std::wstring(3, L'\0')}},
        {"db-nul.csv", 3, {L"2", std::wstring(1, L'\0'), std::wstring(L"c\0", 2)}},
        {"db-cr-only.csv", 3, {L"3", L"\u79cb,\u51ac"}},
    };
    for (const Case& c : cases)
    {
        const std::vector<wxString> lines = DecodedLines(ReadBadFixture(c.file));
        ASSERT_LT(c.line, lines.size()) << c.file;
        EXPECT_EQ(Split(lines[c.line], 50), std::vector<wxString>(c.fields.begin(), c.fields.end()))
            << c.file << " line " << c.line;
    }
    // These counts show the cases above reach each file's last line.
    EXPECT_EQ(DecodedLines(ReadBadFixture("db-bad-bytes.csv")).size(), 7u);
    EXPECT_EQ(DecodedLines(ReadBadFixture("db-cr-only.csv")).size(), 4u);
}

TEST(BadInputDatabase, HundredFieldsAreCutAtTheLimit)
{
    const std::vector<wxString> lines = DecodedLines(ReadBadFixture("db-100-fields.csv"));
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<wxString> forty = Split(lines[1], RecordStore::MaxFields);
    ASSERT_EQ(forty.size(), 40u);
    EXPECT_EQ(forty[39], "r0v39");
    const std::vector<wxString> all = Split(lines[1], 100);
    ASSERT_EQ(all.size(), 100u);
    EXPECT_EQ(all[99], "r0v99");
}
} // namespace
