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
    const std::wstring text = Cp932::Decode(bytes).ToStdWstring();
    std::vector<wxString> lines;
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i == text.size() || text[i] == L'\n' || text[i] == L'\r' || text[i] == L'\b')
        {
            if (i > begin)
                lines.emplace_back(text.data() + begin, i - begin);
            begin = i + 1;
        }
    }
    return lines;
}
