#include "search/FindStrings.h"

#include "records/CsvInputFile.h"
#include "records/RecordStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace
{
// One store for the whole file: it is large, and each test sets the records
// it reads.
RecordStore& Store()
{
    static std::unique_ptr<RecordStore> store = [] {
        std::unique_ptr<RecordStore> s(new RecordStore);
        s->PublishFields(RecordStore::MaxRecords);
        return s;
    }();
    return *store;
}

void SetRecord(int rec, const wxString& line)
{
    wxString fields[RecordStore::MaxFields];
    CsvInputFile::SplitFields(line, fields, RecordStore::MaxFields, false, false);
    Store().SetLine(rec, line);
    for (int f = 0; f < RecordStore::MaxFields; ++f)
        Store().SetField(rec, f, fields[f]);
}

FindStrings OneRow(int code, const wxString& keys, bool ignoreCase = false, bool orSearch = false, int target = 0)
{
    return FindStrings(1, nullptr, &target, &code, &keys, ignoreCase, orSearch, false);
}

struct RowCase
{
    int code;
    const wchar_t* keys;
    bool ignoreCase;
    bool orSearch;
    const wchar_t* text; // the whole line of record 1, which is the target
    bool expected;
};

class RowTest : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(RowTest, MatchesTheLine)
{
    const RowCase& c = GetParam();
    Store().SetLine(1, c.text);
    FindStrings set = OneRow(c.code, c.keys, c.ignoreCase, c.orSearch);
    EXPECT_EQ(set.Match(Store(), 1), c.expected);
}

using F = FindStrings;

INSTANTIATE_TEST_SUITE_P(
    Contains, RowTest,
    ::testing::Values(RowCase{F::Includes, L"abc def", false, false, L"xx def yy abc", true},
                      RowCase{F::Includes, L"abc def", false, false, L"xx abc", false},
                      RowCase{F::Includes, L"abc def", false, true, L"xx abc", true},
                      RowCase{F::Includes, L"abc def", false, true, L"xx", false},
                      RowCase{F::Includes, L"abc", false, false, L"", false},
                      RowCase{F::Includes, L"ABC", false, false, L"abc", false},
                      RowCase{F::Excludes, L"abc def", false, false, L"abc", true},
                      RowCase{F::Excludes, L"abc def", false, false, L"def abc", false},
                      RowCase{F::Excludes, L"abc def", false, true, L"abc", false},
                      RowCase{F::Excludes, L"abc def", false, true, L"xyz", true},
                      // The raw line: quotes and separators belong to it.
                      RowCase{F::Includes, L"\"x,y\"", false, false, L"1,x,y,2", true},
                      RowCase{F::Includes, L"\"x,y\"", false, false, L"1,x, y,2", false}));

// The texts are scanned eight units at a time: keys at the ends, across a
// block's edge, after false starts, longer than the text; a character beyond
// the basic plane is found only whole.
INSTANTIATE_TEST_SUITE_P(
    ScanEdges, RowTest,
    ::testing::Values(RowCase{F::Includes, L"X", false, false, L"0123456789abcdefX", true},
                      RowCase{F::Includes, L"0", false, false, L"0123456789abcdefX", true},
                      RowCase{F::Includes, L"gHI", false, false, L"abcdefgHIJKLmn", true},
                      RowCase{F::Includes, L"ab", false, false, L"aaaaaaaaaaaaaaaaab", true},
                      RowCase{F::Includes, L"ab", false, false, L"aaaaaaaaaaaaaaaaaa", false},
                      RowCase{F::Includes, L"abcde", false, false, L"abcd", false},
                      RowCase{F::Includes, L"\u96fb\u6e90\u56de\u8def", false, false, L"\u96fb\u6e90\u56de\u8def", true},
                      RowCase{F::Includes, L"\U00020BB7", false, false, L"\U00020BB7\u91ce\u5bb6", true},
                      RowCase{F::Includes, L"\U00020BB7", true, false, L"x\U00020BB7y", true},
                      RowCase{F::Includes, L"\U00020BB7", false, false, L"\U00020BB8", false},
                      RowCase{F::Includes, L"\U00020BB7", true, false, L"\U00020BB8", false}));

INSTANTIATE_TEST_SUITE_P(
    IgnoreCase, RowTest,
    ::testing::Values(RowCase{F::Includes, L"mm", true, false, L"12MM", true},
                      RowCase{F::Includes, L"mm", true, false, L"\uff4d\uff4d", true},
                      RowCase{F::Includes, L"mm", true, false, L"\uff2d\uff2d", true},
                      RowCase{F::Includes, L"mm", false, false, L"MM", false},
                      RowCase{F::Includes, L"\u304c\u3063\u3053\u3046", true, false, L"\u30ac\u30c3\u30b3\u30a6", true},
                      RowCase{F::Includes, L"\u304c\u3063\u3053\u3046", true, false, L"\uff76\uff9e\uff6f\uff7a\uff73", true},
                      // A voiced letter is two characters once folded: カ alone is found in ガ.
                      RowCase{F::Includes, L"\u304b", true, false, L"\u30ac", true},
                      RowCase{F::Excludes, L"mm", true, false, L"MM", false},
                      RowCase{F::Includes, L"[\u6ce8] abc", true, true, L"\u3010\u6ce8\u3011", true}));

INSTANTIATE_TEST_SUITE_P(
    Numbers, RowTest,
    ::testing::Values(RowCase{F::Greater, L"2000", false, false, L"1998, 2005", true},
                      RowCase{F::Greater, L"2000 2010", false, false, L"1998, 2005", false},
                      RowCase{F::Greater, L"2000 2010", false, true, L"1998, 2005", true},
                      RowCase{F::Greater, L"2000", false, false, L"no number", false},
                      RowCase{F::GreaterEqual, L"2005", false, false, L"1998, 2005", true},
                      RowCase{F::Equal, L"1998", false, false, L"1998, 2005", true},
                      RowCase{F::Equal, L"10", false, false, L"10.0", true},
                      RowCase{F::Equal, L"1999", false, false, L"1998, 2005", false},
                      RowCase{F::LessEqual, L"1998", false, false, L"1998, 2005", true},
                      RowCase{F::Less, L"1998", false, false, L"1998, 2005", false},
                      RowCase{F::Less, L"1998.5", false, false, L"1998, 2005", true},
                      RowCase{F::Greater, L"\uff12\uff10\uff10\uff10", false, false, L"2001", true},
                      RowCase{F::Greater, L"\uff12\uff10\uff10\uff10", false, false, L"1999", false},
                      // The fold of the key makes ー a minus sign.
                      RowCase{F::Less, L"\u30fc5", false, false, L"-6", true},
                      // Numbers come from the unfolded text, also with ignore case:
                      // there ー is no minus sign.
                      RowCase{F::Greater, L"0", true, false, L"\u30fc5", true},
                      RowCase{F::Range, L"1990 2000", false, false, L"1995", true},
                      RowCase{F::Range, L"2000 1990", false, false, L"1990 2000", true},
                      RowCase{F::Range, L"1990 2000", false, false, L"1995 2005", false},
                      RowCase{F::Range, L"1990 2000", false, true, L"1995 2005", true},
                      RowCase{F::Range, L"1990 2000", false, true, L"1985 2005", false},
                      RowCase{F::Range, L"1990 2000", false, false, L"none", false},
                      RowCase{F::Range, L"1990 2000", false, true, L"none", false},
                      RowCase{F::Range, L"5", false, false, L"5, 5 and 5", true},
                      RowCase{F::Range, L"2000-2010", false, false, L"2005", false},
                      RowCase{F::Range, L"2000-2010", false, false, L"-20002010", true},
                      RowCase{F::Range, L"1990 1995 2000 1980", false, false, L"1981", true},
                      RowCase{F::Range, L"abc def", false, false, L"0", true},
                      RowCase{F::Range, L"abc def", false, false, L"1", false},
                      // Keys without any number compare with 0, whatever the OR switch.
                      RowCase{F::Greater, L"abc", false, false, L"5", true},
                      RowCase{F::Greater, L"abc", false, true, L"5", true},
                      RowCase{F::Greater, L"abc", false, false, L"-5", false},
                      RowCase{F::Greater, L"abc", false, true, L"-5", false},
                      RowCase{F::Equal, L"abc", false, false, L"x 0", true},
                      RowCase{F::Less, L"abc", false, false, L"no number", false}));

INSTANTIATE_TEST_SUITE_P(
    Codes, RowTest,
    ::testing::Values(RowCase{F::None, L"abc", false, false, L"xyz", true},
                      RowCase{F::None, L"1", false, false, L"", true},
                      RowCase{99, L"abc", false, false, L"abc", false}));

TEST(FindStringsMatch, EmptySetAndRowsWithoutKeysMatchEverything)
{
    SetRecord(1, "a,b");
    EXPECT_TRUE(FindStrings().Match(Store(), 1));

    const int codes[2] = {F::Greater, F::Includes};
    FindStrings noKeys(2, nullptr, nullptr, codes, nullptr, false, false, false);
    EXPECT_EQ(noKeys.GetRowCount(), 2);
    EXPECT_TRUE(noKeys.Match(Store(), 1));

    // An empty or blank key text leaves the row without keys.
    const wxString keys[2] = {"", "   "};
    FindStrings blank(2, nullptr, nullptr, codes, keys, false, false, false);
    EXPECT_EQ(blank.GetRow(0).KeyCount, 0);
    EXPECT_EQ(blank.GetRow(1).KeyCount, 0);
    EXPECT_TRUE(blank.Match(Store(), 1));
}

TEST(FindStringsMatch, RowsCombineLeftToRight)
{
    SetRecord(1, "aaa");
    // A true, B false, C false.
    const wxString keys[3] = {"aaa", "bbb", "ccc"};
    struct
    {
        unsigned char links[3];
        bool expected;
    } cases[] = {
        {{F::And, F::Or, F::And}, false}, // (A OR B) AND C
        {{F::And, F::Or, F::Or}, true},   // (A OR B) OR C
        {{F::Or, F::Or, F::And}, false},  // the first link is not used
        {{F::Or, F::And, F::Or}, false},  // (A AND B) OR C
    };
    for (const auto& c : cases)
    {
        FindStrings set(3, c.links, nullptr, nullptr, keys, false, false, false);
        EXPECT_EQ(set.Match(Store(), 1), c.expected) << int(c.links[0]) << int(c.links[1]) << int(c.links[2]);
    }
    // Link defaults to AND, comparison to "含む", target to the whole line.
    FindStrings defaults(3, nullptr, nullptr, nullptr, keys, false, false, false);
    EXPECT_FALSE(defaults.Match(Store(), 1));
    EXPECT_EQ(defaults.GetLink(2), F::And);
    EXPECT_EQ(defaults.GetComparison(2), F::Includes);
    EXPECT_EQ(defaults.GetTarget(2), 0);

    const unsigned char orLinks[3] = {F::And, F::Or, F::Or};
    const wxString firstTrue[3] = {"aaa", "bbb", "ccc"};
    FindStrings twoOr(3, orLinks, nullptr, nullptr, firstTrue, false, false, false);
    EXPECT_TRUE(twoOr.Match(Store(), 1));
}

TEST(FindStringsMatch, TargetsPickTheLineOrOneField)
{
    SetRecord(2, "x,1998,abc");
    const struct
    {
        int target;
        int code;
        const wchar_t* keys;
        bool expected;
    } cases[] = {
        {0, F::Includes, L"\"x,1998\"", true}, // the raw line, separators included
        {1, F::Includes, L"\"x,1998\"", false},
        {1, F::Includes, L"x", true},
        {2, F::Includes, L"abc", false},
        {3, F::Includes, L"abc", true},
        {2, F::Equal, L"1998", true},
        {3, F::Equal, L"1998", false},
        {5, F::Includes, L"abc", false},  // a field the record lacks is empty
        {41, F::Includes, L"abc", false}, // the page field
        {42, F::Includes, L"abc", false}, // beyond every field: nothing to find
        {-1, F::Excludes, L"abc", true},
    };
    for (const auto& c : cases)
    {
        FindStrings set = OneRow(c.code, c.keys, false, false, c.target);
        EXPECT_EQ(set.Match(Store(), 2), c.expected) << "target " << c.target << " keys " << wxString(c.keys);
    }
}

TEST(FindStringsBuild, KeysNormalisedKeysAndNumbers)
{
    const int codes[2] = {F::Includes, F::Range};
    const wxString keys[2] = {wxS("\uff21bc \"d e\""), wxS("1990\u3000\uff12\uff10\uff10\uff10 x1.5")};
    FindStrings set(2, nullptr, nullptr, codes, keys, false, false, false);
    const SearchKeyElement& r0 = set.GetRow(0);
    EXPECT_EQ(r0.KeyText, keys[0]);
    ASSERT_EQ(r0.KeyCount, 2);
    EXPECT_EQ(r0.Keys[0], wxS("\uff21bc"));
    EXPECT_EQ(r0.NormalizedKeys[0], "ABC");
    EXPECT_EQ(r0.Keys[1], "d e");
    EXPECT_EQ(r0.ValueCount, 0); // text comparisons take no numbers

    const SearchKeyElement& r1 = set.GetRow(1);
    ASSERT_EQ(r1.ValueCount, 3);
    EXPECT_EQ(r1.Values[0].GetInteger(), 1990);
    EXPECT_EQ(r1.Values[1].GetInteger(), 2000);
    EXPECT_DOUBLE_EQ(r1.Values[2].GetReal(), 1.5);

    // Tab-only: blanks stay inside the key.
    FindStrings tabOnly(2, nullptr, nullptr, codes, keys, false, false, true);
    EXPECT_EQ(tabOnly.GetRow(0).KeyCount, 1);
    EXPECT_EQ(tabOnly.GetRow(1).ValueCount, 3);

    // More than six rows: six are built.
    const wxString many[7] = {"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(FindStrings(7, nullptr, nullptr, nullptr, many, false, false, false).GetRowCount(), 6);
}

TEST(FindStringsBuild, KeyNumbersStopAtFifty)
{
    wxString text;
    for (int i = 0; i < 30; ++i)
        text += wxString::Format("%d,%d ", i, 100 + i); // one key, two numbers each
    FindStrings set = OneRow(F::Equal, text);
    const SearchKeyElement& row = set.GetRow(0);
    EXPECT_EQ(row.KeyCount, 50);
    ASSERT_EQ(row.ValueCount, 50);
    EXPECT_EQ(row.Values[48].GetInteger(), 24);
    EXPECT_EQ(row.Values[49].GetInteger(), 124);
}

TEST(FindStringsBuild, AssignmentCopiesTheWholeSet)
{
    SetRecord(3, "alpha,2001");
    const unsigned char links[2] = {F::And, F::Or};
    const int targets[2] = {1, 2};
    const int codes[2] = {F::Includes, F::Greater};
    const wxString keys[2] = {"ALPHA", "2000"};
    FindStrings copy;
    {
        FindStrings built(2, links, targets, codes, keys, true, true, false);
        copy = built;
    }
    EXPECT_EQ(copy.GetRowCount(), 2);
    EXPECT_TRUE(copy.GetIgnoreCase());
    EXPECT_TRUE(copy.GetOrSearch());
    EXPECT_EQ(copy.GetLink(1), F::Or);
    EXPECT_EQ(copy.GetTarget(1), 2);
    EXPECT_EQ(copy.GetComparison(1), F::Greater);
    EXPECT_EQ(copy.GetRow(1).ValueCount, 1);
    EXPECT_TRUE(copy.Match(Store(), 3));

    // Assigning a smaller set replaces the larger one as a whole.
    copy = FindStrings();
    EXPECT_EQ(copy.GetRowCount(), 0);
    EXPECT_TRUE(copy.Match(Store(), 3));
}

TEST(FindStringsParts, CompareValuesCodes)
{
    SearchValue one, two;
    one.SetInteger(1);
    two.SetInteger(2);
    const struct
    {
        int code;
        bool less, equal, greater; // x = 1 against v = 2, 1, and 0
    } cases[] = {
        {F::Greater, false, false, true}, {F::GreaterEqual, false, true, true}, {F::Equal, false, true, false},
        {F::LessEqual, true, true, false}, {F::Less, true, false, false},       {F::Includes, false, false, false},
    };
    SearchValue zero;
    for (const auto& c : cases)
    {
        EXPECT_EQ(F::CompareValues(c.code, one, two), c.less) << c.code;
        EXPECT_EQ(F::CompareValues(c.code, one, one), c.equal) << c.code;
        EXPECT_EQ(F::CompareValues(c.code, one, zero), c.greater) << c.code;
    }
}
// Long runs of one character in a key and a text make the quick search
// compare the key again at every place; past a linear budget the rest is
// searched another way, which must find exactly what the quick one would.
TEST(FindStringsMatch, KeysOfLongRunsFindWhatAPlainSearchFinds)
{
    std::mt19937 random(20261216);
    auto pick = [&random](const wchar_t* alphabet, size_t n) {
        std::wstring out;
        for (size_t i = 0; i < n; ++i)
            out += alphabet[random() % 2];
        return out;
    };
    int found = 0;
    for (int trial = 0; trial < 200; ++trial)
    {
        // A long run first, so that the budget is spent, then a mixed tail.
        const bool kana = trial % 2 == 1;
        const wchar_t* alphabet = kana ? L"\u30a2\u30ab" : L"ab";
        const std::wstring run(1000 + random() % 1000, alphabet[0]);
        const std::wstring text = run + pick(alphabet, random() % 300);
        const std::wstring key = std::wstring(20 + random() % 40, alphabet[0]) + pick(alphabet, 1 + random() % 8);
        const bool expected = text.find(key) != std::wstring::npos;
        found += expected;
        Store().SetLine(1, text);
        for (bool ignoreCase : {false, true})
            EXPECT_EQ(OneRow(F::Includes, key, ignoreCase).Match(Store(), 1), expected)
                << trial << (ignoreCase ? " ignoring case" : "");
    }
    EXPECT_GT(found, 20);
    EXPECT_LT(found, 180);

    // A key of 70,000 characters over a line of a million, found at its end or not at all.
    const std::wstring line(1000000, L'x');
    const std::wstring key(70000, L'x');
    for (bool ignoreCase : {false, true})
    {
        Store().SetLine(1, line + L"y");
        EXPECT_TRUE(OneRow(F::Includes, key + L"y", ignoreCase).Match(Store(), 1));
        Store().SetLine(1, line);
        EXPECT_FALSE(OneRow(F::Includes, key + L"y", ignoreCase).Match(Store(), 1));
        EXPECT_TRUE(OneRow(F::Excludes, key + L"y", ignoreCase).Match(Store(), 1));
    }
}
TEST(FindStringsMatch, AStopCutsTheTestOfALongTextShort)
{
    // The second of two keys is found; a stop that answers true makes the
    // long text read as holding neither, while a short one is never asked about.
    int asked = 0;
    bool stopping = false;
    const FindStrings::Stop stop = [&] {
        ++asked;
        return stopping;
    };
    const std::wstring tail = L" y";
    for (bool ignoreCase : {false, true})
    {
        SCOPED_TRACE(ignoreCase ? "ignoring case" : "case as typed");
        const FindStrings anyKey = OneRow(F::Includes, wxS("x y"), ignoreCase, true);
        Store().SetLine(1, std::wstring(100000, L'q') + tail);
        stopping = false;
        asked = 0;
        EXPECT_TRUE(anyKey.Match(Store(), 1, &stop));
        EXPECT_EQ(asked, 2) << "before the text and between the keys";
        stopping = true;
        EXPECT_FALSE(anyKey.Match(Store(), 1, &stop));

        Store().SetLine(1, wxS("q") + tail);
        asked = 0;
        EXPECT_TRUE(anyKey.Match(Store(), 1, &stop));
        EXPECT_EQ(asked, 0);
    }
}

} // namespace
