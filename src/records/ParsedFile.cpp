#include "records/ParsedFile.h"

#include <wx/crt.h>
#include <wx/translation.h>

namespace
{
// Settings are parsed on the GUI thread alone, before the worker starts.
ParsedFile* g_current = nullptr;

// The parser's messages that name the file it reads. Its first line number
// counts from 1; the line a repeated key was first found at is given from 0.
const char* const kNamingFile[] = {
    "file '%s', line %zu: '%s' ignored after group header.",
    "file '%s', line %zu: '=' expected.",
    "file '%s', line %zu: value for immutable key '%s' ignored.",
    "file '%s', line %zu: key '%s' was first found at line %d.",
    "file '%s': unexpected character %c at line %zu.",
};

// Matches message from at against format from f; %s of the file's name
// matches nothing (the parser names none), any other %s any text, %zu and
// %d digits, %c one character (or the message's end, where the toolkit cut
// it at the NUL the parser gives). On a match, out is the message again with
// the name and the file's own lines in place.
bool Match(const wxString& message, size_t at, const wxString& format, size_t f, bool nameDone,
           const wxString& name, const std::vector<size_t>& lines, wxString& out)
{
    const size_t kept = out.length();
    while (f < format.length() && (format[f] != '%' || f + 1 == format.length()))
    {
        if (at == message.length() || message[at] != format[f])
        {
            out.erase(kept);
            return false;
        }
        out += message[at++];
        ++f;
    }
    if (f == format.length())
    {
        if (at == message.length())
            return true;
        out.erase(kept);
        return false;
    }
    const size_t before = out.length();
    const wxUniChar kind = format[f + 1];
    if (kind == 's' && !nameDone)
    {
        out += name;
        if (Match(message, at, format, f + 2, true, name, lines, out))
            return true;
    }
    else if (kind == 's')
    {
        // The text ends where the fixed text after it stands, the last such
        // place first: the text may hold anything, the rest of the message
        // only fixed text and numbers.
        const size_t next = format.find('%', f + 2);
        const wxString fixed = format.substr(f + 2, next == wxString::npos ? wxString::npos : next - f - 2);
        for (size_t end = message.rfind(fixed); end != wxString::npos && end >= at;
             end = end == 0 ? wxString::npos : message.rfind(fixed, end - 1))
        {
            out.append(message, at, end - at);
            if (Match(message, end, format, f + 2, nameDone, name, lines, out))
                return true;
            out.erase(before);
        }
    }
    else if (kind == 'c')
    {
        // The parser gives the end of its line as a NUL, which ends the
        // message: the rest is lost.
        if (at == message.length())
            return true;
        out += message[at];
        if (Match(message, at + 1, format, f + 2, nameDone, name, lines, out))
            return true;
    }
    else
    {
        const size_t length = (kind == 'z' && f + 2 < format.length()) ? 3 : 2;
        size_t end = at;
        unsigned long long value = 0;
        while (end < message.length() && wxIsdigit(message[end]) && value < 100000000)
            value = value * 10 + (message[end++] - '0');
        // %zu counts from 1, %d from 0 (see kNamingFile).
        const bool fromOne = kind == 'z';
        if (end > at && (!fromOne || value >= 1) && value - (fromOne ? 1 : 0) < lines.size())
            out += wxString::Format("%zu", lines[value - (fromOne ? 1 : 0)]);
        else
            out += message.substr(at, end - at);
        if (end > at && Match(message, end, format, f + length, nameDone, name, lines, out))
            return true;
    }
    out.erase(kept);
    return false;
}
} // namespace

ParsedFile::ParsedFile(const wxString& path, std::vector<size_t> fileLines)
    : m_path(path), m_fileLines(std::move(fileLines)), m_outer(g_current)
{
    g_current = this;
}

ParsedFile::~ParsedFile()
{
    g_current = m_outer;
}

wxString ParsedFile::Named(const wxString& message)
{
    if (!g_current)
        return message;
    for (const char* format : kNamingFile)
    {
        wxString named;
        if (Match(message, 0, wxGetTranslation(format), 0, false, g_current->m_path, g_current->m_fileLines, named))
            return named;
    }
    return message;
}
