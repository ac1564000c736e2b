/*
 * Checks PageFieldCalculator, which turns each record's year, month, kind and page field, fed in
 * list order to Next, into the page text to show. It uses a table of lines keyed by year and
 * two-digit month. Without a table line, the first article of an issue shows 4 and later ones add
 * the difference of their page fields. A line sets the issue's first page, or, with a number in
 * the middle, that article's page, and supplements show -1. The table is read once, from front to
 * back.
 */
#include "records/PageFieldCalculator.h"

#include <gtest/gtest.h>

namespace
{
struct Rec
{
    const wchar_t* year;
    const wchar_t* month;
    const wchar_t* kind;
    const wchar_t* page;
};

std::vector<wxString> Pages(const std::vector<wxString>& table, const std::vector<Rec>& records)
{
    // One calculator serves the whole list, since its state carries from record to record.
    PageFieldCalculator calc(table);
    std::vector<wxString> out;
    for (const Rec& r : records)
        out.push_back(calc.Next(r.year, r.month, r.kind, r.page));
    return out;
}

const std::vector<Rec> kIssue = {
    {L"2005", L"3", L"記事", L"12"},
    {L"2005", L"3", L"記事", L"15"},
    {L"2005", L"3", L"記事", L"20"},
};

using Texts = std::vector<wxString>;
} // namespace

TEST(PageField, IssueAndArticleLines)
{
    // Worked through the pages 12, 15 and 20. With no table line they show 4, then 4 + 3 = 7, then
    // 12. With the line giving 10 they show 10, 13 and 18. Adding the line with 2 sets the second
    // article to 30, and the third follows at 30 + 5.
    EXPECT_EQ(Pages({}, kIssue), (Texts{"4", "7", "12"}));
    EXPECT_EQ(Pages({"200503   10"}, kIssue), (Texts{"10", "13", "18"}));
    EXPECT_EQ(Pages({"200503   10", "200503  2  30"}, kIssue), (Texts{"10", "30", "35"}));
}

// In the second list the page-20 article, not the supplement, starts issue 4 at 4. Page 22 follows
// at 6, and the table's line moves the page-40 article to 50.
TEST(PageField, Supplements)
{
    // Kinds ending in 付録 or 別冊 show -1, while 付録の記事 is an ordinary article.
    EXPECT_EQ(Pages({}, {{L"2005", L"3", L"付録の記事", L"12"},
                         {L"2005", L"3", L"別冊付録", L"12"},
                         {L"2005", L"3", L"特別付録", L"30"},
                         {L"2005", L"3", L"記事", L"12"},
                         {L"2005", L"3", L"記事別冊", L"12"}}),
              (Texts{"4", "-1", "-1", "4", "-1"}))
        << "a kind that begins with the word is no supplement";

    // A supplement never starts an issue, but it counts in the issue's sequence.
    EXPECT_EQ(Pages({"200504  3  50"}, {{L"2005", L"3", L"記事", L"10"},
                                         {L"2005", L"4", L"付録Ａ付録", L"1"},
                                         {L"2005", L"4", L"記事", L"20"},
                                         {L"2005", L"4", L"記事", L"22"},
                                         {L"2005", L"4", L"記事", L"40"}}),
              (Texts{"4", "-1", "4", "6", "50"}));
}

// The initial issue is year 0000, month 0, so the first record starts no issue and the pages come
// out as their fields, 37 and 41.
TEST(PageField, FirstRecordWithTheInitialIssueStartsNone)
{
    EXPECT_EQ(Pages({}, {{L"0000", L"0", L"記事", L"37"}, {L"0000", L"0", L"記事", L"41"}}), (Texts{"37", "41"}));
}

// The 03 issue gets no table line and starts at 4; adding 25 − 20 gives 9.
TEST(PageField, MonthIsComparedAsText)
{
    // "3" and "03" pad alike, so both issues find the same table line, but
    // each starts an issue of its own.
    EXPECT_EQ(Pages({"200503   10"}, {{L"2005", L"3", L"記事", L"12"},
                                      {L"2005", L"03", L"記事", L"20"},
                                      {L"2005", L"03", L"記事", L"25"}}),
              (Texts{"10", "4", "9"}));
}

TEST(PageField, TableIsReadInOneForwardPass)
{
    // The second line sorts before the first, so it lies behind the position.
    EXPECT_EQ(Pages({"200506   20", "200503   10"}, {{L"2005", L"3", L"記事", L"12"},
                                                     {L"2005", L"6", L"記事", L"12"}}),
              (Texts{"4", "20"}));
    // Issues listed out of order: once past a key, its line is never used.
    EXPECT_EQ(Pages({"200503   10", "200506   20"}, {{L"2005", L"6", L"記事", L"12"},
                                                     {L"2005", L"3", L"記事", L"12"}}),
              (Texts{"20", "4"}));
}

TEST(PageField, ShortTableEntriesAndPages)
{
    // A line ending in a bare number uses it; a line with no page shows 0.
    EXPECT_EQ(Pages({"200503   7"}, {{L"2005", L"3", L"記事", L"12"}}), (Texts{"7"}));
    EXPECT_EQ(Pages({"200503   "}, {{L"2005", L"3", L"記事", L"12"}}), (Texts{"0"}));
    // p.12 reads as 0 and shows 4, and " 9x" reads as 9, so it shows 4 + (9 − 0) = 13.
    EXPECT_EQ(Pages({}, {{L"2005", L"3", L"記事", L"p.12"}, {L"2005", L"3", L"記事", L" 9x"}}), (Texts{"4", "13"}))
        << "no leading number reads as 0";
}

TEST(PageField, LeadingNumber)
{
    struct
    {
        const wchar_t* text;
        long value;
    } cases[] = {{L"  -12ab", -12}, {L"+7", 7}, {L"x1", 0}, {L"", 0}, {L"\uff11", 0}, {L"99999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(PageFieldCalculator::LeadingNumber(c.text), c.value) << wxString(c.text);
}
