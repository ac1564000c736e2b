#pragma once
// The files the program reads at start-up, which no file it writes may take
// the place of: written over, the next start would lose them.
#include <wx/string.h>

class InitialFile;

class ProgramFiles
{
public:
    // Both names lead to one file, however they are spelt (other folders on
    // the way, links, hard links); a file that does not exist yet by where
    // its name puts it.
    static bool IsSameFile(const wxString& a, const wxString& b);
    // The path leads to the settings file, the user settings file, the
    // database, the page-offset file, the icon or one of the two logos.
    static bool IsReadFile(const wxString& path, const InitialFile& settings);
};
