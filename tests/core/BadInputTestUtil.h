/*
 * Loads the bad-input fixtures by name. Paths are built under the VORLISK_FIXTURES directory,
 * bytes are read raw in binary mode, and the names listed are the directory's files.
 */
#pragma once
// The bad-input files under tests/fixtures/bad/; DecodedLines() says what any
// reader must get out of them.
#include <wx/dir.h>
#include <wx/string.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DecodedLines.h"

inline std::string BadFixturePath(const std::string& name)
{
    return std::string(VORLISK_FIXTURES) + "/bad/" + name;
}

inline std::string ReadBadFixture(const std::string& name)
{
    std::string bytes;
    FILE* f = fopen(BadFixturePath(name).c_str(), "rb");
    // A fixture that cannot be opened comes back as an empty string rather than as a failure.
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
