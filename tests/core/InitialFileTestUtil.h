#pragma once
// A temporary world for the settings object: a current directory, a home
// directory and environment variables, all put back after each test.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/string.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestUtil.h"
#include "records/InitialFile.h"

// Records what the framework's log receives while it lives.
class LogCapture : public wxLog
{
public:
    LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }

    int Count(const wxString& part) const
    {
        int n = 0;
        for (const wxString& m : messages)
            if (m.Contains(part))
                ++n;
        return n;
    }
    std::vector<wxString> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { messages.push_back(msg); }

private:
    wxLog* m_previous;
};

class SettingsWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldCwd = wxGetCwd();
        wxFileName::Mkdir(m_tmp / "work", 0700, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(m_tmp / "home", 0700, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(wxSetWorkingDirectory(m_tmp / "work"));
        m_cwd = wxGetCwd();
        m_home = m_tmp / "home";
        SetEnv("HOME", m_home.utf8_str().data());
    }

    void TearDown() override
    {
        wxSetWorkingDirectory(m_oldCwd);
        for (auto it = m_savedEnv.rbegin(); it != m_savedEnv.rend(); ++it)
        {
            if (it->second.first)
                setenv(it->first.c_str(), it->second.second.c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

    // Sets (or with a null value unsets) a variable until the test ends.
    void SetEnv(const std::string& name, const char* value)
    {
        if (!m_savedEnv.count(name))
        {
            const char* old = getenv(name.c_str());
            m_savedEnv[name] = std::make_pair(old != nullptr, std::string(old ? old : ""));
        }
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

    // "{cwd}", "{home}" and "{tmp}" stand for this test's folders.
    wxString Expand(const wxString& text) const
    {
        wxString s = text;
        s.Replace("{cwd}", m_cwd);
        s.Replace("{home}", m_home);
        s.Replace("{tmp}", m_tmp.Path());
        return s;
    }

    // Writes a file below the temporary root; its text is CP932 bytes, in
    // which the ASCII placeholders of Expand are replaced.
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::string out = bytes;
        const std::pair<std::string, wxString> marks[] = {{"{cwd}", m_cwd}, {"{home}", m_home}, {"{tmp}", m_tmp.Path()}};
        for (const auto& m : marks)
        {
            const std::string with(m.second.utf8_str());
            for (size_t at = out.find(m.first); at != std::string::npos; at = out.find(m.first, at + with.size()))
                out.replace(at, m.first.size(), with);
        }
        m_tmp.WriteBytes(name, out);
    }

    std::unique_ptr<InitialFile> Loaded() const
    {
        std::unique_ptr<InitialFile> settings(new InitialFile);
        settings->Load();
        return settings;
    }

    TempDir m_tmp;
    wxString m_cwd;
    wxString m_home;

private:
    wxString m_oldCwd;
    std::map<std::string, std::pair<bool, std::string>> m_savedEnv;
};
