#pragma once
// The five output formats: two delimited ones with a header row and three
// fixed layouts with one field per line, its name in front.
#include "output/OutputSink.h"
#include "output/OutputSource.h"

#include <bitset>

class OutputFormatter
{
public:
    enum Format
    {
        Csv = 0,      // "CSV"
        CsvTab = 1,   // "CSV(TAB区切)"
        Fixed1 = 2,   // "定型書式１": padded name, "：　", value wrapped
        Fixed2 = 3,   // "定型書式２": padded name, "：", tab, value
        Fixed3 = 4    // "定型書式３": name, "：", tab, value
    };
    enum
    {
        MaxFields = 40,
        NameWidth = 8,
        PreviewRecords = 200
    };

    explicit OutputFormatter(const OutputSource& source) : m_source(source) {}

    void SetFormat(int format) { m_format = format; }
    void SetCharsPerLine(int chars) { m_charsPerLine = chars; }
    void SetLinesBetweenRecords(int lines) { m_linesBetweenRecords = lines; }
    // Field k (0-based) is written when selected; always in field order.
    void SetSelected(int field, bool selected) { m_selected[field] = selected; }
    bool IsSelected(int field) const { return m_selected[field]; }

    // One output unit. Delimited formats: index 0 is the header row, index i
    // the line of the record at hit-list position i - 1. Fixed layouts: the
    // block of the record at hit-list position index.
    void WriteRecord(OutputSink& sink, int index) const;

    // The units of the first `records` found records: the header row and
    // their lines, or their blocks. Nothing at all when records is 0.
    void WriteRecords(OutputSink& sink, int records) const;

    // Spreads a name over width characters with ideographic spaces; a name
    // longer than width comes back unchanged.
    static wxString PadName(const wxString& name, int width);

private:
    void WriteDelimited(OutputSink& sink, int rec) const;
    void WriteBlock(OutputSink& sink, int rec) const;
    void WriteWrapped(OutputSink& sink, const wxString& value) const;
    // The field, or as much of its beginning as a sink with that room keeps.
    wxString Field(int rec, int field, size_t room) const;

    const OutputSource& m_source;
    int m_format = Fixed3;
    int m_charsPerLine = 50;
    int m_linesBetweenRecords = 2;
    std::bitset<MaxFields> m_selected;
};
