#pragma once
// The configuration parser reads the settings from a text in memory, so its
// messages name no file ("file '', line 3: ...") and count the lines of the
// text it was given, which holds only the lines the program reads. While a
// file is parsed, this names it for the log and maps the lines back.
#include <wx/string.h>

#include <vector>

class ParsedFile
{
public:
    // fileLines[i]: the file's own line (from 1) of the parsed text's line i + 1.
    ParsedFile(const wxString& path, std::vector<size_t> fileLines);
    ~ParsedFile();
    ParsedFile(const ParsedFile&) = delete;
    ParsedFile& operator=(const ParsedFile&) = delete;

    // A parser's message on the file with the file's name in place of the
    // empty one and the file's own line numbers; any other message as it is.
    static wxString Named(const wxString& message);

private:
    wxString m_path;
    std::vector<size_t> m_fileLines;
    ParsedFile* m_outer;
};
