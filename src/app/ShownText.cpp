/*
 * Cuts texts for display by character. The UTF-16 Cut walks surrogate pairs so that each pair
 * counts as one character. CutLines applies Cut to each line and caps the number of lines. Message
 * chains CutLines, hard wrapping and CutLines again.
 */
#include "app/ShownText.h"

#include "records/Utf16.h"

namespace ShownText
{
wxString Cut(const wxString& text, size_t maxChars)
{
    if (text.length() <= maxChars)
        return text;
    return text.Left(maxChars) + Ellipsis;
}

wxString Cut(std::u16string_view text, size_t maxChars)
{
    // Each character takes one or two units: a text of no more units than
    // maxChars has no more characters either.
    if (text.size() <= maxChars)
        return Utf16::ToString(text);
    size_t units = 0;
    size_t chars = 0;
    // For "a", a pair and "b" with maxChars 2, units goes to 1 and then 3. Three units are kept,
    // plus an ellipsis. A lone high surrogate counts as one character.
    while (units < text.size() && chars < maxChars)
    {
        const bool pair = Utf16::IsHighSurrogate(text[units]) && units + 1 < text.size() &&
                          Utf16::IsLowSurrogate(text[units + 1]);
        units += pair ? 2 : 1;
        ++chars;
    }
    // Pairs can bring a text longer than maxChars units within maxChars characters; it is then
    // returned whole, with no ellipsis.
    if (units == text.size())
        return Utf16::ToString(text);
    return Utf16::ToString(text.substr(0, units)) + Ellipsis;
}

wxString CutLines(const wxString& text, size_t lineChars, size_t maxLines)
{
    wxString shown;
    size_t lines = 0;
    size_t start = 0;
    const size_t length = text.length();
    // The test is <= so a text ending in a newline keeps a last empty line. The step past length
    // ends the loop.
    while (start <= length)
    {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = length;
        if (lines == maxLines)
        {
            if (start < length)
                shown << '\n' << Ellipsis;
            break;
        }
        if (lines > 0)
            shown += '\n';
        // Only lineChars+1 characters are copied, which is just enough for Cut to see that the
        // line is too long and add the ellipsis.
        shown += Cut(text.substr(start, std::min(end - start, lineChars + 1)), lineChars);
        ++lines;
        start = end + 1;
    }
    return shown;
}
wxString Message(const wxString& text)
{
    const wxString cut = CutLines(text, MessageLineChars, MessageLines);
    wxString broken;
    size_t column = 0;
    for (wxString::const_iterator it = cut.begin(); it != cut.end(); ++it)
    {
        if (*it == '\n')
            column = 0;
        else if (column++ == MessageWrapChars)
        {
            broken += '\n';
            column = 1;
        }
        broken += *it;
    }
    // The second pass keeps MessageLines of the wrapped pieces; no piece is longer than
    // MessageWrapChars.
    return CutLines(broken, MessageWrapChars, MessageLines);
}
} // namespace ShownText
