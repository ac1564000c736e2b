/*
 * Tests RecordStore's stack of hit lists, where each level holds record numbers. A search pushes a
 * copy of the current list for a job to narrow, and back, show all and go-to move among the levels
 * up to the deepest one kept. Loaded and Narrow do to the lists what a load and a search job do,
 * writing hits and counts directly. The later tests check that fields read empty until published,
 * that stored texts keep their addresses while the store grows, that UTF-16 text comes back whole,
 * and how StrToNumber parses.
 */
#include "records/RecordStore.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
using Move = RecordStore::Move;

// A store with records 1..count at level 0, as a load leaves it.
std::unique_ptr<RecordStore> Loaded(int count)
{
    auto store = std::make_unique<RecordStore>();
    // Level 0 lists records 1..count, so count 3 gives the hits 1, 2 and 3.
    for (int i = 0; i < count; ++i)
        store->GetHits()[i] = i + 1;
    store->SetRecordCount(count);
    store->SetHitCount(count);
    // The remembered row is the last index, so a count of 0 leaves -1, the value a new store
    // reports.
    store->SetRememberedRow(count - 1);
    return store;
}

// What the search job does to the pushed level: keep every k-th record.
void Narrow(RecordStore& store, int k)
{
    int kept = 0;
    // The list is compacted in place: kept never passes j, so each write lands on an entry already
    // read. With hits 1..10 and k 2, the list becomes 2,4,6,8,10 and the count 5.
    for (int j = 0; j < store.GetHitCount(); ++j)
    {
        int rec = store.GetHits()[j];
        if (rec % k == 0)
            store.GetHits()[kept++] = rec;
    }
    store.SetHitCount(kept);
    store.SetRememberedRow(kept - 1);
}
} // namespace

TEST(RecordStore, StartsEmptyAtLevelZero)
{
    RecordStore store;
    EXPECT_EQ(store.GetLevel(), 0);
    EXPECT_EQ(store.GetMaxLevel(), 0);
    EXPECT_EQ(store.GetFieldCount(), 0);
    EXPECT_EQ(store.GetRecordCount(), 0);
    for (int level = 0; level < RecordStore::MaxLevels; ++level)
    {
        EXPECT_EQ(store.GetRememberedRow(level), -1);
        EXPECT_EQ(store.GetHitCount(level), 0);
    }
    EXPECT_FALSE(store.IsBusy() || store.IsReady() || store.IsForceShow() || store.IsForceOpen());
}

TEST(RecordStore, PushCopiesTheListAndPopKeepsIt)
{
    auto store = Loaded(10);
    // The push returns the new level and starts it with a full copy of level 0's ten hits.
    EXPECT_EQ(store->PushPopLevel(true), 1);
    ASSERT_EQ(store->GetHitCount(), 10);
    EXPECT_EQ(store->GetHit(9), 10);
    Narrow(*store, 2);
    // The pop returns the level it lands on and leaves level 1's narrowed list stored behind it.
    EXPECT_EQ(store->PushPopLevel(false), 0);
    EXPECT_EQ(store->GetHitCount(), 10) << "the level below is untouched";
    EXPECT_EQ(store->GetHitCount(1), 5) << "the popped list stays stored";
    EXPECT_EQ(store->GetHits(1)[4], 10);
    EXPECT_EQ(store->PushPopLevel(false), 0) << "nothing below level 0";
}

TEST(RecordStore, SearchAtTheLastLevelNarrowsItInPlace)
{
    auto store = Loaded(100);
    // This loop pushes MaxLevels-1 times and ends at level 19. The list pushed from level 18 holds
    // the 50 even records.
    for (int level = 1; level < RecordStore::MaxLevels; ++level)
    {
        ASSERT_EQ(store->PrepareSearch(true), Move::Request);
        if (level == 18)
            Narrow(*store, 2); // level 18 holds the even records
    }
    ASSERT_EQ(store->GetLevel(), 19);
    ASSERT_EQ(store->GetHitCount(), 50);
    // At the last level a search pushes nothing and stays at 19, so the job narrows level 19's own
    // list: of the 50 even records, the multiples of 4 leave 25.
    EXPECT_EQ(store->PrepareSearch(true), Move::Request);
    EXPECT_EQ(store->GetLevel(), 19);
    EXPECT_EQ(store->GetMaxLevel(), 19);
    Narrow(*store, 4);
    EXPECT_EQ(store->GetHitCount(), 25);
    // Back still finds level 18's list, because only level 19 was narrowed.
    EXPECT_EQ(store->PrepareBack(), Move::Request);
    EXPECT_EQ(store->GetLevel(), 18);
    EXPECT_EQ(store->GetHitCount(), 50) << "level 18 as it was";
}

TEST(RecordStore, MaximumLevelBoundsTheJumps)
{
    auto store = Loaded(20);
    // Five searches from level 0 make both the level and the maximum 5.
    for (int i = 0; i < 5; ++i)
        store->PrepareSearch(true);
    ASSERT_EQ(store->GetMaxLevel(), 5);
    store->PrepareBack();
    store->PrepareBack();
    EXPECT_EQ(store->GetLevel(), 3);
    EXPECT_EQ(store->PrepareGoToLevel(5), Move::Request);
    EXPECT_EQ(store->GetLevel(), 5);
    // From level 3, a search makes 4 the deepest level, so the old level 5 can no longer be
    // reached.
    store->PrepareGoToLevel(3);
    EXPECT_EQ(store->PrepareSearch(true), Move::Request);
    EXPECT_EQ(store->GetLevel(), 4);
    EXPECT_EQ(store->GetMaxLevel(), 4) << "a search drops the deeper levels";
    EXPECT_EQ(store->PrepareGoToLevel(5), Move::Nothing);
    EXPECT_EQ(store->GetLevel(), 4);
}

TEST(RecordStore, RequestsWithNothingToDo)
{
    auto store = Loaded(20);
    store->PrepareSearch(true);
    store->PrepareSearch(true);
    store->PrepareBack(); // level 1, maximum 2
    // Each case must return Nothing and leave both the level (1) and the maximum (2) as they were.
    struct Case
    {
        const char* name;
        Move (*request)(RecordStore&);
    } cases[] = {
        {"same level", [](RecordStore& s) { return s.PrepareGoToLevel(1); }},
        {"above maximum", [](RecordStore& s) { return s.PrepareGoToLevel(3); }},
        {"below 0", [](RecordStore& s) { return s.PrepareGoToLevel(-1); }},
        {"search without conditions", [](RecordStore& s) { return s.PrepareSearch(false); }},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.request(*store), Move::Nothing) << c.name;
        EXPECT_EQ(store->GetLevel(), 1) << c.name;
        EXPECT_EQ(store->GetMaxLevel(), 2) << c.name;
    }
    // Show all goes to level 0. A second show all, or a back at level 0, then has nothing to do.
    store->PrepareShowAll();
    EXPECT_EQ(store->GetLevel(), 0);
    EXPECT_EQ(store->PrepareShowAll(), Move::Nothing);
    EXPECT_EQ(store->PrepareBack(), Move::Nothing);
    EXPECT_EQ(store->GetLevel(), 0);
    EXPECT_EQ(store->GetMaxLevel(), 2) << "back and show all keep the deeper levels";
}

TEST(RecordStore, BusyRefusesEveryRequestAndChangesNothing)
{
    auto store = Loaded(20);
    store->PrepareSearch(true);
    store->PrepareSearch(true);
    store->PrepareBack();
    // While busy, every request is Refused, even a search without conditions, which would
    // otherwise return Nothing.
    store->SetBusy(true);
    EXPECT_EQ(store->PrepareSearch(true), Move::Refused);
    EXPECT_EQ(store->PrepareSearch(false), Move::Refused);
    EXPECT_EQ(store->PrepareShowAll(), Move::Refused);
    EXPECT_EQ(store->PrepareGoToLevel(2), Move::Refused);
    EXPECT_EQ(store->PrepareBack(), Move::Refused);
    EXPECT_EQ(store->GetLevel(), 1);
    EXPECT_EQ(store->GetMaxLevel(), 2);
    EXPECT_EQ(store->GetHitCount(), 20);
}

TEST(RecordStore, FieldsOfARecordBeingLoadedReadEmpty)
{
    RecordStore store;
    store.SetField(0, 0, "Name");
    store.SetField(1, 0, "first");
    store.SetField(2, 0, "second");
    EXPECT_EQ(store.GetField(0, 0), "") << "a new store shows nothing, not even the header";
    EXPECT_EQ(store.LineView(0).size(), 0u);
    // Publishing 1 makes rows 0 and 1 readable, the header row included. Row 2 stays empty until
    // it is published.
    store.PublishFields(1);
    EXPECT_EQ(store.GetField(0, 0), "Name");
    EXPECT_EQ(store.GetField(1, 0), "first");
    EXPECT_EQ(store.GetField(2, 0), "");
    store.PublishFields(2);
    EXPECT_EQ(store.GetField(2, 0), "second");
}

// Readers keep views while the load appends: nothing stored may move, across
// chunk ends and past a text longer than a chunk.
TEST(RecordStore, TextsStayWhereTheyAreWhileTheStoreGrows)
{
    RecordStore store;
    // Publishing every record at the start lets each record set below be read back at once.
    store.PublishFields(RecordStore::MaxRecords);
    store.SetLine(1, "2005,3,title");
    const std::u16string_view line = store.WrittenLine(1);
    const std::u16string quoted = u"a\"b";  // no run of the line: copied
    const std::u16string_view first[] = {line.substr(0, 4), line.substr(5, 1), quoted};
    // Two fields are views into the written line. The third, which is not part of the line, is
    // stored as a copy.
    store.SetFields(1, first, 3);
    store.SetField(1, RecordStore::PageField, "7");
    const std::u16string_view year = store.FieldView(1, 0);
    EXPECT_EQ(year.data(), line.data()) << "a field within the line shares its text";

    // This text is longer than a chunk, so storing it must not move what was stored before it.
    const wxString huge(wxUniChar(0x6F22), 700000);
    // Line lengths vary with rec % 300: for example, record 301 gets a single 'x'. This carries
    // the appends across many chunk ends.
    for (int rec = 2; rec <= RecordStore::MaxRecords; ++rec)
    {
        if (rec == 5000)
            store.SetLine(rec, huge);
        else
            store.SetLine(rec, wxString::Format("%d,%s", rec, wxString('x', rec % 300)));
        const std::u16string_view text = store.WrittenLine(rec);
        const std::u16string_view fields[] = {text.substr(0, text.find(u','))};
        store.SetFields(rec, fields, 1);
    }
    // After all the appends, record 1's first field must still sit at the same address.
    EXPECT_EQ(store.FieldView(1, 0).data(), year.data());
    EXPECT_EQ(store.GetField(1, 0), "2005");
    EXPECT_EQ(store.GetField(1, 1), "3");
    EXPECT_EQ(store.GetField(1, 2), wxString(L"a\"b"));
    EXPECT_EQ(store.GetField(1, 3), "") << "a field the record lacks";
    EXPECT_EQ(store.GetField(1, RecordStore::PageField), "7");
    EXPECT_EQ(store.GetLine(5000), huge);
    EXPECT_EQ(store.GetLine(4999), wxString::Format("4999,%s", wxString('x', 4999 % 300)));
    EXPECT_EQ(store.GetLine(5001), wxString::Format("5001,%s", wxString('x', 5001 % 300)));
    EXPECT_EQ(store.GetField(RecordStore::MaxRecords, 0), wxString::Format("%d", int(RecordStore::MaxRecords)));

    // Setting field 39 of a record that has three stored fields must keep those three readable.
    store.SetField(1, 39, "last");
    EXPECT_EQ(store.GetField(1, 39), "last");
    EXPECT_EQ(store.GetField(1, 0), "2005") << "a later field keeps the earlier ones";
    store.SetField(1, 0, "1999");
    EXPECT_EQ(store.GetField(1, 0), "1999");
    // Setting fields never rewrites the stored line.
    EXPECT_EQ(store.GetLine(1), "2005,3,title") << "the line is not the fields";
    store.SetField(2, 5, "added");
    EXPECT_EQ(store.GetField(2, 5), "added");
    EXPECT_EQ(store.GetField(2, 0), "2") << "a field set later keeps those the load stored";
    EXPECT_EQ(store.GetField(5000, 0), huge.Left(huge.find(',')));
}

// The store keeps UTF-16: a character beyond the basic plane takes two
// units there and comes back whole.
TEST(RecordStore, TextsBeyondTheBasicPlaneComeBackWhole)
{
    RecordStore store;
    store.PublishFields(RecordStore::MaxRecords);
    const wxString line(L"\U00020BB7\u91ce\u5bb6,x");
    store.SetLine(1, line);
    store.SetField(1, 0, L"\U0001F600");
    EXPECT_EQ(store.GetLine(1), line);
    // The character beyond the basic plane takes two UTF-16 units and the other four take one
    // each, giving 6.
    EXPECT_EQ(store.LineView(1).size(), 6u);
    EXPECT_EQ(store.GetField(1, 0), wxString(L"\U0001F600"));
}

TEST(RecordStore, StrToNumberReadsDigitsAndSignsOnly)
{
    struct
    {
        const wchar_t* text;
        long value;
    } cases[] = {
        {L"p.123", 123}, {L"-1", -1},  {L"", 0},         {L"12-15", 12},
        {L"1 2", 12},    {L"+-3", 0},  {L"\uff13", 0},   {L"99999999999999999999", LONG_MAX},
        {L"-99999999999999999999", LONG_MIN},
    };
    // The cases expect characters other than digits and signs to be skipped ("p.123" gives 123, "1
    // 2" gives 12), a later sign to end the number ("12-15" gives 12), two signs in a row to give
    // 0, a fullwidth digit to count as no digit, and overflow to clamp to LONG_MAX or LONG_MIN.
    for (const auto& c : cases)
        EXPECT_EQ(RecordStore::StrToNumber(c.text), c.value) << wxString(c.text);
}
