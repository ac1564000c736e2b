#pragma once
// A temporary folder for one test, removed with everything in it afterwards,
// and the names of parameterised cases.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/string.h>
#include <cctype>
#include <string>

#include "records/Cp932.h"

class TempDir
{
public:
    TempDir()
    {
        m_path = wxFileName::CreateTempFileName("vorlisk");
        wxRemoveFile(m_path);
        wxFileName::Mkdir(m_path, 0700, wxPATH_MKDIR_FULL);
    }
    ~TempDir() { wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE); }
    const wxString& Path() const { return m_path; }
    wxString operator/(const wxString& name) const { return m_path + "/" + name; }

    // Writes raw bytes (the files under test are CP932).
    void WriteBytes(const wxString& name, const std::string& bytes) const
    {
        wxFileName fn(*this / name);
        wxFileName::Mkdir(fn.GetPath(), 0700, wxPATH_MKDIR_FULL);
        FILE* f = fopen(fn.GetFullPath().utf8_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    void WriteText(const wxString& name, const wxString& text) const { WriteBytes(name, Cp932::Encode(text)); }

private:
    wxString m_path;
};

// Names a parameterised case after its name field: other characters than
// letters and digits become underscores.
struct CaseName
{
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    }
};
