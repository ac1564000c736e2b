/*
 * Checks PageOpener, which decides what opening a page of an issue does. Decide takes a Request of
 * root folder, year, month, page, and viewer with its parameter template. It looks for the issue's
 * PDF among the four paths Candidates lists and returns an Outcome: Start with the viewer's argv,
 * Message with a caption and text, or Nothing. The fixture builds a TempDir with an existing
 * viewer and no PDF, and each test writes the files it needs; ViewerArguments, PadMonth and
 * NotAnOption are checked on their own too.
 */
#include "mainwin/PageOpener.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

namespace
{
using Args = std::vector<wxString>;

class PageOpenerTest : public ::testing::Test
{
protected:
    TempDir dir;
    PageOpener::Request request;

    // By default the request would open page 17 of month 3 of 2005; the root ends with a slash,
    // and the viewer exists as a file.
    void SetUp() override
    {
        request.root = dir / "CDROM/";
        request.year = "2005";
        request.month = "3";
        request.page = "17";
        request.pageNumber = 17;
        request.viewer = dir / "viewer";
        request.viewerParam = "/A page=%page% %pdf%";
        dir.WriteBytes("viewer", "#!/bin/sh\n");
    }
    // The absolute form Decide reports for a path inside the temporary folder.
    wxString Full(const wxString& name) const { return wxFileName(dir / name).GetFullPath(); }
};

TEST_F(PageOpenerTest, CandidatesAreTriedInOrderAndTheFirstPresentOneIsUsed)
{
    const char* names[] = {"CDROM/2005/KM200503.pdf", "CDROM/2005/kelmo_pdf/KM200503.pdf", "CDROM/2005/200503.pdf",
                           "CDROM/2005/kelmo_pdf/200503.pdf"};
    // Present: candidates k..4; the k-th must win.
    for (int k = 3; k >= 0; --k)
    {
        SCOPED_TRACE(names[k]);
        // Each round adds one file earlier in the list while the later ones stay. The earliest
        // present candidate must therefore win over every later one.
        dir.WriteBytes(names[k], "%PDF");
        const PageOpener::Outcome out = PageOpener::Decide(request);
        ASSERT_EQ(out.kind, PageOpener::Outcome::Start);
        EXPECT_EQ(out.argv.back(), Full(names[k]));
    }
}

TEST_F(PageOpenerTest, FourthCandidateWithTheViewerTemplate)
{
    dir.WriteBytes("CDROM/2005/kelmo_pdf/200503.pdf", "%PDF");
    // A folder named like an earlier candidate is not a file.
    wxFileName::Mkdir(dir / "CDROM/2005/KM200503.pdf", 0700, wxPATH_MKDIR_FULL);
    // The template's words become separate arguments: /A, then page=17 with %page% replaced inside
    // the word, then the PDF path for %pdf%.
    const PageOpener::Outcome out = PageOpener::Decide(request);
    ASSERT_EQ(out.kind, PageOpener::Outcome::Start);
    EXPECT_EQ(out.argv, (Args{dir / "viewer", "/A", "page=17", Full("CDROM/2005/kelmo_pdf/200503.pdf")}));
}

TEST_F(PageOpenerTest, AViewerNamedWithoutAFolderIsTheOneInTheCurrentFolder)
{
    dir.WriteBytes("CDROM/2005/KM200503.pdf", "%PDF");
    // Restored before the assertions, since a failing ASSERT returns at once and would leave the
    // working folder changed.
    const wxString previous = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.Path()));
    request.viewer = "viewer";
    const PageOpener::Outcome out = PageOpener::Decide(request);
    wxSetWorkingDirectory(previous);
    ASSERT_EQ(out.kind, PageOpener::Outcome::Start);
    // A bare viewer name gains ./ so that it names the file in the current folder.
    EXPECT_EQ(out.argv.front(), "./viewer");
}

TEST_F(PageOpenerTest, MonthPadding)
{
    // A single character gets a leading 0, a full-width digit included; two characters and empty
    // text stay as they are.
    EXPECT_EQ(PageOpener::PadMonth("3"), "03");
    EXPECT_EQ(PageOpener::PadMonth("12"), "12");
    EXPECT_EQ(PageOpener::PadMonth(""), "");
    EXPECT_EQ(PageOpener::PadMonth(wxS("３")), wxS("0３"));
    const std::vector<wxFileName> c = PageOpener::Candidates("CDROM/", "2005", "12");
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].GetFullPath(), "CDROM/2005/KM200512.pdf");
    EXPECT_EQ(c[1].GetFullPath(), "CDROM/2005/kelmo_pdf/KM200512.pdf");
    EXPECT_EQ(c[2].GetFullPath(), "CDROM/2005/200512.pdf");
    EXPECT_EQ(c[3].GetFullPath(), "CDROM/2005/kelmo_pdf/200512.pdf");
}

TEST_F(PageOpenerTest, EmptyPageDoesNothingEvenWhenTheFileIsMissing)
{
    // An empty page decides Nothing before any file is looked for, so no message about the missing
    // PDF appears.
    request.page = "";
    request.pageNumber = 0;
    EXPECT_EQ(PageOpener::Decide(request).kind, PageOpener::Outcome::Nothing);
}

TEST_F(PageOpenerTest, SupplementStartsNothingButAMissingViewerIsReported)
{
    dir.WriteBytes("CDROM/2005/KM200503.pdf", "%PDF");
    // -1 marks a supplement, so nothing is started even though the PDF exists. The viewer is still
    // checked before that, and a missing one gives a message whatever the page.
    request.page = "-1";
    request.pageNumber = -1;
    EXPECT_EQ(PageOpener::Decide(request).kind, PageOpener::Outcome::Nothing);

    request.viewer = "/no/such/viewer";
    const PageOpener::Outcome out = PageOpener::Decide(request);
    ASSERT_EQ(out.kind, PageOpener::Outcome::Message);
    EXPECT_EQ(out.caption, wxS("ページビューワが見つかりません"));
    EXPECT_EQ(out.message, wxS("ページビューワが見つかりません\n\n/no/such/viewer        \n\n"
                               "パスが正しく設定されているか確認してください。\n"
                               "パス指定の \\ は / に直して設定してください。"));
}

// No PDF exists in these cases. Years 1999 to 2012 name the year folder in the message, 2013 on
// name its subfolder, and earlier or empty years give Nothing. The message shows the month padded
// to 03.
TEST_F(PageOpenerTest, MissingFileMessageFollowsTheYearRules)
{
    struct Case
    {
        const char* year;
        const char* folder; // nullptr: no message
    } cases[] = {
        {"2005", "CDROM/2005"}, {"1999", "CDROM/1999"}, {"2012", "CDROM/2012"},
        {"2013", "CDROM/2013/kelmo_pdf"}, {"2015", "CDROM/2015/kelmo_pdf"},
        {"1998", nullptr}, {"1990", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.year);
        request.year = c.year;
        const PageOpener::Outcome out = PageOpener::Decide(request);
        if (!c.folder)
        {
            EXPECT_EQ(out.kind, PageOpener::Outcome::Nothing);
            continue;
        }
        ASSERT_EQ(out.kind, PageOpener::Outcome::Message);
        EXPECT_EQ(out.caption, wxS("ファイルが見つかりません"));
        EXPECT_EQ(out.message, wxS("ご指定の記事が見つかりません\n\nディレクトリ：") +
                                   wxFileName(dir / c.folder, "").GetPath() + wxS("\nケルモ：") + c.year +
                                   wxS("年03月号\n\nCDROMのパスが正しく設定されているか確認してください。\n"
                                       "パス指定の \\ は / に直して設定してください。\n"
                                       "また、CDROM版が正しく配置されているか確認してください。"));
    }
}

// The template is split at blanks and tabs, runs of them included. Quotes group words and can make
// an empty one, a quote inside a word joins text, and each placeholder is replaced wherever it
// stands in a word. The viewer comes first in every case.
TEST(PageOpenerArguments, PlaceholdersAreReplacedInsideEachWord)
{
    struct Case
    {
        const char* param;
        Args expected;
    } cases[] = {
        {"/A page=%page% %pdf%", {"v", "/A", "page=17", "/d/x.pdf"}},
        {"%page% -p %page%", {"v", "17", "-p", "17"}},
        {"--page=%page%#%page%", {"v", "--page=17#17"}},
        {"", {"v"}},
        {"  -a \t  %pdf%  ", {"v", "-a", "/d/x.pdf"}},
        {"\"%pdf%\" \"a b\" \"\"", {"v", "/d/x.pdf", "a b", ""}},
        {"x\"y z\"w", {"v", "xy zw"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.param);
        EXPECT_EQ(PageOpener::ViewerArguments("v", c.param, "/d/x.pdf", "17"), c.expected);
    }
}

// Substituted values are not split or unquoted again, so blanks, quotes and shell characters in
// the viewer, the PDF path or the page each stay within one argument.
TEST(PageOpenerArguments, PathsWithBlanksAndQuotesStayOneArgument)
{
    const wxString viewer = "/opt/my viewer/\"pdf\" view";
    const wxString pdf = "/cd rom/a\"b; rm -rf x/$(id).pdf";
    const Args argv = PageOpener::ViewerArguments(viewer, "%pdf% %page%", pdf, "1 2");
    EXPECT_EQ(argv, (Args{viewer, pdf, "1 2"}));
}
} // namespace

TEST_F(PageOpenerTest, APathBeginningWithADashIsNoOption)
{
    // Only a relative path whose first character is - gains ./; an absolute path or an inner dash
    // is left alone.
    EXPECT_EQ(PageOpener::NotAnOption("-home/2005/KM200503.pdf"), "./-home/2005/KM200503.pdf");
    EXPECT_EQ(PageOpener::NotAnOption("/-home/x.pdf"), "/-home/x.pdf");
    EXPECT_EQ(PageOpener::NotAnOption("a-b.pdf"), "a-b.pdf");

    // A relative root "-home/" and a viewer in a folder "-bin".
    const wxString previous = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.Path()));
    dir.WriteBytes("-home/2005/KM200503.pdf", "%PDF");
    dir.WriteBytes("-bin/viewer", "#!/bin/sh\n");
    request.root = "-home/";
    request.viewer = "-bin/viewer";
    request.viewerParam = "%pdf% %page%";
    // Decide applies the prefix both to the viewer and to the PDF path built from the relative
    // root.
    const PageOpener::Outcome out = PageOpener::Decide(request);
    wxSetWorkingDirectory(previous);
    ASSERT_EQ(out.kind, PageOpener::Outcome::Start);
    EXPECT_EQ(out.argv, (Args{"./-bin/viewer", "./-home/2005/KM200503.pdf", "17"}));
}
