/*
 * Keeps the beginning of the output within three limits: characters per line, number of lines and
 * total characters. Each cut is marked with an ellipsis, and the room methods tell the formats how
 * much is still worth fetching.
 */
#include "output/PreviewSink.h"

#include "app/ShownText.h"

#include <algorithm>

PreviewSink::PreviewSink(size_t lineChars, size_t maxLines, size_t maxChars)
    : m_lineChars(lineChars), m_maxLines(maxLines), m_maxChars(maxChars)
{
}

PreviewSink::PreviewSink() : PreviewSink(ShownText::FieldChars, ShownText::PreviewLines, ShownText::PreviewChars)
{
}

void PreviewSink::Stop()
{
    m_text += ShownText::Ellipsis;
    m_full = true;
}

void PreviewSink::Write(const wxString& text)
{
    if (m_full || m_lineCut || text.empty())
        return;
    // Text after the last allowed line end ends the preview instead of starting a new line.
    if (m_lines == m_maxLines)
    {
        Stop();
        return;
    }
    const size_t lineRoom = m_lineChars - m_lineLength;
    const size_t room = m_maxChars - std::min(m_text.length(), m_maxChars);
    // Text is kept up to whichever limit runs out first: with 10 characters a line, 7 used and 5
    // written, 3 are kept. A cut by the total room ends the whole text, while a cut by the line
    // adds an ellipsis and drops the rest of that line until EndLine.
    const size_t kept = std::min({text.length(), lineRoom, room});
    m_text.append(text, 0, kept);
    m_lineLength += kept;
    if (kept == text.length())
        return;
    if (kept == room)
        Stop();
    else
    {
        m_text += ShownText::Ellipsis;
        m_lineCut = true;
    }
}

void PreviewSink::EndLine()
{
    if (m_full)
        return;
    if (m_lines == m_maxLines)
    {
        Stop();
        return;
    }
    m_text += wxS("\r\n");
    ++m_lines;
    m_lineLength = 0;
    m_lineCut = false;
}

size_t PreviewSink::LineRoom() const
{
    if (m_full)
        return 0;
    if (m_lineCut || m_lines == m_maxLines)
        return 1;
    // This is one more than fits, so a field cut to this length still overflows and the sink marks
    // the cut itself. It is 1 when the line or the line count is already used up.
    return std::min(m_lineChars - m_lineLength, m_maxChars - std::min(m_text.length(), m_maxChars)) + 1;
}

size_t PreviewSink::Room() const
{
    if (m_full)
        return 0;
    return m_maxChars - std::min(m_text.length(), m_maxChars) + 1;
}
