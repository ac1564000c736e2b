// The program's log target: every message cut like a message box, and a
// bounded number of them waiting for one box.
#include "app/ShownLog.h"
#include "app/ShownText.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Record
{
    wxLogLevel level;
    wxString text;
};

// Stands for the toolkit's log: notes what it is given and its flushes.
class ShownRecords : public wxLog
{
public:
    ShownRecords(std::vector<Record>& records, int& flushes) : m_records(records), m_flushes(flushes) {}
    void Flush() override { ++m_flushes; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        m_records.push_back({level, msg});
    }

private:
    std::vector<Record>& m_records;
    int& m_flushes;
};

class ShownLogTest : public ::testing::Test
{
protected:
    void Log(wxLogLevel level, const wxString& text) { log.LogRecord(level, text, wxLogRecordInfo()); }

    std::vector<Record> records;
    int flushes = 0;
    ShownLog log{new ShownRecords(records, flushes), 10};
};

TEST_F(ShownLogTest, CutsEveryMessageLikeAMessageBox)
{
    const wxString kanji(wxUniChar(0x6F22), 3000000);
    wxString manyLines;
    for (int i = 0; i < 1000; ++i)
        manyLines << "line " << i << '\n';
    const wxString texts[] = {"can't open file '" + kanji + "' (No such file or directory)", manyLines, "short"};
    for (const wxString& t : texts)
        Log(wxLOG_Error, t);
    Log(wxLOG_Debug, kanji);
    ASSERT_EQ(records.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(records[i].text, ShownText::Message(texts[i]));
    EXPECT_EQ(records[3].text, ShownText::Message(kanji)) << "debug output too";
    EXPECT_EQ(records[2].text, "short");
    EXPECT_TRUE(records[0].text.StartsWith("can't open file '" + wxString(wxUniChar(0x6F22), 50)));
}

// Beyond the bound only the latest waits; the flush tells how many were
// left out, at the level of the gravest, and the count starts again.
TEST_F(ShownLogTest, KeepsABoundedNumberOfMessagesUntilTheFlush)
{
    for (int i = 1; i <= 1000; ++i)
        Log(i == 500 ? wxLOG_Error : wxLOG_Warning, wxString::Format("message %d", i));
    Log(wxLOG_Debug, "debug");
    Log(wxLOG_Status, "status");
    ASSERT_EQ(records.size(), 12u) << "debug and status messages are not kept for the box";
    EXPECT_EQ(records[9].text, "message 10");
    EXPECT_EQ(records[10].text, "debug");
    log.Flush();
    ASSERT_EQ(records.size(), 14u);
    EXPECT_EQ(records[12].level, wxLOG_Error);
    EXPECT_TRUE(records[12].text.Contains(" 989 ")) << records[12].text;
    EXPECT_EQ(records[13].level, wxLOG_Warning);
    EXPECT_EQ(records[13].text, "message 1000");
    EXPECT_EQ(flushes, 1);

    for (int i = 0; i < 11; ++i)
        Log(wxLOG_Message, "again");
    log.Flush();
    ASSERT_EQ(records.size(), 14u + 11u) << "one beyond the bound is the latest, with no count";
    EXPECT_EQ(flushes, 2);
}

// Installed as the framework's log, it gets what the program logs.
TEST_F(ShownLogTest, TakesTheFrameworksMessagesWhenActive)
{
    wxLog* previous = wxLog::SetActiveTarget(&log);
    wxLogError("can't open file '%s'", wxString('x', 100000));
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, ShownText::Message("can't open file '" + wxString('x', 100000) + "'"));
}
} // namespace
