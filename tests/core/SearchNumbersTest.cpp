/*
 * Checks FindStrings::ExtractNumbers, which reads the numbers in a text into SearchValue slots,
 * and checks how SearchValue compares and reports its values. Each parameterised case pairs a text
 * with the numbers expected, in order, each marked as integer or real. The main test first checks
 * the count returned, then each slot's kind and value. Further tests check that extraction stops
 * at the capacity it is given, and that integers and reals compare by value.
 */
#include "search/FindStrings.h"
#include "search/SearchValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A number as the tests write it: an integer, or a real when isReal.
struct Num
{
    // For an integer case the value is cast to int32_t and also compared as the slot's real, so an
    // integer slot must report the same number through both accessors.
    double value;
    bool isReal = false;
};

// Marks a real; a bare brace such as {123} leaves isReal false and means an integer.
Num R(double v)
{
    return Num{v, true};
}

struct ExtractCase
{
    const wchar_t* text;
    std::vector<Num> numbers;
};

class ExtractNumbers : public ::testing::TestWithParam<ExtractCase>
{
};

TEST_P(ExtractNumbers, FindsTheNumbersInOrder)
{
    const ExtractCase& c = GetParam();
    SearchValue out[FindStrings::MaxNumbers];
    const int n = FindStrings::ExtractNumbers(wxString(c.text), FindStrings::MaxNumbers, out);
    // Asserting the count first keeps the loop from indexing past the expected numbers.
    ASSERT_EQ(n, static_cast<int>(c.numbers.size()));
    for (int i = 0; i < n; ++i)
    {
        const Num& e = c.numbers[i];
        if (e.isReal)
        {
            EXPECT_EQ(out[i].GetKind(), SearchValue::Real) << i;
            EXPECT_DOUBLE_EQ(out[i].GetReal(), e.value) << i;
        }
        else
        {
            EXPECT_EQ(out[i].GetKind(), SearchValue::Integer) << i;
            EXPECT_EQ(out[i].GetInteger(), static_cast<int32_t>(e.value)) << i;
            EXPECT_EQ(out[i].GetReal(), e.value) << i;
        }
    }
}

// Traced rules: "12." gives the integer 12 because no digit follows the point, and ".5" gives 5
// because a point with no digit before it is not decimal. "1.2.3" gives 1.2 and then 3. A minus
// sign right before or after digits negates them, but not across a space or a letter. A hyphen
// between digits joins them into one negative number, so "12-5" gives -125. "2147483648" wraps to
// the most negative int32_t.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ExtractNumbers,
    ::testing::Values(ExtractCase{L"123", {{123}}}, ExtractCase{L"1.5", {R(1.5)}}, ExtractCase{L"3.14", {R(3.14)}},
                      ExtractCase{L"12.", {{12}}}, ExtractCase{L"12.x", {{12}}}, ExtractCase{L".5", {{5}}},
                      ExtractCase{L"1.2.3", {R(1.2), {3}}}, ExtractCase{L"1,000", {{1}, {0}}},
                      ExtractCase{L"2019\u5e743\u6708", {{2019}, {3}}}, ExtractCase{L"Vol.3 No.12", {{3}, {12}}},
                      ExtractCase{L"-5", {{-5}}}, ExtractCase{L"-.5", {{-5}}}, ExtractCase{L"5-", {{-5}}},
                      ExtractCase{L"- 5", {{5}}}, ExtractCase{L"-a5", {{5}}}, ExtractCase{L"12-5", {{-125}}},
                      ExtractCase{L"1998-05", {{-199805}}}, ExtractCase{L"3-4-5", {{-345}}},
                      ExtractCase{L"5 -3", {{5}, {-3}}}, ExtractCase{L"\uff11\uff12\uff13", {{123}}},
                      ExtractCase{L"\uff11\uff0e\uff15", {R(1.5)}}, ExtractCase{L"2147483648", {{-2147483648.0}}}));

// "4294967297" is 2^32 + 1 and wraps to 1. In "2147483648.5" the integer part wraps to
// -2147483648, and adding .5 gives -2147483647.5.
INSTANTIATE_TEST_SUITE_P(
    MoreCases, ExtractNumbers,
    ::testing::Values(ExtractCase{L"", {}}, ExtractCase{L"abc \u5e74", {}}, ExtractCase{L"1\uff123", {{123}}},
                      ExtractCase{L"abc 42", {{42}}}, ExtractCase{L"\uff0d7", {{-7}}},
                      // The real of a wrapped integer follows the wrapped value.
                      ExtractCase{L"4294967297", {{1}}}, ExtractCase{L"2147483648.5", {R(-2147483647.5)}},
                      // Negating the most negative integer wraps to itself.
                      ExtractCase{L"-2147483648", {{-2147483648.0}}}, ExtractCase{L"1.25", {R(1.25)}},
                      ExtractCase{L"+3", {{3}}}, ExtractCase{L"1.5-", {R(-1.5)}}, ExtractCase{L"1x2", {{1}, {2}}}));

// Sixty numbers against a capacity of MaxNumbers: 50 are returned, and the sentinel in the slot
// just past the capacity keeps its -99, so nothing is written beyond it.
TEST(ExtractNumbersLimit, StopsAtMax)
{
    wxString text;
    for (int i = 1; i <= 60; ++i)
        text += wxString::Format("%d ", i);
    SearchValue out[FindStrings::MaxNumbers + 1];
    out[FindStrings::MaxNumbers].SetInteger(-99);
    EXPECT_EQ(FindStrings::ExtractNumbers(text, FindStrings::MaxNumbers, out), 50);
    EXPECT_EQ(out[49].GetInteger(), 50);
    EXPECT_EQ(out[50].GetInteger(), -99);

    SearchValue three[3];
    EXPECT_EQ(FindStrings::ExtractNumbers(wxString("1 2 3 4"), 3, three), 3);
    EXPECT_EQ(three[2].GetInteger(), 3);
    // A capacity of zero returns zero even though the text holds numbers.
    EXPECT_EQ(FindStrings::ExtractNumbers(wxString("1 2"), 0, three), 0);
}

TEST(SearchValueCompare, IntegersSignedMixedAsReals)
{
    SearchValue i10, r10, r105, m3, two;
    i10.SetInteger(10);
    r10.SetReal(10.0);
    r105.SetReal(10.5);
    m3.SetInteger(-3);
    two.SetInteger(2);
    EXPECT_TRUE(i10 == r10);
    EXPECT_TRUE(r105 > i10);
    EXPECT_TRUE(r105 >= i10);
    EXPECT_FALSE(r105 <= i10);
    EXPECT_TRUE(m3 < two);
    EXPECT_TRUE(m3 <= two);
    EXPECT_FALSE(m3 > two);

    // Integers compare exactly even where doubles could not tell them apart.
    SearchValue big, bigger;
    big.SetInteger(2147483646);
    bigger.SetInteger(2147483647);
    EXPECT_TRUE(bigger > big);

    // The integer of a real is truncated toward zero (-2.7 gives -2), and the kind stays Real.
    SearchValue r;
    r.SetReal(-2.7);
    EXPECT_EQ(r.GetInteger(), -2);
    EXPECT_EQ(r.GetKind(), SearchValue::Real);
    // A default-constructed value is the integer zero, and it reads as 0.0 through its real too.
    SearchValue d;
    EXPECT_EQ(d.GetKind(), SearchValue::Integer);
    EXPECT_EQ(d.GetInteger(), 0);
    EXPECT_EQ(d.GetReal(), 0.0);
}
} // namespace
