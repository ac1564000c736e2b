/*
 * Turns the records of the current hit list into text for an OutputSink in one of five layouts.
 * WriteRecords counts the units and WriteRecord maps each unit to a record: in the delimited
 * formats an extra unit 0 writes record 0, the field names, as a header row. Each unit walks the
 * selected fields in field order and stops early once the sink reports no room. Every field is
 * fetched through Field, which asks the source for only as much as the sink will keep. The fixed
 * layouts take their names from record 0 too.
 */
#include "output/OutputFormatter.h"

#include <algorithm>

namespace
{
// The full-width space used for padding names and indenting wrapped values.
const wxChar kIdeographicSpace = 0x3000;
// "：" and "：　": the colon after a field name is full-width.
const wxString& Colon()
{
    static const wxString colon(wxS("\uFF1A"));
    return colon;
}
const wxString& ColonSpace()
{
    static const wxString colonSpace(wxS("\uFF1A\u3000"));
    return colonSpace;
}
// Format 2's name column and the indent of its continuation lines.
const int kNameColumn = 10;
} // namespace

// The name's characters are spread with an equal gap between them, and what is left over goes at
// the end. For example, a three-character name at width 8 gets a gap of (8-3)/2 = 2, giving seven
// characters, and then one more space. A one-character name gets all width-1 spaces after it. A
// name wider than width gets a gap of 0 and comes back as it was.
wxString OutputFormatter::PadName(const wxString& name, int width)
{
    const int length = static_cast<int>(name.length());
    if (length == 0)
        return wxString(kIdeographicSpace, static_cast<size_t>(std::max(width, 0)));
    const int gap = length >= 2 ? std::max((width - length) / (length - 1), 0) : 0;
    wxString padded;
    padded.reserve(static_cast<size_t>(std::max(width, length)));
    for (int i = 0; i < length; ++i)
    {
        padded += name[static_cast<size_t>(i)];
        if (i + 1 < length)
            padded.append(static_cast<size_t>(gap), kIdeographicSpace);
    }
    const int written = static_cast<int>(padded.length());
    if (written < width)
        padded.append(static_cast<size_t>(width - written), kIdeographicSpace);
    return padded;
}

void OutputFormatter::WriteRecord(OutputSink& sink, int index) const
{
    // Unit 0 of a delimited format is the header row from record 0; every later unit is shifted by
    // one into the hit list.
    if (m_format == Csv || m_format == CsvTab)
        WriteDelimited(sink, index == 0 ? 0 : m_source.GetHit(index - 1));
    else
        WriteBlock(sink, m_source.GetHit(index));
}

void OutputFormatter::WriteRecords(OutputSink& sink, int records) const
{
    if (records <= 0)
        return;
    const bool delimited = m_format == Csv || m_format == CsvTab;
    // A delimited output has one more unit than records, the header: 3 records give units 0 to 3.
    const int units = delimited ? records + 1 : records;
    for (int i = 0; i < units; ++i)
        WriteRecord(sink, i);
}

void OutputFormatter::WriteDelimited(OutputSink& sink, int rec) const
{
    const int fields = std::min<int>(m_source.GetFieldCount(), MaxFields);
    const wxString separator = m_format == Csv ? wxS(",") : wxS("\t");
    bool first = true;
    // The loop ends as soon as the sink keeps nothing more, but the line is still ended below.
    for (int k = 0; k < fields && sink.Room() > 0; ++k)
    {
        if (!m_selected[k])
            continue;
        if (!first)
            sink.Write(separator);
        first = false;
        // Only a comma makes a value quoted; inner quotes stay as they are.
        if (m_format == Csv && m_source.FieldContains(rec, k, ','))
        {
            sink.Write(wxS("\""));
            sink.Write(Field(rec, k, sink.LineRoom()));
            sink.Write(wxS("\""));
        }
        else
        {
            sink.Write(Field(rec, k, sink.LineRoom()));
        }
    }
    sink.EndLine();
}

void OutputFormatter::WriteBlock(OutputSink& sink, int rec) const
{
    const int fields = std::min<int>(m_source.GetFieldCount(), MaxFields);
    for (int k = 0; k < fields && sink.Room() > 0; ++k)
    {
        if (!m_selected[k])
            continue;
        // A name that fits is padded: a cut one must still be longer than that.
        const wxString name = Field(0, k, std::max<size_t>(sink.LineRoom(), NameWidth + 1));
        switch (m_format)
        {
        case Fixed1:
            sink.Write(PadName(name, NameWidth));
            sink.Write(ColonSpace());
            // The wrapped value may run over several lines, so it is bounded by the total room
            // rather than the line's.
            WriteWrapped(sink, Field(rec, k, sink.Room()));
            break;
        case Fixed2:
            sink.Write(PadName(name, NameWidth));
            sink.Write(Colon());
            sink.Write(wxS("\t"));
            sink.Write(Field(rec, k, sink.LineRoom()));
            break;
        default:
            sink.Write(name);
            sink.Write(Colon());
            sink.Write(wxS("\t"));
            sink.Write(Field(rec, k, sink.LineRoom()));
            break;
        }
        sink.EndLine();
    }
    // Blank lines follow each block, two unless set otherwise.
    for (int i = 0; i < m_linesBetweenRecords; ++i)
        sink.EndLine();
}

wxString OutputFormatter::Field(int rec, int field, size_t room) const
{
    // SIZE_MAX means a sink that keeps everything, so the whole field is read; any other room
    // fetches just a prefix.
    return room == SIZE_MAX ? m_source.GetField(rec, field) : m_source.GetFieldStart(rec, field, room);
}

void OutputFormatter::WriteWrapped(OutputSink& sink, const wxString& value) const
{
    // Each line after the name column holds this many value characters: 50 characters per line
    // gives 40, and it is never less than 1.
    const size_t piece = static_cast<size_t>(std::max(m_charsPerLine - kNameColumn, 1));
    if (value.length() <= piece)
    {
        sink.Write(value);
        return;
    }
    // Continuation lines start after kNameColumn ideographic spaces. For example, a 100-character
    // value in pieces of 40 becomes three lines starting at characters 0, 40 and 80.
    static const wxString indent(kIdeographicSpace, kNameColumn);
    for (size_t start = 0; start < value.length() && sink.Room() > 0; start += piece)
    {
        if (start > 0)
        {
            sink.EndLine();
            sink.Write(indent);
        }
        sink.Write(value.substr(start, piece));
    }
}
