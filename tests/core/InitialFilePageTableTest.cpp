/*
 * Checks how InitialFile::ReadStartModFile builds its page table from a text file, and how
 * PageTableKey and PageTablePage split each entry into a key and a page number. Each test writes
 * pages.txt under work/ and reads it back by the bare name, so work is the current directory.
 */
#include "InitialFileTestUtil.h"
#include "OrdinaryUser.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Copies only the first PageTableCount slots of PageTable, so a test compares the filled part of
// the table and nothing past it.
std::vector<wxString> Entries(const InitialFile& s)
{
    return std::vector<wxString>(s.PageTable, s.PageTable + s.PageTableCount);
}

TEST_F(SettingsWorld, PageTableTakesEveryNonEmptyLine)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::wstring> entries;
    };
    // Carriage return, line feed, their pair and backspace each end a line. An empty line is
    // dropped but a line of blanks is kept, so "a\n\nb" gives two entries and "\n\r\n" gives none.
    const Case cases[] = {
        {"empty file", "", {}},
        {"only line ends", "\n\r\n\r\b\n\n", {}},
        {"empty lines between", "a\n\nb\r\n\r\nc", {L"a", L"b", L"c"}},
        {"every kind of line end", "a\rb\bc\r\nd\n", {L"a", L"b", L"c", L"d"}},
        {"a line of blanks is an entry", "         \n199501   3\n", {L"         ", L"199501   3"}},
        {"unsorted lines are kept in file order", "199502   9\n199501   3\n", {L"199502   9", L"199501   3"}},
        {"a bad byte costs one character", "1995\x80" "03   12\n\x93\x0a\x93", {L"1995\ufffd03   12", L"\ufffd", L"\ufffd"}},
    };
    for (const Case& c : cases)
    {
        Write("work/pages.txt", c.bytes);
        InitialFile s;
        s.ReadStartModFile("pages.txt");
        EXPECT_EQ(Entries(s), std::vector<wxString>(c.entries.begin(), c.entries.end())) << c.name;
    }
}

TEST_F(SettingsWorld, PageTableHoldsAtMostAThousandEntries)
{
    // Each number has an empty line before it and CRLF after it, so only the numbered lines count.
    // With 1200 of them the table stops at the first thousand, and entry 999 is "1000".
    for (int lines : {1000, 1200})
    {
        std::string bytes;
        for (int i = 1; i <= lines; ++i)
            bytes += "\n" + std::to_string(i) + "\r\n";
        Write("work/pages.txt", bytes);
        InitialFile s;
        s.ReadStartModFile(Expand("{cwd}/pages.txt"));
        ASSERT_EQ(s.PageTableCount, 1000) << lines;
        EXPECT_EQ(s.PageTable[0], "1");
        EXPECT_EQ(s.PageTable[999], "1000");
    }
}

TEST_F(SettingsWorld, PageTableMissingOrUnreadableGivesNoTable)
{
    wxFileName::Mkdir(Expand("{cwd}/folder"), 0700, 0);
    for (const char* name : {"", "missing.txt", "folder", "folder/"})
    {
        InitialFile s;
        LogCapture log;
        s.ReadStartModFile(name);
        EXPECT_EQ(s.PageTableCount, 0) << name;
        EXPECT_TRUE(log.messages.empty()) << name;
    }
    {
        // Read by an ordinary user, whom permissions stop.
        Write("work/pages.txt", "199501   3\n");
        // The empty name, the missing file and the folders above fail silently. A file blocked by
        // mode 0 under folders open to all is the one failure that is logged, once, by the name as
        // given.
        chmod(Expand("{cwd}/pages.txt").utf8_str(), 0);
        chmod(m_tmp.Path().utf8_str(), 0755);
        chmod(m_cwd.utf8_str(), 0755);
        EXPECT_EQ(OrdinaryUser::Run([] {
                      InitialFile s;
                      LogCapture log;
                      s.ReadStartModFile("pages.txt");
                      STEP_CHECK(s.PageTableCount == 0);
                      STEP_CHECK(log.Count("can't open file 'pages.txt'") == 1);
                      return std::string();
                  }),
                  "");
    }
}

// The key is the first nine characters. The page comes from at most the next four, with leading
// blanks and a sign allowed, and ends at a non-digit. So "199503     12" gives "199503   " and "
// 12", hence 12, and "1234567" after a key gives 1234. Characters are counted, not bytes, and a
// full-width digit is no digit.
TEST_F(SettingsWorld, PageTableKeysAndPagesCountCharacters)
{
    struct Case
    {
        std::wstring entry;
        std::wstring key;
        int page;
    };
    const Case cases[] = {
        {L"199503     12", L"199503   ", 12},     // issue line, page after blanks
        {L"199503 12   7", L"199503 12", 7},      // twelfth article
        {L"199503   0012x", L"199503   ", 12},
        {L"199503   1234567", L"199503   ", 1234}, // only four characters
        {L"199503   12 3", L"199503   ", 12},     // the number ends at a non-digit
        {L"199503  1abcd", L"199503  1", 0},      // no digit
        {L"199503   -5", L"199503   ", -5},        // signed, as the load reads it
        {L"199503   +7", L"199503   ", 7},
        {L"1995031", L"1995031", 0},               // shorter than a key
        {L"日本語のキーです。１23", L"日本語のキーです。", 0},
        {L"日本語のキーです。123", L"日本語のキーです。", 123},
    };
    std::wstring text;
    for (const Case& c : cases)
        text += c.entry + L"\n";
    m_tmp.WriteText("work/pages.txt", wxString(text));
    InitialFile s;
    s.ReadStartModFile("pages.txt");
    ASSERT_EQ(s.PageTableCount, static_cast<int>(sizeof cases / sizeof cases[0]));
    for (int i = 0; i < s.PageTableCount; ++i)
    {
        EXPECT_EQ(s.PageTableKey(i), wxString(cases[i].key)) << i;
        EXPECT_EQ(s.PageTablePage(i), cases[i].page) << i;
    }
    // An index outside 0 to PageTableCount-1 gives an empty key and page 0.
    EXPECT_EQ(s.PageTableKey(s.PageTableCount), "");
    EXPECT_EQ(s.PageTablePage(-1), 0);
}
} // namespace
