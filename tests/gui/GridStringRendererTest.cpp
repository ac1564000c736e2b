/*
 * Tests GridStringRenderer's line breaking and how it works inside a wxGrid. A fake measure makes
 * widths predictable, so the BreakLines cases can state exact line lengths. Each case also checks
 * that joining the lines gives back the text. A fixture builds a frame holding a two-row,
 * one-column grid that uses the renderer by default, so best size, automatic row sizing and
 * drawing by a clone are checked against a real memory DC. A last test feeds ten million
 * characters to show that breaking stops at the shown bound with an ellipsis.
 */
#include "app/Gui.h"
#include "GuiTestUtil.h"
#include "app/ShownText.h"
#include "mainwin/GridStringRenderer.h"

#include <wx/dcmemory.h>
#include <gtest/gtest.h>

namespace
{
// A measure where a full-width character is 10 pixels and a half-width one
// 5, so the sample of two full-width characters is 20.
int FakeWidth(const wxString& s)
{
    int w = 0;
    for (wxUniChar c : s)
    {
        // The range named halfWidthKana lies above 0x2460, so it is excluded here to count as
        // narrow.
        const bool halfWidthKana = c.GetValue() >= 0xFF61 && c.GetValue() <= 0xFF9F;
        w += c.GetValue() >= 0x2460 && !halfWidthKana ? 10 : 5;
    }
    return w;
}

std::vector<wxString> Lines(const wxString& text, int width)
{
    // 20 is the sample width of the fake measure. The wxArrayString is copied into a vector so
    // cases can compare with EXPECT_EQ.
    const wxArrayString lines = GridStringRenderer::BreakLines(text, width, 20, FakeWidth);
    return std::vector<wxString>(lines.begin(), lines.end());
}

// Thirty copies of one full-width character: 300 fake pixels, which makes three lines of 10 at
// width 100.
const wxString kanji30 = wxString(wxUniChar(0x6F22), 30);

TEST(GridStringRenderer, BreaksByMeasuredWidth)
{
    struct Case
    {
        const char* name;
        wxString text;
        int width;
        // Expected length of each line in characters, in order.
        std::vector<size_t> lengths;
    } cases[] = {
        {"empty text: no lines", "", 100, {}},
        {"30 full-width characters, 10 fit", kanji30, 100, {10, 10, 10}},
        // Starts with 10, grows while width + 10 < 100: up to 18 narrow characters.
        {"narrow characters grow one at a time", wxString('a', 40), 100, {18, 18, 4}},
        {"a line feed is an ordinary character", wxString('a', 10) + "\n" + wxString('b', 10), 100, {18, 3}},
        {"narrower than half the sample: one character a line", wxS("漢aあ"), 9, {1, 1, 1}},
        {"no width at all", wxS("漢a"), -4, {1, 1}},
    };
    // A line feed counts as 5 like any narrow character, so 21 characters split into 18 and 3. At
    // width 9, under half the 20 sample, each character gets a line of its own, even one wider
    // than the column.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<wxString> lines = Lines(c.text, c.width);
        std::vector<size_t> lengths;
        wxString joined;
        for (const wxString& l : lines)
        {
            lengths.push_back(l.length());
            joined += l;
        }
        EXPECT_EQ(lengths, c.lengths);
        // Joining checks that no character is dropped, added or reordered at a break.
        EXPECT_EQ(joined, c.text);
    }
}

TEST(GridStringRenderer, MixedTextBreaksOnlyBetweenCharacters)
{
    // Width 100: first guess 10 characters; a line grows while its width is under 90.
    const wxString text = wxS("ab漢字cdかなeｶﾅ①～髙ｇｈ12345漢字漢字漢字xyz");
    const std::vector<wxString> lines = Lines(text, 100);
    wxString joined;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        joined += lines[i];
        if (i + 1 < lines.size())
        {
            // A line that ended early would leave room under 100 for one more 10-pixel character.
            EXPECT_GE(FakeWidth(lines[i]) + 10, 100) << "line " << i << " ended while there was room";
        }
    }
    EXPECT_EQ(joined, text);
    ASSERT_GE(lines.size(), 2u);
    // Traced: a and b make 10, 漢字 20, c and d 10, かな 20, e 5, ｶﾅ 10 and ① 10, which totals 85,
    // still under 90. So ～ joins for 95 and the line ends.
    EXPECT_EQ(lines[0], wxS("ab漢字cdかなeｶﾅ①～"));
}

class GridStringRendererGridTest : public ::testing::Test
{
protected:
    wxFrame* frame = nullptr;
    wxGrid* grid = nullptr;
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "grid");
        grid = new wxGrid(frame, wxID_ANY);
        grid->CreateGrid(2, 1);
        grid->SetDefaultCellFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        // The grid takes ownership of the default renderer.
        grid->SetDefaultRenderer(new GridStringRenderer);
        // Matches the 205-pixel rect the clone test draws into.
        grid->SetColSize(0, 205);
    }
    void TearDown() override
    {
        // A top-level frame is deleted only after Destroy lets pending events run, so events are
        // pumped before the next test builds a new frame.
        frame->Destroy();
        PumpEvents();
    }
};

TEST_F(GridStringRendererGridTest, BestHeightHoldsEveryLineInTheColumnWidth)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    GridStringRenderer renderer;
    wxGridCellAttr* attr = grid->GetOrCreateCellAttr(0, 0);
    dc.SetFont(attr->GetFont());
    // Height of one line in the cell font, with Latin and full-width glyphs together.
    const int lineHeight = dc.GetTextExtent(wxS("My漢字")).y;
    // Average width of one full-width character, the most a line may overrun the 200-pixel rect.
    const int kanjiWidth = dc.GetTextExtent(wxS("漢字")).x / 2;

    grid->SetCellValue(0, 0, "");
    // Empty text takes no lines, so the best height is 0.
    EXPECT_EQ(renderer.GetBestSize(*grid, *attr, dc, 0, 0), wxSize(200, 0));

    grid->SetCellValue(0, 0, kanji30);
    const wxArrayString lines = renderer.GetTextLines(*grid, dc, *attr, wxRect(0, 0, 200, 10), 0, 0);
    ASSERT_GE(lines.size(), 2u);
    for (const wxString& l : lines)
        EXPECT_LE(dc.GetTextExtent(l).x, 200 + kanjiWidth);
    EXPECT_EQ(renderer.GetBestSize(*grid, *attr, dc, 0, 0).y, lineHeight * static_cast<int>(lines.size()));

    // The grid's own row sizing asks the renderer.
    grid->AutoSizeRows(true);
    EXPECT_GE(grid->GetRowSize(0), lineHeight * static_cast<int>(lines.size()));
    // GetOrCreateCellAttr returns a reference that the caller must release.
    attr->DecRef();
}

TEST_F(GridStringRendererGridTest, CloneDrawsLikeTheOriginal)
{
    grid->SetCellValue(0, 0, wxS("折り返す文字列 wrapping text ") + kanji30);
    GridStringRenderer renderer;
    wxGridCellRenderer* clone = renderer.Clone();
    ASSERT_NE(dynamic_cast<GridStringRenderer*>(clone), nullptr);
    wxGridCellAttr* attr = grid->GetOrCreateCellAttr(0, 0);
    auto paint = [&](wxGridCellRenderer& r, bool selected) {
        wxBitmap bitmap(210, 120, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            r.Draw(*grid, *attr, dc, wxRect(0, 0, 205, 120), 0, 0, selected);
        }
        return bitmap.ConvertToImage();
    };
    for (bool selected : {false, true})
    {
        const wxImage a = paint(renderer, selected), b = paint(*clone, selected);
        ASSERT_TRUE(a.IsOk() && b.IsOk());
        // 24-bit RGB is three bytes per pixel across the whole bitmap.
        EXPECT_EQ(memcmp(a.GetData(), b.GetData(), 210 * 120 * 3), 0);
        // Something was drawn below the first line: the text wrapped.
        const wxImage lower = a.GetSubImage(wxRect(0, 40, 200, 60));
        bool ink = false;
        for (int i = 0; i < 200 * 60 * 3 && !ink; ++i)
            ink = lower.GetData()[i] != lower.GetData()[0];
        EXPECT_TRUE(ink);
    }
    // Clone returns a new renderer that is owned here.
    clone->DecRef();
    attr->DecRef();
}
} // namespace

TEST(GridStringRendererBound, ALongTextIsBrokenOnlyAsFarAsItIsShown)
{
    // Ten million characters one to a line: the measure is asked for the
    // beginning only, and the last line shown says that more follows.
    struct Case
    {
        const char* name;
        wxString text;
        int width;
    } cases[] = {
        {"narrow column", wxString('a', 10 * 1000 * 1000), 9},
        {"wide column", wxString(wxUniChar(0x6F22), 10 * 1000 * 1000), 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        size_t measured = 0;
        const wxArrayString lines =
            GridStringRenderer::BreakLines(c.text, c.width, 20, [&measured](const wxString& s) {
                // Counts the characters handed to the measure, to show that most of the text is
                // never measured.
                measured += s.length();
                return FakeWidth(s);
            });
        ASSERT_EQ(lines.size(), ShownText::FieldLines);
        EXPECT_TRUE(lines.back().EndsWith(wxString(ShownText::Ellipsis)));
        size_t shown = 0;
        for (const wxString& l : lines)
            shown += l.length();
        EXPECT_LE(shown, ShownText::FieldChars + 1);
        EXPECT_LE(measured, 100 * ShownText::FieldChars);
    }
    // A text that fits within the bound is broken whole, without an ellipsis.
    const std::vector<wxString> whole = Lines(wxString('a', 180), 100);
    // 180 narrow characters at 18 a line (90 fake pixels) make exactly ten lines.
    EXPECT_EQ(whole.size(), 10u);
    EXPECT_EQ(whole.back(), wxString('a', 18));
}
