#pragma once
// The bad-input files under tests/fixtures/bad/ and what any reader must get
// out of them: every line that has characters, decoded, nothing dropped.
#include <wx/dir.h>
#include <wx/string.h>

#include <cstdio>
#include <string>
#include <vector>

#include "records/Cp932.h"

inline std::string BadFixturePath(const std::string& name)
{
    return std::string(VORLISK_FIXTURES) + "/bad/" + name;
}

inline std::string ReadBadFixture(const std::string& name)
{
    std::string bytes;
    FILE* f = fopen(BadFixturePath(name).c_str(), "rb");
    if (!f)
        return bytes;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

inline std::vector<std::string> BadFixtureNames()
{
    std::vector<std::string> names;
    wxDir dir(BadFixturePath(""));
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name))
        names.push_back(std::string(name.utf8_str()));
    return names;
}

// The non-empty lines of the decoded bytes; LF, CR and backspace end lines.
inline std::vector<wxString> DecodedLines(const std::string& bytes)
{
    const wxString text = Cp932::Decode(bytes);
    std::vector<wxString> lines;
    wxString line;
    for (wxString::const_iterator it = text.begin();; ++it)
    {
        const bool end = it == text.end();
        if (end || *it == '\n' || *it == '\r' || *it == '\b')
        {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            if (end)
                break;
        }
        else
        {
            line += *it;
        }
    }
    return lines;
}
