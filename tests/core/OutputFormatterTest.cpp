/*
 * Checks OutputFormatter, which writes the selected fields of the records in a source's hit list
 * to a sink in five layouts: comma- and tab-delimited text with a header line, and three
 * "name：value" block layouts. Each test builds a small OutputTable, where row 0 holds the names
 * and hits lists record numbers in output order. The Write helper sets format, line width, blank
 * lines and a full selection, then WriteRecords fills a StringSink whose text is compared whole.
 */
#include "output/OutputFormatter.h"
#include "output/StringSink.h"
#include "OutputTable.h"

#include <gtest/gtest.h>

namespace
{
// The ideographic space U+3000, which fills padded names and the indent of wrapped lines.
const wxString kSp(wxS("\u3000"));

// n of those spaces; n of zero or less gives an empty string.
wxString Spaces(int n)
{
    wxString s;
    for (int i = 0; i < n; ++i)
        s += kSp;
    return s;
}

wxString Repeat(const wxString& unit, int n)
{
    wxString s;
    for (int i = 0; i < n; ++i)
        s += unit;
    return s;
}

// Three fields, four records; the hit list takes records 3 and 1, in that order.
OutputTable SmallTable()
{
    OutputTable t;
    t.rows = {{wxS("発行年"), wxS("月号"), wxS("メイン・タイトル")},
              {wxS("1999"), wxS("4"), wxS("春の特集")},
              {wxS("2000"), wxS("5"), wxS("夏")},
              {wxS("2001"), wxS(""), wxS("秋, 冬")}};
    t.hits = {3, 1};
    return t;
}

// A fresh formatter and sink per call, so no setting carries over between calls. Every field is
// selected, and the defaults give two blank lines after each block and 50 characters per line.
// records is how many entries of the hit list are written, counted from its start.
wxString Write(const OutputTable& table, int format, int records, int blankLines = 2, int chars = 50)
{
    OutputFormatter f(table);
    f.SetFormat(format);
    f.SetCharsPerLine(chars);
    f.SetLinesBetweenRecords(blankLines);
    for (int k = 0; k < table.GetFieldCount(); ++k)
        f.SetSelected(k, true);
    StringSink sink;
    f.WriteRecords(sink, records);
    return sink.GetText();
}
} // namespace

// The cases pin the spreading rule. One character is followed by seven spaces, and two sit at both
// ends with six between. Three or four are each followed by equal runs of spaces (2 and 1). Five
// to seven stay as they are and are filled on the right, and eight or more come back unchanged,
// never cut.
TEST(OutputFormatter, PadNameSpreadsTheNameOverEightCharacters)
{
    struct Case
    {
        wxString name, padded;
    } cases[] = {
        {wxS(""), Spaces(8)},
        {wxS("著"), wxS("著") + Spaces(7)},
        {wxS("月号"), wxS("月") + Spaces(6) + wxS("号")},
        {wxS("発行年"), wxS("発　　行　　年　")},
        {wxS("ページ数"), wxS("ペ　ー　ジ　数　")},
        {wxS("開始ページ"), wxS("開始ページ　　　")},
        {wxS("サブタイトル"), wxS("サブタイトル　　")},
        {wxS("ABCDEFG"), wxS("ABCDEFG") + kSp},
        {wxS("メイン・タイトル"), wxS("メイン・タイトル")},
        {wxS("九文字の項目名です"), wxS("九文字の項目名です")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputFormatter::PadName(c.name, 8), c.padded) << c.name;
}

// The expected blocks show how the layouts differ. Fixed1 pads names and puts a full-width space
// after the colon, Fixed2 pads names and uses a tab, and Fixed3 keeps names bare with a tab.
// Records come out 3 then 1, following hits, and the empty month still gets its line.
TEST(OutputFormatter, EachFormatWritesTheWholeTextInHitListOrder)
{
    const OutputTable t = SmallTable();
    const wxString fixed1 = wxS("発　　行　　年　：　2001\r\n"
                                "月　　　　　　号：　\r\n"
                                "メイン・タイトル：　秋, 冬\r\n"
                                "\r\n\r\n"
                                "発　　行　　年　：　1999\r\n"
                                "月　　　　　　号：　4\r\n"
                                "メイン・タイトル：　春の特集\r\n"
                                "\r\n\r\n");
    const wxString fixed2 = wxS("発　　行　　年　：\t2001\r\n"
                                "月　　　　　　号：\t\r\n"
                                "メイン・タイトル：\t秋, 冬\r\n"
                                "\r\n\r\n"
                                "発　　行　　年　：\t1999\r\n"
                                "月　　　　　　号：\t4\r\n"
                                "メイン・タイトル：\t春の特集\r\n"
                                "\r\n\r\n");
    const wxString fixed3 = wxS("発行年：\t2001\r\n"
                                "月号：\t\r\n"
                                "メイン・タイトル：\t秋, 冬\r\n"
                                "\r\n\r\n"
                                "発行年：\t1999\r\n"
                                "月号：\t4\r\n"
                                "メイン・タイトル：\t春の特集\r\n"
                                "\r\n\r\n");
    // The header comes first; "秋, 冬" is quoted for its comma, while the empty month leaves two
    // commas side by side.
    EXPECT_EQ(Write(t, OutputFormatter::Csv, 2),
              wxS("発行年,月号,メイン・タイトル\r\n2001,,\"秋, 冬\"\r\n1999,4,春の特集\r\n"));
    EXPECT_EQ(Write(t, OutputFormatter::CsvTab, 2),
              wxS("発行年\t月号\tメイン・タイトル\r\n2001\t\t秋, 冬\r\n1999\t4\t春の特集\r\n"));
    EXPECT_EQ(Write(t, OutputFormatter::Fixed1, 2), fixed1);
    EXPECT_EQ(Write(t, OutputFormatter::Fixed2, 2), fixed2);
    EXPECT_EQ(Write(t, OutputFormatter::Fixed3, 2), fixed3);
    // Fewer units than found records: only the first ones.
    EXPECT_EQ(Write(t, OutputFormatter::Csv, 1), wxS("発行年,月号,メイン・タイトル\r\n2001,,\"秋, 冬\"\r\n"));
    // Zero records write nothing at all, not even the CSV header.
    for (int format = 0; format < 5; ++format)
        EXPECT_EQ(Write(t, format, 0), wxString()) << format;
}

// Only the ASCII comma causes quoting; the full-width comma and a tab do not. Quotes inside a
// value are copied as they stand even when the whole value is wrapped in quotes, so "x", y comes
// out as ""x", y".
TEST(OutputFormatter, CsvQuotesOnlyValuesHoldingACommaAndNeverDoublesQuotes)
{
    struct Case
    {
        wxString value, csv;
    } cases[] = {
        {wxS("plain"), wxS("plain")},
        {wxS("a,b"), wxS("\"a,b\"")},
        {wxS("他誌，全角読点"), wxS("他誌，全角読点")},
        {wxS("say \"hi\""), wxS("say \"hi\"")},
        {wxS("\"x\", y"), wxS("\"\"x\", y\"")},
        {wxS(","), wxS("\",\"")},
        {wxS("tab\there"), wxS("tab\there")},
    };
    for (const Case& c : cases)
    {
        OutputTable t;
        t.rows = {{wxS("名前,カンマ"), wxS("値")}, {c.value, wxS("x")}};
        t.hits = {1};
        // The header follows the same rule, since the first name holds a comma; the tab-delimited
        // form never quotes.
        EXPECT_EQ(Write(t, OutputFormatter::Csv, 1), wxS("\"名前,カンマ\",値\r\n") + c.csv + wxS(",x\r\n")) << c.value;
        EXPECT_EQ(Write(t, OutputFormatter::CsvTab, 1), wxS("名前,カンマ\t値\r\n") + c.value + wxS("\tx\r\n"))
            << c.value;
    }
}

// One formatter is reused across formats, so the selection persists through SetFormat; choosing
// field 2 before field 0 still prints field 0 first.
TEST(OutputFormatter, SelectedFieldsComeInFieldOrderAndAnEmptySelectionLeavesBareLines)
{
    const OutputTable t = SmallTable();
    OutputFormatter f(t);
    f.SetSelected(2, true);
    f.SetSelected(0, true);
    struct Case
    {
        int format;
        wxString text;
    } chosen[] = {
        {OutputFormatter::Csv, wxS("発行年,メイン・タイトル\r\n2001,\"秋, 冬\"\r\n1999,春の特集\r\n")},
        {OutputFormatter::Fixed3, wxS("発行年：\t2001\r\nメイン・タイトル：\t秋, 冬\r\n\r\n\r\n"
                                      "発行年：\t1999\r\nメイン・タイトル：\t春の特集\r\n\r\n\r\n")},
    };
    for (const Case& c : chosen)
    {
        f.SetFormat(c.format);
        StringSink sink;
        f.WriteRecords(sink, 2);
        EXPECT_EQ(sink.GetText(), c.text) << c.format;
    }

    // With nothing selected, formats 0 and 1 write an empty header line and one empty line per
    // record: three line ends for two records. Formats 2 to 4 write no field lines, only the two
    // blank lines after each of the two blocks.
    f.SetSelected(0, false);
    f.SetSelected(2, false);
    const wxString none[] = {wxS("\r\n\r\n\r\n"), wxS("\r\n\r\n\r\n"), wxS("\r\n\r\n\r\n\r\n"),
                             wxS("\r\n\r\n\r\n\r\n"), wxS("\r\n\r\n\r\n\r\n")};
    for (int format = 0; format < 5; ++format)
    {
        f.SetFormat(format);
        StringSink sink;
        f.WriteRecords(sink, 2);
        EXPECT_EQ(sink.GetText(), none[format]) << format;
    }
}

TEST(OutputFormatter, FirstFixedLayoutWrapsLongValuesByCharacters)
{
    const wxString name = wxS("タイトル");  // pads to "タ　イ　ト　ル　"
    const wxString head = OutputFormatter::PadName(name, 8) + wxS("：　");
    const wxString indent = Spaces(10);
    const wxString a(wxS("あ")), b(wxS("b"));
    struct Case
    {
        int chars;
        wxString value, text;
    } cases[] = {
        {50, Repeat(a, 40), head + Repeat(a, 40) + wxS("\r\n")},
        {50, Repeat(a, 40) + b, head + Repeat(a, 40) + wxS("\r\n") + indent + b + wxS("\r\n")},
        {50, Repeat(a, 80) + Repeat(b, 5),
         head + Repeat(a, 40) + wxS("\r\n") + indent + Repeat(a, 40) + wxS("\r\n") + indent + Repeat(b, 5) + wxS("\r\n")},
        {30, Repeat(b, 45),
         head + Repeat(b, 20) + wxS("\r\n") + indent + Repeat(b, 20) + wxS("\r\n") + indent + Repeat(b, 5) + wxS("\r\n")},
        {80, Repeat(a, 71), head + Repeat(a, 70) + wxS("\r\n") + indent + a + wxS("\r\n")},
        {30, wxString(), head + wxS("\r\n")},
    };
    for (const Case& c : cases)
    {
        OutputTable t;
        t.rows = {{name}, {c.value}};
        t.hits = {1};
        // Zero blank lines, so the text is only the field's own lines.
        EXPECT_EQ(Write(t, OutputFormatter::Fixed1, 1, 0, c.chars), c.text) << c.chars << " " << c.value.length();
        // The other fixed layouts never wrap.
        EXPECT_EQ(Write(t, OutputFormatter::Fixed2, 1, 0, c.chars),
                  OutputFormatter::PadName(name, 8) + wxS("：\t") + c.value + wxS("\r\n"));
    }

    // A name longer than eight characters is not cut; the pieces keep their size.
    OutputTable t;
    // The ten-character name makes the head 12 characters, yet at 30 characters per line the value
    // still breaks after 20 and the indent stays 10 spaces. The room is therefore reckoned from
    // the padded width of 8, not from the name's real length.
    t.rows = {{wxS("とても長い項目の名前")}, {Repeat(b, 21)}};
    t.hits = {1};
    EXPECT_EQ(Write(t, OutputFormatter::Fixed1, 1, 0, 30),
              wxS("とても長い項目の名前：　") + Repeat(b, 20) + wxS("\r\n") + indent + b + wxS("\r\n"));
}

// The blank-line count applies after each block, the final one included: 0 gives none, and 9 gives
// nine line ends after each of the two records. The tab-delimited form ignores the count.
TEST(OutputFormatter, BlankLinesFollowEveryBlockTheLastOneToo)
{
    OutputTable t;
    t.rows = {{wxS("号")}, {wxS("1")}, {wxS("2")}};
    t.hits = {1, 2};
    EXPECT_EQ(Write(t, OutputFormatter::Fixed3, 2, 0), wxS("号：\t1\r\n号：\t2\r\n"));
    EXPECT_EQ(Write(t, OutputFormatter::Fixed3, 2, 9),
              wxS("号：\t1\r\n") + Repeat(wxS("\r\n"), 9) + wxS("号：\t2\r\n") + Repeat(wxS("\r\n"), 9));
    // The delimited formats have no blank lines.
    EXPECT_EQ(Write(t, OutputFormatter::CsvTab, 2, 9), wxS("号\r\n1\r\n2\r\n"));
}
