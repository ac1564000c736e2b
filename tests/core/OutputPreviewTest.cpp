/*
 * Checks PreviewSink, which keeps only what a preview can show: it cuts each line to a character
 * limit, stops after a number of lines and a total of characters, and marks each cut with
 * ShownText::Ellipsis. It also checks that OutputFormatter, writing into such a sink, learns what
 * it needs through GetFieldStart and FieldContains and never fetches a long field whole;
 * CountingTable counts whole fetches to prove it. The expected preview is the full StringSink
 * output with each line cut by CutEachLine. StoreOutputSource is checked to serve such field
 * beginnings from a RecordStore.
 */
#include "app/ShownText.h"
#include "output/OutputFormatter.h"
#include "output/PreviewSink.h"
#include "output/StoreOutputSource.h"
#include "output/StringSink.h"
#include "records/RecordStore.h"
#include "OutputTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const wxString ellipsis(ShownText::Ellipsis);

// A table that counts the fields fetched whole, and serves their beginnings
// without counting.
struct CountingTable : OutputTable
{
    // Counts only GetField calls; it is mutable because the overrides are const.
    mutable int wholeFetches = 0;
    wxString GetField(int rec, int field) const override
    {
        ++wholeFetches;
        return OutputTable::GetField(rec, field);
    }
    // Served through the base GetField, so beginnings add nothing to the count; so does
    // FieldContains, which lets CSV decide on quoting without a whole fetch.
    wxString GetFieldStart(int rec, int field, size_t maxChars) const override
    {
        return OutputTable::GetField(rec, field).Left(maxChars);
    }
    bool FieldContains(int rec, int field, wxUniChar c) const override
    {
        return OutputTable::GetField(rec, field).find(c) != wxString::npos;
    }
};

// The whole output with each line cut to lineChars, as the preview must show it.
wxString CutEachLine(const wxString& text, size_t lineChars)
{
    // Splits at each \r\n, cuts every piece to lineChars and puts the line end back. The piece
    // after the last line end, empty when the text ends with one, is cut too.
    wxString cut;
    size_t start = 0;
    for (size_t end; (end = text.find(wxS("\r\n"), start)) != wxString::npos; start = end + 2)
        cut << ShownText::Cut(text.substr(start, end - start), lineChars) << wxS("\r\n");
    return cut + ShownText::Cut(text.substr(start), lineChars);
}

void Select(OutputFormatter& f, const OutputSource& source, int format)
{
    f.SetFormat(format);
    for (int k = 0; k < source.GetFieldCount(); ++k)
        f.SetSelected(k, true);
}
} // namespace

TEST(OutputPreview, KeepsEachLineItsLinesAndItsWholeWithinTheirLimits)
{
    struct Case
    {
        const char* name;
        std::vector<wxString> lines;  // written with a line end after each
        wxString shown;
    } cases[] = {
        {"within every limit", {"ab", "", "cde"}, "ab\r\n\r\ncde\r\n"},
        {"a line at its limit is whole", {"abcd"}, "abcd\r\n"},
        {"a longer line is cut", {"abcdef", "g"}, "abcd" + ellipsis + "\r\ng\r\n"},
        {"lines beyond the limit", {"1", "2", "3", "4", "5", "6"}, "1\r\n2\r\n3\r\n4\r\n5\r\n" + ellipsis},
        {"exactly as many lines as allowed", {"1", "2", "3", "4", "5"}, "1\r\n2\r\n3\r\n4\r\n5\r\n"},
        {"the whole beyond its limit", {"abcd", "abcd", "abcd", "abcd"}, "abcd\r\nabcd\r\nabcd\r\nab" + ellipsis},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases fix the limits at 4 characters per line, 5 lines and 20 characters in all,
        // line ends included. Three "abcd\r\n" lines make 18 characters, so only "ab" of the
        // fourth fits before the ellipsis. A line of exactly 4 stays whole, and a sixth line shows
        // only the ellipsis, with no line end.
        PreviewSink sink(4, 5, 20);
        for (const wxString& line : c.lines)
        {
            // In pieces, as the formats write a line.
            sink.Write(line.Left(1));
            sink.Write(line.Mid(1));
            sink.EndLine();
        }
        EXPECT_EQ(sink.GetText(), c.shown);
    }
}

TEST(OutputPreview, EveryFormatShowsTheOutputCutAndFetchesNoLongFieldWhole)
{
    const size_t lineChars = 60;
    const wxString longText(wxUniChar(0x8A18), 5000);
    CountingTable t;
    // A long name, a long value with a comma past the cut (CSV quotes it),
    // and short fields around them.
    t.rows = {{wxS("号"), wxString('n', 3000), wxS("題")},
              {wxS("1"), longText + wxS(",x"), wxS("春")},
              {wxS("2"), wxS("short"), longText}};
    t.hits = {2, 1};
    for (int format = 0; format < 5; ++format)
    {
        SCOPED_TRACE(format);
        OutputFormatter f(t);
        Select(f, t, format);
        // 30 characters per line makes Fixed1 wrap the long value into many lines, and the preview
        // must cut each of them alike.
        f.SetCharsPerLine(30);
        StringSink whole;
        f.WriteRecords(whole, 2);

        // Reset after the full write, so only the preview pass is counted.
        t.wholeFetches = 0;
        // The line and total limits lie far above the output, so only the 60-character line cut
        // applies, which CutEachLine can predict exactly.
        PreviewSink preview(lineChars, 10000, 1 << 20);
        f.WriteRecords(preview, 2);
        EXPECT_EQ(preview.GetText(), CutEachLine(whole.GetText(), lineChars));
        EXPECT_EQ(t.wholeFetches, 0);
    }
}

TEST(OutputPreview, StopsFetchingOnceItsWholeIsFull)
{
    CountingTable t;
    t.rows = {{wxS("a"), wxS("b")}};
    for (int r = 1; r <= 200; ++r)
    {
        t.rows.push_back({wxString('x', 100), wxString('y', 100)});
        t.hits.push_back(r);
    }
    OutputFormatter f(t);
    Select(f, t, OutputFormatter::Fixed1);
    // A 1000-character total stops the 200 records of Fixed1 output long before their end. The
    // text may pass the limit by at most one character and must end with the ellipsis.
    PreviewSink preview(4000, 10000, 1000);
    f.WriteRecords(preview, 200);
    EXPECT_LE(preview.GetText().length(), 1001u);
    EXPECT_TRUE(preview.GetText().EndsWith(ellipsis));
}

TEST(OutputPreview, StoreServesTheBeginningOfAFieldOnACharacter)
{
    auto store = std::make_unique<RecordStore>();
    // U+20BB7 takes two UTF-16 units.
    const wxString pair = wxString::FromUTF8("\xF0\xA0\xAE\xB7");
    store->SetField(0, 0, wxS("名"));
    store->SetField(1, 0, wxS("a") + pair + wxS("b,c"));
    store->PublishFields(1);
    store->SetFieldCount(1);
    StoreOutputSource source(store.get());
    // Two characters reach past the surrogate pair, which counts as one character and is not
    // split; a limit beyond the field returns it whole. Record 0, the name row, holds no comma,
    // and a null store yields an empty string.
    EXPECT_EQ(source.GetFieldStart(1, 0, 2), wxS("a") + pair);
    EXPECT_EQ(source.GetFieldStart(1, 0, 100), wxS("a") + pair + wxS("b,c"));
    EXPECT_TRUE(source.FieldContains(1, 0, ','));
    EXPECT_FALSE(source.FieldContains(0, 0, ','));
    EXPECT_EQ(StoreOutputSource(nullptr).GetFieldStart(1, 0, 5), wxString());
}
