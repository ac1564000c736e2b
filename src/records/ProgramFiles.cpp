/*
 * Decides whether two names lead to one file, and whether a path leads to any file the program
 * reads from its settings.
 */
#include "records/ProgramFiles.h"
#include "records/InitialFile.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>

namespace
{
// Where a name that leads to no file would put one: its folder as the system
// resolves it, then the name.
wxString PlaceOf(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    wxString folder = name.GetPath();
    // When the folder exists, realpath resolves its links and dot parts; otherwise the absolute
    // folder is kept as written.
    if (char* real = realpath(folder.fn_str(), nullptr))
    {
        folder = wxString(real, *wxConvFileName);
        free(real);
    }
    return folder + "/" + name.GetFullName();
}
} // namespace

bool ProgramFiles::IsSameFile(const wxString& a, const wxString& b)
{
    // An unset name matches nothing, so empty settings fields never match a path.
    if (a.empty() || b.empty())
        return false;
    wxStructStat sa, sb;
    const bool hasA = wxStat(a, &sa) == 0;
    const bool hasB = wxStat(b, &sb) == 0;
    // stat follows links, so a link and its target, or two hard links, give the same device and
    // inode.
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // A name that exists never matches one that does not; two missing names match when they land
    // in the same place.
    return !hasA && !hasB && PlaceOf(a) == PlaceOf(b);
}

bool ProgramFiles::IsReadFile(const wxString& path, const InitialFile& settings)
{
    for (const wxString* own : {&settings.IniFile, &settings.UserIniFile, &settings.DatabaseFilename,
                                &settings.PageViewStartModFile, &settings.IconFilename, &settings.LogoFilename,
                                &settings.SearchLogoFilename})
        if (IsSameFile(path, *own))
            return true;
    return false;
}
