#pragma once
// The output file name as the user gave it: trimmed, split into its folder
// and its name, and the checks made before anything is written.
#include <wx/string.h>

class InitialFile;

class OutputPath
{
public:
    explicit OutputPath(const wxString& path);

    // Removes ASCII white space (space, tab, CR, LF, VT, FF) from both ends.
    static wxString Trim(const wxString& text);

    // The folder, without a trailing separator unless it is the root; empty
    // when the path names no folder.
    const wxString& GetDirectory() const { return m_directory; }
    // The name and extension; empty when the path ends in a separator.
    const wxString& GetName() const { return m_name; }

    // The folder exists and can be written; a missing folder part fails.
    // A relative folder is taken from the current directory.
    bool IsDirectoryWritable() const;
    // "KM.TXT" in any letter case may not be chosen as an output file.
    bool IsReservedName() const;
    // The path leads to one of the program's own files (ProgramFiles) or to
    // the position file. Written over, the next start would lose it.
    static bool IsProgramFile(const wxString& path, const InitialFile& settings);

private:
    wxString m_directory;
    wxString m_name;
};
