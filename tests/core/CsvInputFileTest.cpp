/*
 * Exercises the CSV reader and its field splitter. Read tests write bytes into a TempDir, open
 * them with CsvInputFile and pull lines with ReadLine or ReadRawLine until it returns false, then
 * check the lines, IsOk and the refused-line bookkeeping. Split tests call the static SplitFields
 * with a fixed number of slots, filled beforehand so any slot it leaves unwritten shows. A reader
 * built with a number takes it as its line-length limit, and SetStop installs a callback it asks
 * while refusing lines.
 */
#include "records/CsvInputFile.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<wxString> ReadAll(CsvInputFile& in)
{
    std::vector<wxString> lines;
    wxString line;
    while (in.ReadLine(line))
        lines.push_back(line);
    return lines;
}

std::vector<wxString> Split(const wxString& text, int max, bool keyMode, bool tabOnly, int* result)
{
    // Every slot starts as "junk", so the checks catch any slot SplitFields leaves unwritten; the
    // cases expect each slot past the last field to come back cleared.
    std::vector<wxString> out(static_cast<size_t>(max), wxString("junk"));
    *result = CsvInputFile::SplitFields(text, out.data(), max, keyMode, tabOnly);
    return out;
}

TEST(CsvInputFileRead, MixedLineEndsBackspaceAndEmptyLines)
{
    TempDir dir;
    // Empty lines are dropped and CR CR LF is one break. A backspace ends a line like LF, and two
    // in a row give no empty line. A blank-only line is kept, and the last line needs no end. A
    // failing ReadLine on a reader already at its end leaves its argument untouched.
    dir.WriteBytes("db.csv", "head\r\n\r\nline1\nline2\r\r\n\nline3\ba\b\bb\n   \nlast");
    CsvInputFile in;
    ASSERT_TRUE(in.Open(dir / "db.csv"));
    EXPECT_TRUE(in.IsOk());
    const std::vector<wxString> expected = {"head", "line1", "line2", "line3", "a", "b", "   ", "last"};
    EXPECT_EQ(ReadAll(in), expected);
    EXPECT_FALSE(in.IsOk());
    wxString line = "kept";
    EXPECT_FALSE(in.ReadLine(line));
    EXPECT_EQ(line, "kept");
}

TEST(CsvInputFileRead, EndOfFileAfterLineEndEmptiesTheLine)
{
    TempDir dir;
    // The read that runs into the end, past the two empty lines, empties the line it was given,
    // unlike a read on a reader already at its end.
    dir.WriteBytes("db.csv", "only\r\n\r\n");
    CsvInputFile in;
    ASSERT_TRUE(in.Open(dir / "db.csv"));
    wxString line;
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "only");
    EXPECT_FALSE(in.ReadLine(line));
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(in.IsOk());
}

TEST(CsvInputFileRead, BadBytesCostOneCharacterEach)
{
    TempDir dir;
    // 日本 with a stray 0x80 between, then a lead byte right before the line end
    // and a lead byte at the very end of the file.
    dir.WriteBytes("db.csv", "\x93\xfa\x80\x96\x7b\n\x83\x41\x93\nx\x93");
    CsvInputFile in;
    ASSERT_TRUE(in.Open(dir / "db.csv"));
    const std::vector<wxString> expected = {wxString(L"\u65e5\ufffd\u672c"), wxString(L"\u30a2\ufffd"),
                                            wxString(L"x\ufffd")};
    EXPECT_EQ(ReadAll(in), expected);
}

TEST(CsvInputFileRead, LinesLongerThanTheReadBuffer)
{
    TempDir dir;
    const std::string longLine(200000, 'x');
    // Both lines exceed the 64 KiB read chunk and the second begins with a two-byte character, so
    // lines are joined across chunks.
    dir.WriteBytes("db.csv", longLine + "\r" + "\n" + "\x82\xa0" + longLine);
    CsvInputFile in;
    ASSERT_TRUE(in.Open(dir / "db.csv"));
    std::vector<wxString> lines = ReadAll(in);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], wxString(longLine));
    EXPECT_EQ(lines[1], wxString(L"\u3042") + wxString(longLine));
}

TEST(CsvInputFileRead, RelativeNameIsTakenInTheWorkingDirectory)
{
    TempDir dir;
    dir.WriteBytes("db.csv", "a");
    const wxString old = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.Path()));
    CsvInputFile in;
    const bool opened = in.Open("db.csv");
    // The old directory is restored before asserting, since a failing ASSERT returns early and
    // would leave it changed.
    wxSetWorkingDirectory(old);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(in.GetFileName().IsAbsolute());
    EXPECT_EQ(in.GetFileName().GetFullPath(), wxFileName(dir / "db.csv").GetFullPath());
}

TEST(CsvInputFileRead, MissingFileAndClosedReader)
{
    TempDir dir;
    {
        CsvInputFile in;
        EXPECT_FALSE(in.Open(dir / "missing.csv"));
        EXPECT_FALSE(in.IsOk());
        wxString line = "kept";
        EXPECT_FALSE(in.ReadLine(line));
        EXPECT_EQ(line, "kept");
    }
    CsvInputFile never;
    EXPECT_FALSE(never.IsOk());
    // Close on a reader never opened, like the second Close below, must do no harm.
    never.Close();

    dir.WriteBytes("db.csv", "a\nb\n");
    CsvInputFile in;
    ASSERT_TRUE(in.Open(dir / "db.csv"));
    wxString line;
    ASSERT_TRUE(in.ReadLine(line));
    in.Close();
    EXPECT_FALSE(in.IsOk());
    EXPECT_FALSE(in.ReadLine(line));
    EXPECT_EQ(line, "a");
    in.Close();
}

struct SplitCase
{
    const wchar_t* text;
    bool keyMode;
    bool tabOnly;
    std::vector<const wchar_t*> fields;
    int result;
};

class CsvSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(CsvSplit, CutsAsDocumented)
{
    const SplitCase& c = GetParam();
    const int max = 10;
    int result = 0;
    std::vector<wxString> out = Split(c.text, max, c.keyMode, c.tabOnly, &result);
    EXPECT_EQ(result, c.result);
    // Ten slots is more than any case needs, so every slot past the expected fields must come back
    // empty.
    for (int i = 0; i < max; ++i)
    {
        wxString expected = i < static_cast<int>(c.fields.size()) ? wxString(c.fields[i]) : wxString();
        EXPECT_EQ(out[i], expected) << "field " << i;
    }
}

// Blanks around a field go, CR, VT and FF among them but not U+3000. A quote opens a quoted field
// only as the field's first character, so a leading space leaves it literal. With tabOnly, only
// tabs separate. The doubled-quote cases record the splitter's cuts exactly as it makes them.
INSTANTIATE_TEST_SUITE_P(
    FieldMode, CsvSplit,
    ::testing::Values(SplitCase{L"a,b,c", false, false, {L"a", L"b", L"c"}, 3},
                      SplitCase{L"a,,c", false, false, {L"a", L"", L"c"}, 3},
                      SplitCase{L"a,b,", false, false, {L"a", L"b", L""}, 3},
                      SplitCase{L" a , b ", false, false, {L"a", L"b"}, 2},
                      SplitCase{L"\"a,b\",c", false, false, {L"a,b", L"c"}, 2},
                      SplitCase{L"\" a \"", false, false, {L"a"}, 1},
                      SplitCase{L"\"abc\"\"def\"", false, false, {L"abc\"def\""}, 1},
                      SplitCase{L"\"a\"\"b,c\"", false, false, {L"a\"b", L"c\""}, 2},
                      SplitCase{L"\"\",x", false, false, {L",x"}, 1},
                      SplitCase{L"ab\"c", false, false, {L"ab\"c"}, 1},
                      SplitCase{L" \"a,b\"", false, false, {L"\"a", L"b\""}, 2},
                      SplitCase{L"\"a\tb,c", false, false, {L"a", L"b,c"}, 2},
                      SplitCase{L"a,\"b\"\tc", false, true, {L"a,\"b\"", L"c"}, 2},
                      SplitCase{L"   ", false, false, {L""}, 1},
                      SplitCase{L"\u3000a\u3000, \x0b\x0c" L"b\r", false, false, {L"\u3000a\u3000", L"b"}, 2},
                      SplitCase{L"\u65e5\u672c,\uff71", false, false, {L"\u65e5\u672c", L"\uff71"}, 2}));

// In key mode blanks, U+3000 and commas all separate, and a run of them is one cut with no empty
// keys, so a blank line gives 0. Quotes group words. With tabOnly only tabs separate, and a run of
// tabs still counts as one cut.
INSTANTIATE_TEST_SUITE_P(
    KeyMode, CsvSplit,
    ::testing::Values(SplitCase{L"abc def", true, false, {L"abc", L"def"}, 2},
                      SplitCase{L"abc\u3000def", true, false, {L"abc", L"def"}, 2},
                      SplitCase{L"a, b", true, false, {L"a", L"b"}, 2},
                      SplitCase{L"\"abc def\" ghi", true, false, {L"abc def", L"ghi"}, 2},
                      SplitCase{L"abc ", true, false, {L"abc"}, 1},
                      SplitCase{L"   ", true, false, {}, 0},
                      SplitCase{L"\"abc def\"", true, true, {L"abc def"}, 1},
                      SplitCase{L"a, b", true, true, {L"a, b"}, 1},
                      SplitCase{L"a\t\tb", true, true, {L"a", L"b"}, 2}));

TEST(CsvSplitLimits, EmptyTextEmptiesEveryField)
{
    // Empty text returns -1, not 0, and still clears every slot.
    int result = 0;
    std::vector<wxString> out = Split("", 5, false, false, &result);
    EXPECT_EQ(result, -1);
    for (const wxString& f : out)
        EXPECT_TRUE(f.empty());
}

TEST(CsvSplitLimits, StopsAtMaxWithoutWritingBeyond)
{
    wxString line;
    for (int i = 1; i <= 45; ++i)
        line += wxString::Format("%sv%d", i > 1 ? "," : "", i);
    // The 41st slot is a guard: SplitFields must stop at 40 of the 45 fields and leave it alone;
    // key mode likewise stops at 50 of 51.
    std::vector<wxString> out(41, wxString("guard"));
    EXPECT_EQ(CsvInputFile::SplitFields(line, out.data(), 40, false, false), 40);
    EXPECT_EQ(out[0], "v1");
    EXPECT_EQ(out[39], "v40");
    EXPECT_EQ(out[40], "guard");

    wxString keys;
    for (int i = 1; i <= 51; ++i)
        keys += wxString::Format(" k%d ", i);
    std::vector<wxString> keyOut(51, wxString("guard"));
    EXPECT_EQ(CsvInputFile::SplitFields(keys, keyOut.data(), 50, true, false), 50);
    EXPECT_EQ(keyOut[49], "k50");
    EXPECT_EQ(keyOut[50], "guard");
}

TEST(CsvSplitLimits, ShortLineLeavesMissingFieldsEmpty)
{
    int result = 0;
    std::vector<wxString> out = Split("a,b", 5, false, false, &result);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(out[2].empty());
    EXPECT_TRUE(out[4].empty());
}
} // namespace

// A line beyond the limit is passed over and its number noted (every line
// end counts, CR LF as one), whether it ends within the reader's buffer,
// after many of its chunks, or at the end of the file without a line end;
// a line of exactly the limit is kept.
TEST(CsvInputFileRead, LinesBeyondTheLimitArePassedOverAndNumbered)
{
    const size_t limit = 100000;
    const std::string atLimit(limit, 'k');
    TempDir dir;
    // Numbering the lines: 1 head; 2 the limit+1 a's, refused; 3 the empty line between the CR LF
    // pairs; 4 three, ended by a lone CR; 5 the k's at exactly the limit; 6 the b's, ended by the
    // backspace; 7 the 3×limit c's, refused; 8 last; 9 the limit+5 d's at end of file, refused.
    dir.WriteBytes("db.csv", "head\r\n" + std::string(limit + 1, 'a') + "\r\n\r\nthree\r" + atLimit + "\n" +
                                 std::string(200, 'b') + "\b" + std::string(3 * limit, 'c') + "\nlast\n" +
                                 std::string(limit + 5, 'd'));
    CsvInputFile in(limit);
    ASSERT_TRUE(in.Open(dir / "db.csv"));
    std::vector<std::string> lines;
    const char* data;
    size_t size;
    while (in.ReadRawLine(data, size))
        lines.emplace_back(data, size);
    EXPECT_EQ(lines, (std::vector<std::string>{"head", "three", atLimit, std::string(200, 'b'), "last"}));
    EXPECT_EQ(in.GetRefusedLines(), (std::vector<long>{2, 7, 9}));
    EXPECT_EQ(in.GetRefusedCount(), 3);

    // A limit below the reader's chunk, and only the first ten numbers kept.
    std::string many = "head\n";
    for (int i = 0; i < 12; ++i)
        many += std::string(50, 'x') + "\nok\n";
    dir.WriteBytes("many.csv", many);
    CsvInputFile small(20);
    ASSERT_TRUE(small.Open(dir / "many.csv"));
    wxString line;
    int kept = 0;
    while (small.ReadLine(line))
        ++kept;
    EXPECT_EQ(kept, 13);
    EXPECT_EQ(small.GetRefusedLines(), (std::vector<long>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
    EXPECT_EQ(small.GetRefusedCount(), 12);
}

// The stop is asked while a long line is passed over and after each line
// refused: once it says so the reading ends there, the rest of the file
// unread; the bytes read count the lines and their ends.
TEST(CsvInputFileRead, StopEndsTheReadingInsideALongLine)
{
    TempDir dir;
    const std::string endless(4 << 20, '\0');
    dir.WriteBytes("db.csv", "head\r\n" + endless + "\nlast\n");
    CsvInputFile in(1000);
    ASSERT_TRUE(in.Open(dir / "db.csv"));
    const char* data;
    size_t size;
    ASSERT_TRUE(in.ReadRawLine(data, size));
    // GetBytesRead counts a line's end only once the next line is begun. Here 4 is head alone.
    // Below, 5 + 2000 is head, its LF and the refused x line, whose LF is not counted.
    EXPECT_EQ(in.GetBytesRead(), 4u);
    int asked = 0;
    in.SetStop([&asked]() { return ++asked == 3; });
    EXPECT_FALSE(in.ReadRawLine(data, size));
    EXPECT_FALSE(in.IsOk());
    EXPECT_EQ(asked, 3);
    EXPECT_LT(in.GetBytesRead(), 1u << 20) << "the rest of the long line is not read";
    EXPECT_EQ(in.GetRefusedLines(), std::vector<long>{2});
    EXPECT_EQ(in.GetCurrentLineNumber(), 2);

    // Short lines refused within the buffer ask it too.
    dir.WriteBytes("short.csv", "head\n" + std::string(2000, 'x') + "\n" + std::string(2000, 'y') + "\nlast\n");
    CsvInputFile refused(1000);
    ASSERT_TRUE(refused.Open(dir / "short.csv"));
    ASSERT_TRUE(refused.ReadRawLine(data, size));
    refused.SetStop([]() { return true; });
    // Stopping at the first ask ends the reading right after the first refused line, before the y
    // line.
    EXPECT_FALSE(refused.ReadRawLine(data, size));
    EXPECT_EQ(refused.GetRefusedCount(), 1);
    EXPECT_EQ(refused.GetBytesRead(), 5u + 2000u);
}
