#pragma once
// What any reader of a database file must get out of its bytes: every line
// that has characters, decoded, nothing dropped. Shared by the tests and the
// fuzz targets.
#include <wx/string.h>

#include <string>
#include <vector>

#include "records/Cp932.h"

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
