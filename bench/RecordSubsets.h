#pragma once
// Databases of the first 8,192, 16,384 and 32,760 records of the full-size
// one, written once per run into a temporary folder.
#include <wx/filename.h>
#include <wx/string.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline wxString FullDatabasePath()
{
    const char* env = std::getenv("VORLISK_FULL_DB");
    return env ? wxString::FromUTF8(env) : wxString::FromUTF8(VORLISK_FULL_DB);
}

// The path of a database holding the header and the first count records.
inline wxString RecordSubset(int count)
{
    static const wxString dir = [] {
        wxString path = wxFileName::CreateTempFileName("vorlisk-bench");
        wxRemoveFile(path);
        wxFileName::Mkdir(path, 0700, wxPATH_MKDIR_FULL);
        return path;
    }();
    wxString path = dir + wxString::Format("/db-%d.csv", count);
    if (wxFileName::FileExists(path))
        return path;
    FILE* in = std::fopen(FullDatabasePath().utf8_str(), "rb");
    FILE* out = std::fopen(path.utf8_str(), "wb");
    if (!in || !out)
        std::abort();
    int lines = 0, c;
    while (lines <= count && (c = std::fgetc(in)) != EOF)
    {
        std::fputc(c, out);
        if (c == '\n')
            ++lines;
    }
    std::fclose(in);
    std::fclose(out);
    return path;
}

// Keys of an any-key search over the whole line that about 55 % of the
// records match, in every subset alike.
constexpr const wchar_t* kAboutHalf = L"ス ア";
