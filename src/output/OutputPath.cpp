/*
 * Splits the user's output path at its last separator into folder and name, trims ASCII white
 * space, and answers the checks made before writing: whether the folder can take the file, whether
 * the name is reserved, and whether the path is one of the program's own files.
 */
#include "output/OutputPath.h"
#include "records/InitialFile.h"
#include "records/ProgramFiles.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{
bool IsAsciiSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

OutputPath::OutputPath(const wxString& path)
{
    // For example, "/tmp//out.txt" gives the name "out.txt" and the folder "/tmp//", which is
    // trimmed below to "/tmp". "/out.txt" leaves an empty folder, which becomes the root.
    const size_t slash = path.find_last_of(wxFileName::GetPathSeparators());
    if (slash == wxString::npos)
    {
        m_name = path;
        return;
    }
    m_name = path.substr(slash + 1);
    m_directory = path.substr(0, slash);
    while (m_directory.length() > 1 && m_directory.Last() == '/')
        m_directory.RemoveLast();
    if (m_directory.empty())
        m_directory = wxS("/");
}

wxString OutputPath::Trim(const wxString& text)
{
    size_t start = 0;
    size_t end = text.length();
    while (start < end && IsAsciiSpace(text[start]))
        ++start;
    while (end > start && IsAsciiSpace(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

bool OutputPath::IsDirectoryWritable() const
{
    return !m_directory.empty() && wxDirExists(m_directory) && wxFileName::IsDirWritable(m_directory);
}

bool OutputPath::IsProgramFile(const wxString& path, const InitialFile& settings)
{
    return ProgramFiles::IsReadFile(path, settings) || ProgramFiles::IsSameFile(path, settings.PosFile);
}

bool OutputPath::IsReservedName() const
{
    wxString upper;
    for (wxUniChar c : m_name)
        upper += (c >= 'a' && c <= 'z') ? wxUniChar(c.GetValue() - 'a' + 'A') : c;
    return upper == wxS("KM.TXT");
}
