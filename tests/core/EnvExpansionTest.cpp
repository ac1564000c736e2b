// The one-pass expansion of settings values against the framework's own.
#include "records/EnvExpansion.h"
#include "InitialFileTestUtil.h"

#include <wx/config.h>
#include <wx/intl.h>

namespace
{
// The framework's warnings while it expands.
class WarningCount : public wxLog
{
public:
    WarningCount() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~WarningCount() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<wxString> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override { messages.push_back(msg); }

private:
    wxLog* m_previous;
};

class EnvExpansionTest : public SettingsWorld
{
protected:
    void SetUp() override
    {
        SettingsWorld::SetUp();
        SetEnv("VORLISK_T_V", "val");
        SetEnv("VORLISK_T_E", "");
        SetEnv("VORLISK_T_U", nullptr);
    }

    // The same value and, for the framework's warning per open bracket, the
    // count and the first one's bracket and position.
    void ExpectAsTheFramework(const wxString& text)
    {
        WarningCount warnings;
        const wxString reference = wxExpandEnvVars(text);
        const EnvExpansion::Result r = EnvExpansion::Expand(text, 1 << 16);
        ASSERT_FALSE(r.tooLong) << text;
        EXPECT_EQ(r.value, reference) << text;
        ASSERT_EQ(r.unclosed, warnings.messages.size()) << text;
        if (r.unclosed > 0)
        {
            EXPECT_EQ(warnings.messages[0],
                      wxString::Format(_("Environment variables expansion failed: missing '%c' at position %u in '%s'."),
                                       r.missing, static_cast<unsigned>(r.firstUnclosed), text))
                << text;
        }
    }
};

TEST_F(EnvExpansionTest, ExpandsAsTheFramework)
{
    const char* cases[] = {
        "$VORLISK_T_V", "${VORLISK_T_V}", "$(VORLISK_T_V)", "${VORLISK_T_V", "$(VORLISK_T_V}", "a$VORLISK_T_V/b",
        "$VORLISK_T_U", "${VORLISK_T_U}", "$(VORLISK_T_U", "${VORLISK_T_E}x", "$", "$$", "${}", "$(", "\\$VORLISK_T_V",
        "\\\\$VORLISK_T_V", "\\%", "\\x\\", "%VORLISK_T_V%", "${VORLISK_T_V${VORLISK_T_V}", "x${VORLISK_T_U)y",
        "$VORLISK_T_V_", "C:\\Program Files\\$VORLISK_T_V"};
    for (const char* c : cases)
        ExpectAsTheFramework(c);
    ExpectAsTheFramework(wxString::FromUTF8("$VORLISK_T_V\xC3\xA9 ${VORLISK_T_U\xE6\xBC\xA2}"));

    // Every sequence of up to four of the pieces that matter.
    const wxString pieces[] = {"$", "{", "}", "(", ")", "\\", "%", "VORLISK_T_V", "VORLISK_T_E", "VORLISK_T_U", "_",
                               wxString::FromUTF8("\xC3\xA9"), " "};
    std::vector<wxString> texts = {""};
    for (int length = 1; length <= 4; ++length)
    {
        std::vector<wxString> longer;
        for (const wxString& t : texts)
            for (const wxString& p : pieces)
                longer.push_back(t + p);
        for (const wxString& t : longer)
            ExpectAsTheFramework(t);
        texts.swap(longer);
    }
}

// What the variables add is bounded; the bound itself is allowed.
TEST_F(EnvExpansionTest, StopsBeyondWhatTheVariablesMayAdd)
{
    EXPECT_EQ(EnvExpansion::Expand("$VORLISK_T_V-${VORLISK_T_V}", 6).value, "val-val");
    const EnvExpansion::Result beyond = EnvExpansion::Expand("$VORLISK_T_V$VORLISK_T_V$VORLISK_T_V", 8);
    EXPECT_TRUE(beyond.tooLong);
    EXPECT_EQ(beyond.value, "");
    EXPECT_FALSE(EnvExpansion::Expand(wxString('x', 100000) + "$VORLISK_T_U", 8).tooLong)
        << "the value's own length does not count";
}

// A value of a hundred thousand open brackets: counted, not warned about.
TEST_F(EnvExpansionTest, CountsOpenBracketsWithoutAWarning)
{
    wxString text;
    for (int i = 0; i < 100000; ++i)
        text += "${VORLISK_T_E";
    WarningCount warnings;
    const EnvExpansion::Result r = EnvExpansion::Expand(text, 1 << 16);
    EXPECT_TRUE(warnings.messages.empty());
    EXPECT_EQ(r.value, "");
    EXPECT_EQ(r.unclosed, 100000u);
    EXPECT_EQ(r.firstUnclosed, 14u);
    EXPECT_EQ(r.missing, '}');
}
} // namespace
