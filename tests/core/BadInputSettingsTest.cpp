// The settings reader and the page-table reader over broken files.
#include "BadInputTestUtil.h"
#include "InitialFileTestUtil.h"
#include "app/ShownLog.h"

namespace
{
// Counts the assertions that fire while it lives.
class AssertCapture
{
public:
    AssertCapture() : m_previous(wxSetAssertHandler(&AssertCapture::Record)) { s_messages.clear(); }
    ~AssertCapture() { wxSetAssertHandler(m_previous); }
    static std::vector<wxString> s_messages;

private:
    static void Record(const wxString& file, int line, const wxString&, const wxString& cond, const wxString&)
    {
        s_messages.push_back(wxString::Format("%s:%d: %s", file, line, cond));
    }
    wxAssertHandler_t m_previous;
};
std::vector<wxString> AssertCapture::s_messages;

TEST_F(SettingsWorld, EmptySettingsFileLeavesTheDefaults)
{
    Write("work/Vorlisk.ini", ReadBadFixture("settings-empty.ini"));
    const InitialFile defaults;
    std::unique_ptr<InitialFile> s = Loaded();
    EXPECT_EQ(s->IniRoot, Expand("{cwd}/"));
    EXPECT_EQ(s->MainTitle, defaults.MainTitle);
    EXPECT_EQ(s->DatabaseFilename, defaults.DatabaseFilename);
    EXPECT_EQ(s->FieldLabelFontSize, defaults.FieldLabelFontSize);
    EXPECT_EQ(s->PosFile, defaults.PosFile);
    EXPECT_EQ(s->PageTableCount, 0);
}

// A bad byte costs its own character: the rest of the value, the line end
// after a lead byte and the next line all survive; so does a NUL.
TEST_F(SettingsWorld, UndecodableBytesCostOneCharacterEach)
{
    Write("work/Vorlisk.ini", ReadBadFixture("settings-bad-bytes.ini"));
    std::unique_ptr<InitialFile> s = Loaded();
    EXPECT_EQ(s->MainTitle, wxString(L"\ufffd \u96d1\u8a8c\ufffd\u7d22\u5f15\ufffd"));
    EXPECT_EQ(s->PageViewerParam, wxString(L"\ufffd@%s"));
    EXPECT_EQ(s->DatabaseFilename, Expand(L"{cwd}/db\ufffd.csv")) << "a damaged key name is only another key";
    EXPECT_EQ(s->PageViewer, wxString(L"viewer\ufffd"));
    EXPECT_EQ(s->FieldLabelFontSize, 9) << "a number with a bad byte inside is no number";
    EXPECT_EQ(s->IconFilename, Expand(L"{cwd}/icon\ufffd\ufffd.ico"));
    EXPECT_EQ(s->LogoFilename, Expand(L"{cwd}/logo.png\ufffd")) << "a lead byte at the end of the file";

    // A NUL, which the configuration parser would take for the file's end.
    Write("work/Vorlisk.ini", std::string("PageViewer=a\0b\r\nMainTitle=after\r\n", 33));
    s = Loaded();
    EXPECT_EQ(s->PageViewer, wxString(L"a\ufffdb"));
    EXPECT_EQ(s->MainTitle, "after");
}

// Lines the configuration format frowns on: an entry without a name and a
// section header given twice raise no assertion (a dialog in the program),
// a header without its bracket is logged and skipped, and the keys around
// them are read.
TEST_F(SettingsWorld, OddSettingsLinesRaiseNoAssertion)
{
    Write("work/Vorlisk.ini", ReadBadFixture("settings-odd-lines.ini"));
    AssertCapture asserts;
    LogCapture log;
    std::unique_ptr<InitialFile> s = Loaded();
    EXPECT_TRUE(AssertCapture::s_messages.empty()) << AssertCapture::s_messages.front();
    EXPECT_EQ(s->MainTitle, "kept");
    EXPECT_FALSE(s->DetailAutoShow) << "the key after the broken header is at the top level";
    EXPECT_FALSE(s->PageAutoShow) << "a key inside a section is not a setting";
    EXPECT_EQ(log.Count("unexpected character"), 1);
}

// The parser's messages, as the program's log shows them, name the file
// they are about and its own line, though the parser is given only the
// lines the program reads (comments, CR LF ends and other keys dropped).
// Another message with an empty name in quotes is left as it is.
TEST_F(SettingsWorld, ParseMessagesNameTheFileAndItsOwnLine)
{
    Write("work/Vorlisk.ini",
          "; a comment\r\nOtherKey=1\r\n\r\nMainTitle=kept\r\nno equals sign\r\nPosFileName=v.pos\r\n[bad\r\n"
          "PageViewer=one\r\n; between\r\npageviewer=two\r\n");
    Write("work/v.pos", "# positions\nMainWindow_Left=5\n\njunk line\n");
    std::vector<wxString> shown;
    class Shown : public wxLog
    {
    public:
        explicit Shown(std::vector<wxString>& to) : m_to(to) {}

    protected:
        void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { m_to.push_back(msg); }

    private:
        std::vector<wxString>& m_to;
    };
    ShownLog log(new Shown(shown));
    wxLog* previous = wxLog::SetActiveTarget(&log);
    std::unique_ptr<InitialFile> s = Loaded();
    s->ReadPositions();
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(s->MainTitle, "kept");
    EXPECT_EQ(s->MainWindow_Left, 5);
    const wxString ini = "'Vorlisk.ini'";
    const wxString pos = "'" + s->PosFile + "'";
    const auto has = [&](const wxString& file, const wxString& line) {
        for (const wxString& m : shown)
            if (m.Contains(file) && m.Contains(line))
                return true;
        return false;
    };
    EXPECT_TRUE(has(ini, "line 5")) << "the line without '='";
    EXPECT_TRUE(has(ini, "unexpected character")) << "the broken header, whose line the parser leaves out";
    EXPECT_TRUE(has(ini, "line 10: key 'pageviewer' was first found at line 8.")) << "both lines the file's";
    EXPECT_TRUE(has(pos, "line 4")) << "the position file's odd line";
    for (const wxString& m : shown)
    {
        EXPECT_FALSE(m.Contains("file ''")) << m;
        EXPECT_FALSE(m.Contains("group 'Vorlisk.ini'")) << "the top level's empty name is no file's: " << m;
    }
}

// Any file read as a page table gives its decoded non-empty lines, in order,
// up to the first thousand: the bad-input files and a generated one of 5,000
// lines.
TEST_F(SettingsWorld, PageTableOfBadFilesKeepsEveryDecodedLine)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : BadFixtureNames())
        files.emplace_back(name, ReadBadFixture(name));
    std::string big;
    for (int i = 0; i < 5000; ++i)
        big += wxString::Format("SKJ%06d%4d\r\n", i, i % 10000).ToStdString();
    files.emplace_back("5,000 lines", big);
    ASSERT_GT(files.size(), 5u);

    for (const auto& f : files)
    {
        Write("work/pages.txt", f.second);
        std::unique_ptr<InitialFile> s(new InitialFile);
        s->ReadStartModFile("pages.txt");
        std::vector<wxString> expected = DecodedLines(f.second);
        if (expected.size() > InitialFile::MaxPageTable)
            expected.resize(InitialFile::MaxPageTable);
        EXPECT_EQ(std::vector<wxString>(s->PageTable, s->PageTable + s->PageTableCount), expected) << f.first;
    }
}
} // namespace
