/*
 * Checks RecordJobs, which fills the record list. DoSearch narrows the current level into a new
 * one, Redisplay shows a level again, and Load reads a CSV file into the RecordStore in two
 * passes: first reading lines, then splitting them into fields while rows are shown. Every window
 * step goes through a JobView, and RecordingView logs each as text such as "row 3", so the tests
 * compare exact step sequences; it can also report closing after a set number of steps. Searches
 * need PrepareSearch first, and redisplays need PrepareBack, PrepareGoToLevel or PrepareShowAll
 * before them.
 */
#include "records/JobView.h"
#include "records/RecordJobs.h"
#include "records/RecordStore.h"
#include "search/FindStrings.h"
#include "SearchConditions.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Records every window step a job makes, as text.
struct RecordingView : JobView
{
    // Each JobView call, logged as text with its number after a space.
    std::vector<std::string> steps;
    int visibleRows = 1000;  // rows wholly visible in the list's window
    int closeAfter = -1;     // the view reports closing once this many steps were made
    // Nesting depth of BeginBatch and EndBatch, which IsBatching reports to the job.
    int batches = 0;
    // One past the highest row shown; DeleteRows resets it to 0.
    int rows = 0;

    void Add(const std::string& step) { steps.push_back(step); }
    void Add(const std::string& step, int n) { steps.push_back(step + " " + std::to_string(n)); }

    // Counts the steps logged so far, so a closeAfter of 0 reports closing before the first step,
    // and -1 never does.
    bool IsClosing() override { return closeAfter >= 0 && static_cast<int>(steps.size()) >= closeAfter; }
    void SetRowLabelWidth(int width) override { Add("labelwidth", width); }
    void DeleteRows() override
    {
        rows = 0;
        Add("delete");
    }
    void ShowColumn(int col, int width) override { Add("column " + std::to_string(col), width); }
    void ShowRow(int row) override
    {
        // A row may only be shown at or before the end of the rows already shown, so rows must
        // arrive in order without gaps.
        EXPECT_LE(row, rows) << "rows are shown in order";
        rows = std::max(rows, row + 1);
        Add("row", row);
    }
    bool IsRowVisible(int row) override
    {
        // Logged as well, so the point where the job stops asking shows in the steps.
        Add("visible?", row);
        return row < visibleRows;
    }
    bool IsBatching() override { return batches > 0; }
    void BeginBatch() override
    {
        ++batches;
        Add("begin");
    }
    void EndBatch() override
    {
        --batches;
        Add("end");
    }
    void ForceRefresh() override { Add("refresh"); }
    void ShowMessage(const wxString& message, const wxString&) override
    {
        // Only the message text is logged; the caption is dropped.
        Add("message " + std::string(message.utf8_str()));
    }
    void SelectRow(int row) override { Add("select", row); }
    void SetupFields() override { Add("setup"); }
    void SetGaugeRange(int range) override { Add("range", range); }
    void SetGaugeValue(int value) override { Add("gauge", value); }
    void ShowRecordCount(int count) override { Add("records", count); }
    void ShowHitCount(int count) override { Add("hits", count); }

    // The steps that start with one of the prefixes, in order.
    std::vector<std::string> Only(std::initializer_list<const char*> prefixes) const
    {
        // A step is kept when it begins with one of the prefixes; rfind from position 0 is the
        // prefix test.
        std::vector<std::string> out;
        for (const std::string& s : steps)
            for (const char* p : prefixes)
                if (s.rfind(p, 0) == 0)
                    out.push_back(s);
        return out;
    }
};

using Steps = std::vector<std::string>;

// A store whose records 1..count have the line "rec N" plus marks, at level 0.
std::unique_ptr<RecordStore> StoreOf(const std::vector<wxString>& lines)
{
    // Record i + 1 gets the line both as its raw line and as field 0, and hit i names it, so level
    // 0 lists all records in order.
    auto store = std::make_unique<RecordStore>();
    store->SetFieldCount(1);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        int rec = static_cast<int>(i) + 1;
        store->SetLine(rec, lines[i]);
        store->SetField(rec, 0, lines[i]);
        store->GetHits()[i] = rec;
    }
    store->PublishFields(static_cast<int>(lines.size()));
    store->SetRecordCount(static_cast<int>(lines.size()));
    store->SetHitCount(static_cast<int>(lines.size()));
    return store;
}

// Pushes a level as the store does for a search, then runs the search job.
void RunSearch(RecordStore& store, RecordingView& view, const wxString& key, bool exclude = false)
{
    // The ASSERT only returns from this helper, so on failure the calling test carries on.
    ASSERT_EQ(store.PrepareSearch(true), RecordStore::Move::Request);
    RecordJobs(store, view).DoSearch(Includes(key), exclude, true);
}

// The hits of the current level, in list order.
std::vector<int> Hits(const RecordStore& store)
{
    std::vector<int> out;
    for (int i = 0; i < store.GetHitCount(); ++i)
        out.push_back(store.GetHit(i));
    return out;
}
} // namespace

// Eight records and five hits: every hit is drawn and counted on its own. The expected ranges fit
// records / 50 + 1 (8 → 1, 150 → 4, 1000 → 21). At the end the count is shown once more, the gauge
// is reset to 0, and the last row is selected and remembered.
TEST(SearchJob, FewHitsAreDrawnAndCountedOneByOne)
{
    auto store = StoreOf({"a x", "b", "c x", "d x", "e", "f x", "g x", "h"});
    RecordingView view;
    RunSearch(*store, view, "x");
    EXPECT_EQ(view.steps, (Steps{"delete", "range 1", "row 0", "hits 1", "row 1", "hits 2", "row 2", "hits 3",
                                 "row 3", "hits 4", "row 4", "hits 5", "hits 5", "gauge 0", "select 4"}));
    EXPECT_EQ(Hits(*store), (std::vector<int>{1, 3, 4, 6, 7})) << "kept in the order of the level below";
    EXPECT_EQ(store->GetRememberedRow(), 4);
    EXPECT_EQ(store->GetHitCount(0), 8) << "the level below is untouched";
}

// 150 hits: the first ten are counted one by one. After that, rows go into a batch that is closed
// and reopened with no count in between, until the final count. The gauge moves after each 50
// records examined (0 after 50, 1 after 100, 2 after 150), then goes back to 0.
TEST(SearchJob, ManyHitsRepaintAtTheirCadence)
{
    std::vector<wxString> lines(150, "x");
    auto store = StoreOf(lines);
    RecordingView view;
    RunSearch(*store, view, "x");
    Steps expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back("hits " + std::to_string(i));
    expected.push_back("begin");
    for (int i = 0; i < 3; ++i)
    {
        expected.push_back("end");
        expected.push_back("begin");
    }
    expected.insert(expected.end(), {"end", "hits 150", "select 149"});
    EXPECT_EQ(view.Only({"hits", "begin", "end", "select"}), expected);
    // The batch begins after the 11th row and is renewed after the 20th, 40th and 100th.
    auto at = [&](const std::string& step) { return std::find(view.steps.begin(), view.steps.end(), step); };
    EXPECT_EQ(*(at("row 10") + 1), "begin");
    EXPECT_EQ(*(at("row 19") + 1), "end");
    EXPECT_EQ(*(at("row 99") + 1), "end");
    EXPECT_EQ(view.Only({"gauge", "range"}), (Steps{"range 4", "gauge 0", "gauge 1", "gauge 2", "gauge 0"}));
}

// 500 hits from 1000 records: after the ten single counts, the count appears only at 200, at 400
// and at the end. The gauge takes the 20 values 0 to 19, one per 50 records, and is then reset,
// making 22 steps with the range.
TEST(SearchJob, CountEveryTwoHundredHitsAndGaugeEveryFiftyRecords)
{
    std::vector<wxString> lines;
    for (int i = 0; i < 1000; ++i)
        lines.push_back(i % 2 ? "x" : "y");
    auto store = StoreOf(lines);
    RecordingView view;
    RunSearch(*store, view, "x");
    Steps counts = view.Only({"hits"});
    EXPECT_EQ(Steps(counts.begin() + 10, counts.end()), (Steps{"hits 200", "hits 400", "hits 500"}));
    Steps gauge = view.Only({"gauge", "range"});
    ASSERT_EQ(gauge.size(), 22u);
    EXPECT_EQ(gauge[0], "range 21");
    EXPECT_EQ(gauge[1], "gauge 0") << "after the 50th record examined";
    EXPECT_EQ(gauge[20], "gauge 19");
    EXPECT_EQ(gauge[21], "gauge 0");
}

// The remembered and selected row is the last hit, or -1 when there is none; exclusion keeps the
// records that do not match.
TEST(SearchJob, NoHitAndExclusion)
{
    struct
    {
        const char* key;
        bool exclude;
        std::vector<int> hits;
    } cases[] = {
        {"zzz", false, {}},
        {"rec", true, {}},         // every record matches, the exclusion keeps none
        {"zzz", true, {1, 2, 3}},  // no record matches, the exclusion keeps them all
        {"2", true, {1, 3}},
    };
    for (const auto& c : cases)
    {
        auto store = StoreOf({"rec 1", "rec 2", "rec 3"});
        RecordingView view;
        RunSearch(*store, view, c.key, c.exclude);
        EXPECT_EQ(Hits(*store), c.hits) << c.key << " " << c.exclude;
        EXPECT_EQ(store->GetRememberedRow(), static_cast<int>(c.hits.size()) - 1);
        EXPECT_EQ(view.steps.back(), "select " + std::to_string(static_cast<int>(c.hits.size()) - 1));
        // With no hit, nothing is drawn or counted apart from the final 0 and the gauge reset.
        if (c.hits.empty())
        {
            EXPECT_EQ(view.Only({"hits", "gauge"}), (Steps{"hits 0", "gauge 0"}));
        }
    }
}

// After a search of 120 hits, the test remembers row 7, steps back and returns to level 1.
// Redisplay wraps the whole fill in one batch. After each 50th row it shows the row index as the
// count (49, 99) and moves the gauge. It ends with the full count, the gauge reset, the batch end
// and the remembered row selected.
TEST(RedisplayJob, FillsTheLevelInOneBatchAndSelectsItsRememberedRow)
{
    std::vector<wxString> lines(120, "x");
    auto store = StoreOf(lines);
    RecordingView search;
    RunSearch(*store, search, "x");
    store->SetRememberedRow(7);
    ASSERT_EQ(store->PrepareBack(), RecordStore::Move::Request);
    ASSERT_EQ(store->PrepareGoToLevel(1), RecordStore::Move::Request);
    RecordingView view;
    RecordJobs(*store, view).Redisplay();
    Steps expected = {"begin", "delete", "range 3"};
    for (int i = 0; i < 120; ++i)
    {
        expected.push_back("row " + std::to_string(i));
        // True after rows 49 and 99.
        if ((i + 1) % 50 == 0)
        {
            expected.push_back("hits " + std::to_string(i));
            expected.push_back("gauge " + std::to_string(i / 50));
        }
    }
    expected.insert(expected.end(), {"hits 120", "gauge 0", "end", "select 7"});
    EXPECT_EQ(view.steps, expected);

    // A level whose search found nothing shows an empty list and selects nothing.
    RecordingView none;
    // Searches level 1 into level 2, which stays empty; the test then steps back and returns to
    // it.
    RunSearch(*store, none, "zzz");
    store->PrepareBack();
    store->PrepareGoToLevel(2);
    RecordingView again;
    RecordJobs(*store, again).Redisplay();
    EXPECT_EQ(again.steps, (Steps{"begin", "delete", "range 1", "hits 0", "gauge 0", "end", "select -1"}));
}

TEST(SearchJob, ClosingStopsTheSearchAndTheFillWithinAFewHundredRecords)
{
    // Closing from the first row on: the job stops long before the end of
    // the list, and makes no step after it.
    std::vector<wxString> lines(5000, "x");
    auto store = StoreOf(lines);
    RecordingView search;
    // Closing is reported from the third step on, so the search stops within its first few hundred
    // records, and its last step is a row.
    search.closeAfter = 3;
    RunSearch(*store, search, "x");
    const size_t searched = search.Only({"row"}).size();
    EXPECT_GE(searched, 1u);
    EXPECT_LE(searched, 300u);
    EXPECT_EQ(search.steps.back().rfind("row", 0), 0u) << search.steps.back();

    // The fill that follows is cut off from its fourth step on: it neither ends its batch nor
    // selects a row.
    ASSERT_EQ(store->PrepareShowAll(), RecordStore::Move::Request);
    RecordingView fill;
    fill.closeAfter = 4;
    RecordJobs(*store, fill).Redisplay();
    const size_t filled = fill.Only({"row"}).size();
    EXPECT_GE(filled, 1u);
    EXPECT_LE(filled, 300u);
    EXPECT_TRUE(fill.Only({"select", "end"}).empty());

    // Long records are looked at sooner: the test of the first is cut short.
    auto longStore = StoreOf(std::vector<wxString>(10, wxString(10000, 'x')));
    RecordingView longSearch;
    longSearch.closeAfter = 0;
    RunSearch(*longStore, longSearch, "x");
    EXPECT_TRUE(longSearch.Only({"row"}).empty());
}

namespace
{
// A database of count records with the page fields' inputs.
wxString Database(int count, const wxString& header = wxS("発行年,月号,c,d,種類,開始ページ,g"))
{
    // Each record reads 2005, 3, t<i>, an empty field, 記事, and page 10 + i, so record 1 has page
    // 11; the default header gives seven fields.
    wxString text = header + "\r\n";
    for (int i = 1; i <= count; ++i)
        text += wxString::Format(wxS("2005,3,t%d,,記事,%d,著者\r\n"), i, 10 + i);
    return text;
}

struct Loaded
{
    std::unique_ptr<RecordStore> store = std::make_unique<RecordStore>();
    RecordingView view;
};

void LoadText(Loaded& loaded, const wxString& text, const RecordJobs::LoadSettings& settings = {})
{
    // Loads from a real file in a fresh TempDir, with settings left at their defaults unless
    // given.
    TempDir dir;
    dir.WriteText("db.csv", text);
    RecordJobs(*loaded.store, loaded.view).Load(dir / "db.csv", settings);
}
} // namespace

TEST(LoadJob, ShowsProgressThenSelectsTheLastRecord)
{
    Loaded loaded;
    // Only rows 0 to 2 count as visible, so the job stops checking after row 3 and batches from
    // row 4.
    loaded.view.visibleRows = 3;
    RecordJobs::LoadSettings settings;
    // Widths for the first three columns; the other four of the seven get 0.
    settings.columnWidths = {80, 0, -1};
    settings.pageTable = {"200503   10"};
    LoadText(loaded, Database(250), settings);
    const RecordStore& store = *loaded.store;

    // labelwidth 56 comes first, before anything is read.
    Steps expected = {"labelwidth 56", "column 0 80", "column 1 0", "column 2 -1"};
    for (int i = 3; i < 7; ++i)
        expected.push_back("column " + std::to_string(i) + " 0");
    // Pass 1 moves the gauge and shows the count every 100 lines. Pass 2 starts with the hit count
    // and a range of 5, and checks each row's visibility until row 3 falls outside, where the
    // batch begins.
    expected.insert(expected.end(), {"setup", "refresh", "range 200", "gauge 0",
                                     // pass 1 counts the lines read, the header included
                                     "records 100", "gauge 1", "records 200", "gauge 2",
                                     "records 250", "hits 250", "range 5", "gauge 0",
                                     "row 0", "visible? 0", "row 1", "visible? 1", "row 2", "visible? 2",
                                     "row 3", "visible? 3", "begin", "row 4"});
    ASSERT_GE(loaded.view.steps.size(), expected.size());
    EXPECT_EQ(Steps(loaded.view.steps.begin(), loaded.view.steps.begin() + expected.size()), expected);
    Steps tail(loaded.view.steps.end() - 5, loaded.view.steps.end());
    // The batch ends after the last row and the gauge reset, followed by a refresh and the
    // selection of the last record.
    EXPECT_EQ(tail, (Steps{"row 249", "gauge 0", "end", "refresh", "select 249"}));
    Steps gauge = loaded.view.Only({"gauge"});
    EXPECT_EQ(Steps(gauge.end() - 6, gauge.end()), (Steps{"gauge 1", "gauge 2", "gauge 3", "gauge 4", "gauge 5", "gauge 0"}))
        << "pass 2 moves the gauge every 50 records";

    EXPECT_EQ(store.GetFieldCount(), 7);
    EXPECT_EQ(store.GetRecordCount(), 250);
    EXPECT_EQ(store.GetHitCount(0), 250);
    EXPECT_EQ(store.GetRememberedRow(0), 249);
    EXPECT_EQ(store.GetHit(249), 250);
    // Record 0 holds the header's names, and GetLine gives the raw line without its line end.
    EXPECT_EQ(store.GetField(0, 1), wxS("月号"));
    EXPECT_EQ(store.GetLine(2), wxS("2005,3,t2,,記事,12,著者"));
    EXPECT_EQ(store.GetField(2, 2), "t2");
    // With the table line for 200503 giving 10, record 1 (page 11) shows 10, and record 3 (page
    // 13) shows 10 + 2 = 12.
    EXPECT_EQ(store.GetField(1, RecordStore::PageField), "10");
    EXPECT_EQ(store.GetField(3, RecordStore::PageField), "12");
}

TEST(LoadJob, LimitsAndOddFiles)
{
    {
        Loaded missing;
        // A missing file ends the load after the label width, with no fields and no message.
        RecordJobs(*missing.store, missing.view).Load("/nonexistent/db.csv", {});
        EXPECT_EQ(missing.view.steps, (Steps{"labelwidth 56"}));
        EXPECT_EQ(missing.store->GetFieldCount(), 0);
    }
    {
        Loaded empty;
        // Blank lines alone load the same as a missing file.
        LoadText(empty, "\r\n\r\n");
        EXPECT_EQ(empty.view.steps, (Steps{"labelwidth 56"}));
        EXPECT_EQ(empty.store->GetFieldCount(), 0);
    }
    {
        Loaded headerOnly;
        LoadText(headerOnly, "a,b,c");
        EXPECT_EQ(headerOnly.store->GetFieldCount(), 3);
        EXPECT_EQ(headerOnly.store->GetRecordCount(), 0);
        // A header with no records still finishes the load and selects -1, with no row drawn.
        EXPECT_EQ(headerOnly.view.steps.back(), "select -1");
        EXPECT_TRUE(headerOnly.view.Only({"row"}).empty());
    }
    {
        wxString header, line;
        for (int i = 1; i <= 45; ++i)
        {
            header += wxString::Format("%sf%d", i > 1 ? "," : "", i);
            line += wxString::Format("%sv%d", i > 1 ? "," : "", i);
        }
        Loaded wide;
        // Bare \n line ends are read too. The 45-field header keeps 40 fields and 40 columns, the
        // raw line keeps all 45 values, and the two-field row leaves its other fields empty.
        LoadText(wide, header + "\n" + line + "\nshort,row\n");
        const RecordStore& store = *wide.store;
        EXPECT_EQ(store.GetFieldCount(), 40);
        EXPECT_EQ(wide.view.Only({"column"}).size(), 40u);
        EXPECT_EQ(store.GetField(1, 39), "v40");
        EXPECT_TRUE(store.GetLine(1).Contains("v45")) << "the raw line keeps the dropped fields";
        EXPECT_EQ(store.GetField(2, 1), "row");
        EXPECT_EQ(store.GetField(2, 2), "") << "missing fields are empty";
    }
    {
        Loaded six;
        LoadText(six, "a,b,c,d,e,f\n2005,3,x,y,z,12\n");
        EXPECT_EQ(six.store->GetField(1, 5), "12");
        EXPECT_EQ(six.store->GetField(1, RecordStore::PageField), "") << "no page field with six fields";
    }
}

TEST(LoadJob, StopsAtTheRecordLimit)
{
    Loaded loaded;
    loaded.view.visibleRows = 0;
    // One record more than MaxRecords: the last one is dropped, the count stops at 32760, and
    // record 32760 still holds the file's 32760th record.
    LoadText(loaded, Database(RecordStore::MaxRecords + 1));
    EXPECT_EQ(loaded.store->GetRecordCount(), RecordStore::MaxRecords);
    Steps counts = loaded.view.Only({"records"});
    EXPECT_EQ(counts.back(), "records 32760");
    EXPECT_EQ(loaded.view.steps.back(), "select 32759");
    EXPECT_EQ(loaded.store->GetField(RecordStore::MaxRecords, 2), "t32760");
}

TEST(LoadJob, ClosingStopsTheLoad)
{
    // In pass 1: no record is split, nothing is shown.
    Loaded early;
    // Closing from the twelfth step falls in pass 1, before any record is split or drawn.
    early.view.closeAfter = 12;
    LoadText(early, Database(1000));
    EXPECT_LT(early.store->GetRecordCount(), 1000);
    EXPECT_TRUE(early.view.Only({"row"}).empty());
    EXPECT_EQ(early.store->GetField(1, 2), "");

    // In pass 2: the records not yet split read as empty.
    Loaded late;
    late.view.visibleRows = 0;
    // Closing from the hundredth step, with every row hidden, falls in pass 2. All lines are in
    // and records 1 to shown are split, but record shown + 1 is not.
    late.view.closeAfter = 100;
    LoadText(late, Database(1000));
    EXPECT_EQ(late.store->GetRecordCount(), 1000);
    int shown = static_cast<int>(late.view.Only({"row"}).size());
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 1000);
    EXPECT_EQ(late.store->GetField(shown, 2), wxString::Format("t%d", shown));
    EXPECT_EQ(late.store->GetField(shown + 1, 2), "");
}

TEST(LoadJob, BadInputLoadsAsFarAsItGoes)
{
    {
        // A bad byte costs one character of its field, never the record.
        Loaded loaded;
        TempDir dir;
        // Each undecodable byte becomes one U+FFFD in its field, and the last record, which ends
        // the file without a line end, still loads.
        dir.WriteBytes("db.csv", "a,b\n1,x\x80y\n2,\xfd\n3,z\x81");
        RecordJobs(*loaded.store, loaded.view).Load(dir / "db.csv", {});
        ASSERT_EQ(loaded.store->GetRecordCount(), 3);
        EXPECT_EQ(loaded.store->GetField(1, 1), wxString(L"x\ufffdy"));
        EXPECT_EQ(loaded.store->GetField(2, 1), wxString(L"\ufffd"));
        EXPECT_EQ(loaded.store->GetField(3, 0), "3");
    }
    {
        Loaded loaded;
        wxString longField(100000, 'q');
        // With the default settings a 100000-character field loads whole, and the next record is
        // unaffected.
        LoadText(loaded, "a,b\n1," + longField + "\n2,x\n");
        EXPECT_EQ(loaded.store->GetRecordCount(), 2);
        EXPECT_EQ(loaded.store->GetField(1, 1).length(), 100000u);
        EXPECT_EQ(loaded.store->GetField(2, 1), "x");
    }
    {
        // Without a line end the whole file is the header.
        Loaded loaded;
        LoadText(loaded, "a,b,c");
        EXPECT_EQ(loaded.store->GetFieldCount(), 3);
        EXPECT_EQ(loaded.store->GetRecordCount(), 0);
    }
}

// A line beyond the limit is left out and the user told which; without its
// header nothing of the file can be read, and nothing is loaded.
TEST(LoadJob, LinesBeyondTheLimitAreLeftOutWithAMessage)
{
    RecordJobs::LoadSettings settings;
    // longLine is twice this limit.
    settings.maxLineBytes = 1000;
    const wxString longLine(wxUniChar('x'), 2000);
    {
        Loaded loaded;
        LoadText(loaded, "a,b\r\n1,2\r\n" + longLine + "\r\n3,4\r\n" + longLine, settings);
        EXPECT_EQ(loaded.store->GetRecordCount(), 2);
        EXPECT_EQ(loaded.store->GetField(2, 0), "3");
        Steps messages = loaded.view.Only({"message"});
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("3, 5"), std::string::npos) << messages[0];
        EXPECT_EQ(loaded.view.steps.back(), messages[0]) << "told once the list is complete";
    }
    {
        Loaded loaded;
        LoadText(loaded, "\r\n" + longLine + "\r\n" + wxString(wxUniChar('y'), 100000) + "\r\n1,2\r\n", settings);
        EXPECT_EQ(loaded.store->GetFieldCount(), 0);
        EXPECT_EQ(loaded.store->GetRecordCount(), 0);
        Steps messages = loaded.view.Only({"message"});
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("\n2 行目"), std::string::npos) << messages[0] << ": the first refused line only";
    }
    {
        // Beyond the total no more lines are read; the message says from where.
        settings.maxTotalBytes = 3000;
        Loaded loaded;
        wxString text = "a,b\r\n";
        for (int i = 1; i <= 10; ++i)
            text += wxString::Format("%d,", i) + wxString(wxUniChar('z'), 500) + "\r\n";
        LoadText(loaded, "\r\n" + text, settings);
        EXPECT_EQ(loaded.store->GetRecordCount(), 5);
        Steps messages = loaded.view.Only({"message"});
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("8 行目から"), std::string::npos) << messages[0];
    }
    {
        // Lines passed over for their length count in the total too: a file of
        // endless long lines is not read to its end.
        settings.maxTotalBytes = 5000;
        Loaded loaded;
        wxString text = "a,b\r\n1,2\r\n";
        for (int i = 0; i < 10; ++i)
            text += longLine + "\r\n";
        LoadText(loaded, text + "3,4\r\n", settings);
        EXPECT_EQ(loaded.store->GetRecordCount(), 1);
        Steps messages = loaded.view.Only({"message"});
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("3, 4, 5 行目"), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find("6 行目から"), std::string::npos) << messages[0];
    }
}
