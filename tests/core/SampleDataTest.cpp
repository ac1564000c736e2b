// The bundled sample must start as shipped: its settings name files that
// exist, and its database and page-offset file are clean CP932.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/arrstr.h>

#include <set>

#include "records/Cp932.h"
#include "records/CsvInputFile.h"
#include "records/InitialFile.h"

namespace
{
const wxString kSampleDir = wxFileName(__FILE__).GetPath() + "/../../sample";

class SampleData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldCwd = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(kSampleDir));
        m_settings.Load();
    }
    void TearDown() override { wxSetWorkingDirectory(m_oldCwd); }

    // The file's lines, each ending in CR; fails on a bad byte or an unencodable
    // character, which the codec turns into U+FFFD and "?".
    wxArrayString CleanLines(const wxString& path)
    {
        wxString text;
        EXPECT_TRUE(Cp932::ReadFile(path, text)) << path;
        EXPECT_EQ(text.Find(wxUniChar(0xFFFD)), wxNOT_FOUND) << path;
        EXPECT_EQ(text.Find('?'), wxNOT_FOUND) << path;
        EXPECT_TRUE(text.EndsWith("\r\n")) << path;
        return wxSplit(text.Left(text.length() - 1), '\n', 0);
    }

    InitialFile m_settings;

private:
    wxString m_oldCwd;
};

TEST_F(SampleData, SettingsNameExistingFilesAndTheViewerCommand)
{
    EXPECT_TRUE(wxFileExists(m_settings.DatabaseFilename)) << m_settings.DatabaseFilename;
    EXPECT_TRUE(wxFileExists(m_settings.PageViewStartModFile)) << m_settings.PageViewStartModFile;
    EXPECT_TRUE(wxFileExists(m_settings.LogoFilename)) << m_settings.LogoFilename;
    EXPECT_TRUE(wxFileExists(m_settings.SearchLogoFilename)) << m_settings.SearchLogoFilename;
    EXPECT_TRUE(wxFileExists(m_settings.IconFilename)) << m_settings.IconFilename;
    EXPECT_TRUE(wxDirExists(m_settings.PdfFileRootDir)) << m_settings.PdfFileRootDir;
    EXPECT_TRUE(m_settings.MainTitle.StartsWith(wxS("ケルモ総目次"))) << m_settings.MainTitle;
    EXPECT_EQ(m_settings.PageViewer, "/usr/bin/mupdf");
    // The escaped quotes survive the settings format and keep a path with blanks whole.
    EXPECT_EQ(m_settings.PageViewerParam, "\"%pdf%\" %page%");
}

TEST_F(SampleData, PageTableIsReadAndSortedByKey)
{
    ASSERT_GT(m_settings.PageTableCount, 0);
    for (int i = 1; i < m_settings.PageTableCount; ++i)
        EXPECT_LT(m_settings.PageTableKey(i - 1), m_settings.PageTableKey(i)) << "entry " << i;
    for (int i = 0; i < m_settings.PageTableCount; ++i)
        EXPECT_GT(m_settings.PageTablePage(i), 0) << m_settings.PageTable[i];
    CleanLines(m_settings.PageViewStartModFile);
}

TEST_F(SampleData, DatabaseIsCleanAndUsesTheCharactersThatNeedCp932)
{
    const wxArrayString lines = CleanLines(m_settings.DatabaseFilename);
    ASSERT_GT(lines.size(), 1000u);
    EXPECT_TRUE(lines[0].StartsWith(wxS("発行年,月号,"))) << lines[0];
    wxString all;
    for (const wxString& line : lines)
    {
        EXPECT_TRUE(line.EndsWith("\r")) << line;
        all += line;
    }
    // Characters that strict Shift-JIS converters lose, and half-width kana.
    for (const wchar_t* c : {wxS("①"), wxS("～"), wxS("－"), wxS("髙"), wxS("㈱"), wxS("ﾏｲｺﾝ")})
        EXPECT_TRUE(all.Contains(c)) << c;
}

TEST_F(SampleData, EveryRecordSplitsIntoTheHeaderFieldsWithQuotedTextIntact)
{
    CsvInputFile file;
    ASSERT_TRUE(file.Open(m_settings.DatabaseFilename));
    wxString line, fields[40];
    ASSERT_TRUE(file.ReadLine(line));
    const int count = CsvInputFile::SplitFields(line, fields, 40, false, false);
    EXPECT_EQ(count, 13);
    EXPECT_EQ(fields[4], wxS("種類"));
    EXPECT_EQ(fields[5], wxS("開始ページ"));
    std::set<wxString> values;
    int records = 0, withComma = 0;
    while (file.ReadLine(line))
    {
        ++records;
        ASSERT_EQ(CsvInputFile::SplitFields(line, fields, 40, false, false), count) << line;
        for (int f = 0; f < count; ++f)
        {
            values.insert(fields[f]);
            if (fields[f].Contains(","))
                ++withComma;
        }
    }
    EXPECT_GT(records, 1000);
    EXPECT_GT(withComma, 100);
    // Commas inside quotes, quotes after the quoted part, quotes in unquoted text.
    for (const wchar_t* text : {wxS("音, 光, そして\"動き\""), wxS("部品代1,000円以下で作る"),
                                wxS("いわゆる\"定番\"回路を見直す"), wxS("\"ケルモ賞\"の応募要項")})
        EXPECT_EQ(values.count(text), 1u) << text;
}
} // namespace
