#include "records/ParsedFile.h"

#include <wx/crt.h>

namespace
{
// Settings are parsed on the GUI thread alone, before the worker starts.
ParsedFile* g_current = nullptr;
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
    const wxString empty = "''";
    const size_t at = message.find(empty);
    if (at == wxString::npos)
        return message;
    const wxString name = "'" + g_current->m_path + "'";
    wxString named = message.substr(0, at) + name;
    // The first number after the name is the line in every message of the
    // parser that names a file.
    size_t digits = at + empty.length();
    while (digits < message.length() && !wxIsdigit(message[digits]))
        ++digits;
    size_t end = digits;
    unsigned long line = 0;
    while (end < message.length() && wxIsdigit(message[end]) && line < 100000000)
        line = line * 10 + (message[end++] - '0');
    const std::vector<size_t>& lines = g_current->m_fileLines;
    if (end > digits && line >= 1 && line <= lines.size())
        return named + message.substr(at + empty.length(), digits - at - empty.length()) +
               wxString::Format("%zu", lines[line - 1]) + message.substr(end);
    return named + message.substr(at + empty.length());
}
