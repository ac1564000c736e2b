/*
 * Checks FindStrings::Normalize, which folds text so that differing spellings of the same word
 * compare equal. Hiragana and katakana of both widths fold to one form. Voiced and semi-voiced
 * kana become a full-size katakana followed by the half-width sign U+FF9E or U+FF9F. Full-width
 * Latin and digits become ASCII, lowercase becomes uppercase, and brackets of many shapes become
 * parentheses. Each FoldCase lists texts that must all fold to the same result. Characters outside
 * the tables, such as é, α, control codes and kanji, pass through unchanged. Since one character
 * can become two, the buffer overload is checked against an output of at most twice the input
 * length.
 */
#include "search/FindStrings.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct FoldCase
{
    std::vector<const wchar_t*> texts; // all of these fold to folded
    const wchar_t* folded;
};

class Normalize : public ::testing::TestWithParam<FoldCase>
{
};

// Each text is folded on its own, and a mismatch prints the offending input in UTF-8.
TEST_P(Normalize, FoldsToTheSameText)
{
    const FoldCase& c = GetParam();
    for (const wchar_t* t : c.texts)
        EXPECT_EQ(FindStrings::Normalize(wxString(t)), wxString(c.folded)) << wxString(t).utf8_str().data();
}

// Worked folds: small っ turns into full-size ツ and が into カ plus ﾞ, so がっこう gives カﾞツコウ. The long
// vowel mark in データ folds to an ASCII hyphen. ゐ, ゑ and を, and half-width ｦ, land on イ, エ and オ.
// Half-width ｡ and ､ fold to ASCII period and comma, the same as their full-width forms.
INSTANTIATE_TEST_SUITE_P(
    Folds, Normalize,
    ::testing::Values(
        // がっこう in hiragana, katakana, half-width, and with separate dakuten.
        FoldCase{{L"\u304c\u3063\u3053\u3046", L"\u30ac\u30c3\u30b3\u30a6", L"\uff76\uff9e\uff6f\uff7a\uff73",
                  L"\u304b\u3099\u3063\u3053\u3046", L"\u30ab\u309b\u30c3\u30b3\u30a6"},
                 L"\u30ab\uff9e\u30c4\u30b3\u30a6"},
        FoldCase{{L"\uff4d\uff4d", L"\uff2d\uff2d", L"mm", L"Mm"}, L"MM"},
        FoldCase{{L"\u3010\u6ce8\u3011", L"[\u6ce8]", L"{\u6ce8}", L"\uff1c\u6ce8\uff1e", L"\u300c\u6ce8\u300d",
                  L"<\u6ce8>", L"\uff62\u6ce8\uff63", L"\u3008\u6ce8\u3009", L"\u301a\u6ce8\u301b",
                  L"\u3014\u6ce8\u3015", L"\uff5f\u6ce8\uff60", L"\ufe59\u6ce8\ufe5a", L"\ufe5b\u6ce8\ufe5e"},
                 L"(\u6ce8)"},
        FoldCase{{L"\u30c7\u30fc\u30bf", L"\uff83\uff9e\uff70\uff80"}, L"\u30c6\uff9e-\u30bf"},
        FoldCase{{L"\uff11\uff19\uff19\uff18\u5e74"}, L"1998\u5e74"},
        FoldCase{{L"\u3000\t\x01\u00e9\u03b1", L" \t\x01\u00e9\u03b1"}, L" \t\x01\u00e9\u03b1"},
        FoldCase{{L"\ufe64"}, L"<"},
        FoldCase{{L""}, L""},
        // Punctuation of the kana block and its half-width forms.
        FoldCase{{L"\u3001\u3002\u3003\u3013\u301c\u301d\u301e\u301f", L"\uff64\uff61\"=~\"\"\""}, L",.\"=~\"\"\""},
        // Small, old and voiced letters become full-size letters plus a sign.
        FoldCase{{L"\u3041\u3043\u3045\u3047\u3049\u3083\u3085\u3087\u308e\u3095\u3096",
                  L"\u30a1\u30a3\u30a5\u30a7\u30a9\u30e3\u30e5\u30e7\u30ee\u30f5\u30f6",
                  L"\uff67\uff68\uff69\uff6a\uff6b\uff6c\uff6d\uff6e\u30ef\u30ab\u30b1"},
                 L"\u30a2\u30a4\u30a6\u30a8\u30aa\u30e4\u30e6\u30e8\u30ef\u30ab\u30b1"},
        FoldCase{{L"\u3090\u3091\u3092", L"\u30f0\u30f1\u30f2", L"\u30a4\u30a8\uff66"}, L"\u30a4\u30a8\u30aa"},
        FoldCase{{L"\u3094\u30f4\u30f7\u30f8\u30f9\u30fa"},
                 L"\u30a6\uff9e\u30a6\uff9e\u30ef\uff9e\u30a4\uff9e\u30a8\uff9e\u30aa\uff9e"},
        FoldCase{{L"\u3060\u3062\u3065\u3067\u3069", L"\uff80\uff9e\uff81\uff9e\uff82\uff9e\uff83\uff9e\uff84\uff9e"},
                 L"\u30bf\uff9e\u30c1\uff9e\u30c4\uff9e\u30c6\uff9e\u30c8\uff9e"},
        FoldCase{{L"\u3070\u3071\u3073\u3074\u307c\u307d", L"\u30d0\u30d1\u30d3\u30d4\u30dc\u30dd",
                  L"\u306f\u309b\u306f\u309c\u3072\u3099\u3072\u309a\u307b\u3099\u307b\u309a"},
                 L"\u30cf\uff9e\u30cf\uff9f\u30d2\uff9e\u30d2\uff9f\u30db\uff9e\u30db\uff9f"},
        FoldCase{{L"\u30b6\u30bc\u30be\u30f3", L"\uff7b\uff9e\uff7e\uff9e\uff7f\uff9e\uff9d"},
                 L"\u30b5\uff9e\u30bb\uff9e\u30bd\uff9e\u30f3"},
        // Signs and iteration marks; what the tables leave alone stays.
        FoldCase{{L"\u309d\u309e\u30fb", L"\u30fd\u30fe\uff65"}, L"\u30fd\u30fe\uff65"},
        FoldCase{{L"\u3005\u3006\u3007\u3012\u30ff\uff00\uff9e\uff9f\u4e9c"},
                 L"\u3005\u3006\u3007\u3012\u30ff\uff00\uff9e\uff9f\u4e9c"},
        FoldCase{{L"`|\uff40\uff5c", L"'\\'\\"}, L"'\\'\\"},
        FoldCase{{L"\uff01\uff03\uff0d\uff0e\uff1f\uff5e\x7f"}, L"!#-.?~\x7f"},
        // The small forms, one by one; U+FE53 is dropped and U+FE67 kept.
        FoldCase{{L"\ufe50\ufe51\ufe52\ufe53\ufe54\ufe55\ufe56\ufe57\ufe58\ufe59\ufe5a\ufe5b\ufe5c\ufe5d"
                  L"\ufe5e\ufe5f\ufe60\ufe61\ufe62\ufe63\ufe64\ufe65\ufe66\ufe67\ufe68\ufe69\ufe6a\ufe6b"},
                 L",,.;:?!,()()()#&*+-<>=\ufe67\\$%@"}));

// Each of が, ぱ and ヴ folds to two characters (カﾞ, ハﾟ, ウﾞ). So 3 inputs fill all 6 slots, and the
// return value is the count written. A length of zero writes nothing and returns 0.
TEST(NormalizeBuffer, AtMostTwiceAsLong)
{
    const wchar_t text[] = L"\u304c\u3071\u30f4";
    wchar_t out[6];
    EXPECT_EQ(FindStrings::Normalize(text, 3, out), 6u);
    EXPECT_EQ(FindStrings::Normalize(text, 0, out), 0u);
}
} // namespace
