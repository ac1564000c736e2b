#include "output/OutputPath.h"
#include "records/InitialFile.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>

namespace
{
bool IsAsciiSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Where a name that leads to no file would put one: its folder as the system
// resolves it, then the name.
wxString PlaceOf(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    wxString folder = name.GetPath();
    if (char* real = realpath(folder.fn_str(), nullptr))
    {
        folder = wxString(real, *wxConvFileName);
        free(real);
    }
    return folder + "/" + name.GetFullName();
}
} // namespace

OutputPath::OutputPath(const wxString& path)
{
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

bool OutputPath::IsSameFile(const wxString& a, const wxString& b)
{
    if (a.empty() || b.empty())
        return false;
    wxStructStat sa, sb;
    const bool hasA = wxStat(a, &sa) == 0;
    const bool hasB = wxStat(b, &sb) == 0;
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return !hasA && !hasB && PlaceOf(a) == PlaceOf(b);
}

bool OutputPath::IsProgramFile(const wxString& path, const InitialFile& settings)
{
    for (const wxString* own : {&settings.IniFile, &settings.UserIniFile, &settings.PosFile,
                                &settings.PageViewStartModFile})
        if (IsSameFile(path, *own))
            return true;
    return false;
}

bool OutputPath::IsReservedName() const
{
    wxString upper;
    for (wxUniChar c : m_name)
        upper += (c >= 'a' && c <= 'z') ? wxUniChar(c.GetValue() - 'a' + 'A') : c;
    return upper == wxS("KM.TXT");
}
