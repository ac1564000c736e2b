/*
 * Decides whether a record of the record store matches a search of up to MaxRows rows; each row
 * holds keys split from one text, the text to look in (the whole line or one field) and a
 * comparison. Rows combine left to right by their links, and within a row the keys combine by and
 * or by or. Text comparisons either fold both the record and the keys through fixed tables (ASCII
 * case, brackets, full- and half-width forms, kana) into wide characters, or match the stored
 * UTF-16 units as they are. Numeric comparisons pull signed integers and decimals out of the text
 * with a small state machine. The constructor prepares the folded, UTF-16 and numeric forms of the
 * keys once, so Match only reads them; its scratch buffers are kept per thread.
 */
#include "search/FindStrings.h"

#include "records/CsvInputFile.h"
#include "records/RecordStore.h"
#include "records/Utf16.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The hot loops read the strings' own wide-character buffers.
static_assert(wxUSE_UNICODE_WCHAR, "wxString must store wchar_t");

namespace
{
// The four folding tables, built once.
class FoldTables
{
public:
    // The order of the steps matters: katakana are folded before the hiragana copy them, and the
    // full-width table reads the finished ascii table.
    FoldTables()
    {
        // ascii covers U+0020 to U+007F, and each entry starts as itself.
        for (int i = 0; i < 96; ++i)
            ascii[i] = static_cast<wchar_t>(0x20 + i);
        // Lower-case letters fold to upper case: 'a' (0x61) sits at index 0x41 and reads 'A'.
        for (wchar_t c = L'a'; c <= L'z'; ++c)
            ascii[c - 0x20] = static_cast<wchar_t>(c - L'a' + L'A');
        // Every opening bracket folds to '(' and every closing one to ')', so a key typed with one
        // kind of bracket finds the others.
        for (wchar_t c : {L'<', L'[', L'{'})
            ascii[c - 0x20] = L'(';
        for (wchar_t c : {L'>', L']', L'}'})
            ascii[c - 0x20] = L')';
        ascii[L'`' - 0x20] = L'\'';
        ascii[L'|' - 0x20] = L'\\';

        // Each of U+3000 to U+30FF folds to one or two characters. A second entry of 0 means only
        // the first is written, and every entry starts as itself.
        for (int i = 0; i < 256; ++i)
        {
            kana[i][0] = static_cast<wchar_t>(0x3000 + i);
            kana[i][1] = 0;
        }
        SetKana(0x3000, L' ');
        SetKana(0x3001, L',');
        SetKana(0x3002, L'.');
        SetKana(0x3003, L'"');
        // In these runs the paired brackets open at even code points and close at odd ones.
        for (int c = 0x3008; c <= 0x3011; ++c)
            SetKana(c, c % 2 == 0 ? L'(' : L')');
        for (int c = 0x3014; c <= 0x301B; ++c)
            SetKana(c, c % 2 == 0 ? L'(' : L')');
        SetKana(0x3013, L'=');
        SetKana(0x301C, L'~');
        for (int c = 0x301D; c <= 0x301F; ++c)
            SetKana(c, L'"');
        // Katakana first; a hiragana letter folds as the katakana 0x60 above it.
        for (int c = 0x30A1; c <= 0x30FA; ++c)
            FoldKatakana(c, kana[c - 0x3000]);
        // Hiragana copy the folded katakana 0x60 above them. が (U+304C) therefore gives the same
        // pair as ガ (U+30AC): カ, then U+FF9E.
        for (int c = 0x3041; c <= 0x3096; ++c)
        {
            kana[c - 0x3000][0] = kana[c + 0x60 - 0x3000][0];
            kana[c - 0x3000][1] = kana[c + 0x60 - 0x3000][1];
        }
        // The standalone and combining sound marks fold to the same signs that FoldKatakana
        // attaches, so a base letter followed by a mark folds like the precomposed letter.
        SetKana(0x3099, 0xFF9E);
        SetKana(0x309B, 0xFF9E);
        SetKana(0x309A, 0xFF9F);
        SetKana(0x309C, 0xFF9F);
        SetKana(0x309D, 0x30FD);
        SetKana(0x309E, 0x30FE);
        SetKana(0x30FB, 0xFF65);
        SetKana(0x30FC, L'-');

        // full covers U+FF00 to U+FF9F, each entry starting as itself. U+FF9E and U+FF9F are never
        // rewritten, so they stay the very signs that katakana fold to.
        for (int i = 0; i < 160; ++i)
            full[i] = static_cast<wchar_t>(0xFF00 + i);
        // The full-width ASCII forms sit 0xFEE0 above ASCII and take its fold: ａ (U+FF41) becomes
        // 0x61 and then 'A'.
        for (int c = 0xFF01; c <= 0xFF5E; ++c)
            full[c - 0xFF00] = ascii[c - 0xFEE0 - 0x20];
        full[0xFF5F - 0xFF00] = L'(';
        full[0xFF62 - 0xFF00] = L'(';
        full[0xFF60 - 0xFF00] = L')';
        full[0xFF63 - 0xFF00] = L')';
        full[0xFF61 - 0xFF00] = L'.';
        full[0xFF64 - 0xFF00] = L',';
        // U+FF66 to U+FF9D, ｰ included.
        const wchar_t* halfKana =
            L"\u30AA\u30A2\u30A4\u30A6\u30A8\u30AA\u30E4\u30E6\u30E8\u30C4" // ｦｧｨｩｪｫｬｭｮｯ
            L"-"                                                             // ｰ
            L"\u30A2\u30A4\u30A6\u30A8\u30AA"                                // ｱｲｳｴｵ
            L"\u30AB\u30AD\u30AF\u30B1\u30B3"                                // ｶｷｸｹｺ
            L"\u30B5\u30B7\u30B9\u30BB\u30BD"                                // ｻｼｽｾｿ
            L"\u30BF\u30C1\u30C4\u30C6\u30C8"                                // ﾀﾁﾂﾃﾄ
            L"\u30CA\u30CB\u30CC\u30CD\u30CE"                                // ﾅﾆﾇﾈﾉ
            L"\u30CF\u30D2\u30D5\u30D8\u30DB"                                // ﾊﾋﾌﾍﾎ
            L"\u30DE\u30DF\u30E0\u30E1\u30E2"                                // ﾏﾐﾑﾒﾓ
            L"\u30E4\u30E6\u30E8"                                            // ﾔﾕﾖ
            L"\u30E9\u30EA\u30EB\u30EC\u30ED"                                // ﾗﾘﾙﾚﾛ
            L"\u30EF\u30F3";                                                 // ﾜﾝ
        // The 56 half-width katakana take full-size letters, so ｶﾞ folds to カ U+FF9E, exactly like
        // ガ.
        for (int c = 0xFF66; c <= 0xFF9D; ++c)
            full[c - 0xFF00] = halfKana[c - 0xFF66];

        // The 28 entries cover U+FE50 to U+FE6B. In the string, code 1 marks a character dropped
        // from the fold and code 2 marks one kept as itself.
        const wchar_t* smallForms = L",,.\1;:?!,()()()#&*+-<>=\2\\$%@";
        for (int i = 0; i < 28; ++i)
        {
            wchar_t c = smallForms[i];
            // A 0 entry makes Fold write nothing for that character.
            small[i] = c == 1 ? 0 : c == 2 ? static_cast<wchar_t>(0xFE50 + i) : c;
        }
    }

    wchar_t ascii[96];
    // Row c - 0x3000 holds the first and second output; the second is 0 when there is none.
    wchar_t kana[256][2];
    wchar_t full[160];
    wchar_t small[28];

private:
    // The table is indexed by code point minus 0x3000, and a single output leaves the second entry
    // 0.
    void SetKana(int c, wchar_t first, wchar_t second = 0)
    {
        kana[c - 0x3000][0] = first;
        kana[c - 0x3000][1] = second;
    }

    // A katakana letter to its full-size, unvoiced letter and the sign it had.
    static void FoldKatakana(int c, wchar_t* pair)
    {
        // Maps small and old letters to their full-size counterparts, with no sign attached.
        static const struct
        {
            int from;
            int to;
        } smallAndOld[] = {{0x30A1, 0x30A2}, {0x30A3, 0x30A4}, {0x30A5, 0x30A6}, {0x30A7, 0x30A8},
                           {0x30A9, 0x30AA}, {0x30C3, 0x30C4}, {0x30E3, 0x30E4}, {0x30E5, 0x30E6},
                           {0x30E7, 0x30E8}, {0x30EE, 0x30EF}, {0x30F5, 0x30AB}, {0x30F6, 0x30B1},
                           {0x30F0, 0x30A4}, {0x30F1, 0x30A8}, {0x30F2, 0x30AA}};
        // A letter that no check below matches folds to itself with no sign. Each check that
        // matches overwrites the pair.
        pair[0] = static_cast<wchar_t>(c);
        pair[1] = 0;
        for (const auto& m : smallAndOld)
            if (m.from == c)
                pair[0] = static_cast<wchar_t>(m.to);
        // ガ to ゴ, ザ to ゾ, ダ to ヂ: the voiced letter follows its base.
        if ((c >= 0x30AC && c <= 0x30C2 && c % 2 == 0))
        {
            pair[0] = static_cast<wchar_t>(c - 1);
            pair[1] = 0xFF9E;
        }
        // ヅ デ ド sit one later, after the small ッ.
        if (c == 0x30C5 || c == 0x30C7 || c == 0x30C9)
        {
            pair[0] = static_cast<wchar_t>(c - 1);
            pair[1] = 0xFF9E;
        }
        // ハ行: base, voiced, semi-voiced in threes from ハ (U+30CF).
        if (c >= 0x30D0 && c <= 0x30DD)
        {
            // バ (U+30D0) gives k = 1, so ハ plus U+FF9E. パ (U+30D1) gives k = 2, so ハ plus U+FF9F.
            // ハ itself gives k = 0 and is left alone.
            int k = (c - 0x30CF) % 3;
            if (k != 0)
            {
                pair[0] = static_cast<wchar_t>(c - k);
                pair[1] = k == 1 ? 0xFF9E : 0xFF9F;
            }
        }
        // Voiced letters outside the runs above, each mapped to its base letter and the voiced
        // sign.
        static const struct
        {
            int from;
            int base;
        } voicedOther[] = {{0x30F4, 0x30A6}, {0x30F7, 0x30EF}, {0x30F8, 0x30A4}, {0x30F9, 0x30A8}, {0x30FA, 0x30AA}};
        for (const auto& m : voicedOther)
            if (m.from == c)
            {
                pair[0] = static_cast<wchar_t>(m.base);
                pair[1] = 0xFF9E;
            }
    }
};

// The tables are built on the first call, and the language guarantees that construction runs once
// even when calls overlap.
const FoldTables& Tables()
{
    static const FoldTables tables;
    return tables;
}

// Accepts ASCII and full-width digits; value is set only when the result is true.
bool IsDigit(wchar_t c, int& value)
{
    if (c >= L'0' && c <= L'9')
    {
        value = c - L'0';
        return true;
    }
    if (c >= 0xFF10 && c <= 0xFF19)
    {
        value = static_cast<int>(c - 0xFF10);
        return true;
    }
    return false;
}

// Whether key occurs in text from start on, by Knuth, Morris and Pratt: no
// character of the text is looked at twice, whatever the two hold.
template <typename Char>
bool FindLinear(const Char* text, size_t length, const Char* key, size_t keyLength)
{
    // border[i] is the length of the longest proper prefix of key[0..i] that also ends at i; for
    // "aab" it is {0,1,0}. keyLength must be at least 1. One vector per thread is reused between
    // calls.
    thread_local std::vector<size_t> border;
    border.resize(keyLength);
    border[0] = 0;
    for (size_t i = 1, k = 0; i < keyLength; ++i)
    {
        while (k > 0 && key[i] != key[k])
            k = border[k - 1];
        if (key[i] == key[k])
            ++k;
        border[i] = k;
    }
    // On a mismatch k falls back along border instead of stepping back in the text, so i only
    // grows.
    for (size_t i = 0, k = 0; i < length; ++i)
    {
        while (k > 0 && text[i] != key[k])
            k = border[k - 1];
        if (text[i] == key[k] && ++k == keyLength)
            return true;
    }
    return false;
}

// The quick search looks for the key's first character and compares the
// rest there. Over a text and a key of long runs of one character that costs
// the text's length times the key's; once it has compared this many
// characters per character of the text, the rest goes the linear way.
const size_t kComparedPerCharacter = 8;

inline bool Find(std::wstring_view text, const wxString& key)
{
    const size_t m = key.length();
    if (m == 0)
        return true;
    if (m > text.size())
        return false;
    const wchar_t* k = key.wc_str();
    const wchar_t* p = text.data();
    const wchar_t* end = text.data() + text.size();
    // last is one past the final start at which the key still fits: a text of 10 and a key of 3
    // allow starts 0 to 7.
    const wchar_t* last = end - m + 1;
    // The budget is eight compared characters per character of the text; each failed candidate
    // spends what it compared, so a text of 100 allows 800.
    size_t budget = kComparedPerCharacter * text.size();
    while ((p = wmemchr(p, k[0], static_cast<size_t>(last - p))) != nullptr)
    {
        // same counts the matching characters from p, the first included, so same == m is a whole
        // match.
        const size_t same = static_cast<size_t>(std::mismatch(p + 1, p + m, k + 1).first - p);
        if (same == m)
            return true;
        // Every start up to p has been ruled out, so the linear search begins at p + 1 and covers
        // the rest of the text.
        if (same > budget)
            return FindLinear(p + 1, static_cast<size_t>(end - p - 1), k, m);
        budget -= same;
        ++p;
    }
    return false;
}

// The first c in [p, end), or end. The standard library's search for 16-bit
// characters goes one at a time; eight at once keeps the search as fast as
// over wide characters.
inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t c)
{
#ifdef __SSE2__
    // Eight units are compared at once. Each equal unit sets two bits of the byte mask: a match at
    // unit 3 sets bits 6 and 7, ctz gives 6, and halving gives 3.
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
    for (; end - p >= 8; p += 8)
    {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted)))
            return p + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
    }
#endif
    // Handles the leftover units, or all of them where SSE2 is absent.
    for (; p < end; ++p)
        if (*p == c)
            return p;
    return end;
}

// Works like the wide-character Find over UTF-16 units, except that FindUnit reports a miss as
// last rather than null.
inline bool Find(std::u16string_view text, const std::u16string& key)
{
    if (key.empty())
        return true;
    if (key.size() > text.size())
        return false;
    const size_t m = key.size();
    const char16_t* p = text.data();
    const char16_t* end = text.data() + text.size();
    const char16_t* last = end - m + 1;
    size_t budget = kComparedPerCharacter * text.size();
    while ((p = FindUnit(p, last, key[0])) != last)
    {
        const size_t same = static_cast<size_t>(std::mismatch(p + 1, p + m, key.data() + 1).first - p);
        if (same == m)
            return true;
        if (same > budget)
            return FindLinear(p + 1, static_cast<size_t>(end - p - 1), key.data(), m);
        budget -= same;
        ++p;
    }
    return false;
}

// From this length on the stop is asked before each key: the question costs
// next to nothing beside the search through the text, while six rows of fifty
// keys over a line of millions of characters take seconds.
const size_t kLongText = 1 << 13;

} // namespace

// The row count is clamped to 0..MaxRows. A null links, targets or comparisons array gives every
// row And, the whole line (target 0) and Includes. With null keyTexts the rows' keys are left as
// they were.
FindStrings::FindStrings(int rowCount, const unsigned char* links, const int* targets, const int* comparisons,
                         const wxString* keyTexts, bool ignoreCase, bool orSearch, bool separatorIsTabOnly)
    : m_rowCount(rowCount < 0 ? 0 : rowCount > MaxRows ? MaxRows : rowCount),
      m_ignoreCase(ignoreCase),
      m_orSearch(orSearch)
{
    for (int i = 0; i < m_rowCount; ++i)
    {
        m_links[i] = links ? links[i] : static_cast<unsigned char>(And);
        m_targets[i] = targets ? targets[i] : 0;
        m_comparisons[i] = comparisons ? comparisons[i] : Includes;
        SearchKeyElement& row = m_rows[i];
        if (!keyTexts)
            continue;
        row.KeyText = keyTexts[i];
        // An empty key text gives -1: a row without keys.
        int n = CsvInputFile::SplitFields(row.KeyText, row.Keys, MaxKeys, true, separatorIsTabOnly);
        row.KeyCount = n < 0 ? 0 : n;
        for (int k = 0; k < row.KeyCount; ++k)
        {
            // Each key is kept folded for the case-ignoring search and as UTF-16 for the exact
            // one, so Match never converts a key.
            row.NormalizedKeys[k] = Normalize(row.Keys[k]);
            row.Utf16Keys[k] = Utf16::From(row.Keys[k]);
        }
        row.ValueCount = 0;
        // Only the numeric comparisons, the codes from Greater to Range, need the keys' numbers.
        if (m_comparisons[i] >= Greater && m_comparisons[i] <= Range)
            ParseKeyValues(i);
    }
}

// Copies all MaxRows rows, not only the ones in use.
FindStrings& FindStrings::operator=(const FindStrings& other)
{
    if (this == &other)
        return *this;
    m_rowCount = other.m_rowCount;
    m_ignoreCase = other.m_ignoreCase;
    m_orSearch = other.m_orSearch;
    for (int i = 0; i < MaxRows; ++i)
    {
        m_links[i] = other.m_links[i];
        m_comparisons[i] = other.m_comparisons[i];
        m_targets[i] = other.m_targets[i];
        m_rows[i] = other.m_rows[i];
    }
    return *this;
}

// With no rows every record matches. Rows combine left to right without precedence: links And on
// row 1 and Or on row 2 give (r0 and r1) or r2. Every row is evaluated, and m_orSearch only
// decides how the keys within a row combine.
bool FindStrings::Match(const RecordStore& store, int rec, const Stop* stop) const
{
    if (m_rowCount == 0)
        return true;
    bool result = false;
    for (int i = 0; i < m_rowCount; ++i)
    {
        const bool m = MatchRow(store, rec, i, m_orSearch, stop);
        if (i == 0)
            result = m;
        else if (m_links[i] == And)
            result = result && m;
        else
            result = result || m;
    }
    return result;
}

// A row without keys matches whatever its comparison, Excludes included. Target 0 is the whole
// line and 1 to FieldSlots name the field one lower; any other target searches an empty text.
// Unknown comparison codes never match.
bool FindStrings::MatchRow(const RecordStore& store, int rec, int row, bool orSearch, const Stop* stop) const
{
    if (m_rows[row].KeyCount == 0)
        return true;
    const int target = m_targets[row];
    const std::u16string_view text = target == 0 ? store.LineView(rec)
                                     : target > 0 && target <= RecordStore::FieldSlots
                                         ? store.FieldView(rec, target - 1)
                                         : std::u16string_view();
    switch (m_comparisons[row])
    {
    case None:
        return true;
    case Includes:
        return Contains(text, row, m_ignoreCase, orSearch, stop);
    case Excludes:
        return !Contains(text, row, m_ignoreCase, orSearch, stop);
    case Greater:
    case GreaterEqual:
    case Equal:
    case LessEqual:
    case Less:
        return Compare(m_comparisons[row], text, row, orSearch);
    case Range:
        return InRange(text, row, orSearch);
    default:
        return false;
    }
}

bool FindStrings::Contains(std::u16string_view text, int row, bool ignoreCase, bool orSearch,
                           const Stop* stop) const
{
    const SearchKeyElement& keys = m_rows[row];
    // Shorter texts are not worth the question.
    const bool mayStop = text.size() >= kLongText && stop && *stop;
    if (mayStop && (*stop)())
        return false;
    std::wstring_view folded;
    if (ignoreCase)
    {
        // One buffer per thread, grown as needed: the fold of a record costs
        // no allocation once the longest text has been seen.
        thread_local std::vector<wchar_t> buffer;
        // Folding writes at most two characters per unit (a kana letter and its sign), so twice
        // the text's length always suffices.
        if (buffer.size() < 2 * text.size())
            buffer.resize(2 * text.size());
        folded = std::wstring_view(buffer.data(), Normalize(text.data(), text.size(), buffer.data()));
    }
    for (int k = 0; k < keys.KeyCount; ++k)
    {
        if (mayStop && k > 0 && (*stop)())
            return false;
        // The folded text is matched against folded keys. Without ignoreCase the raw UTF-16 units
        // are matched against the UTF-16 keys, with no folding on either side.
        const bool found = ignoreCase ? Find(folded, keys.NormalizedKeys[k]) : Find(text, keys.Utf16Keys[k]);
        if (orSearch && found)
            return true;
        if (!orSearch && !found)
            return false;
    }
    // Reached only when no early return fired: an and-search found every key (true), or an
    // or-search found none (false).
    return !orSearch;
}

// A key value is met when some number of the text satisfies code against it; an and-search needs
// every value met, an or-search any one. For text "12 and 30", Greater and key "20", 12 fails but
// 30 hits, so the result is true. A text with no numbers never hits.
bool FindStrings::Compare(int code, std::u16string_view text, int row, bool orSearch) const
{
    const SearchKeyElement& keys = m_rows[row];
    SearchValue numbers[MaxNumbers];
    const int count = ExtractNumbers(text.data(), text.size(), MaxNumbers, numbers);
    // Keys without any digit compare with the number 0, as a range of such
    // keys runs from 0 to 0.
    const SearchValue zero;
    const SearchValue* values = keys.ValueCount > 0 ? keys.Values : &zero;
    const int valueCount = keys.ValueCount > 0 ? keys.ValueCount : 1;
    // Starts true for an and-search, where no value has failed yet, and false for an or-search.
    bool result = !orSearch;
    for (int k = 0; k < valueCount; ++k)
    {
        bool hit = false;
        for (int j = 0; j < count && !hit; ++j)
            hit = CompareValues(code, numbers[j], values[k]);
        if (orSearch)
            result = result || hit;
        else if (!hit)
            return false;
    }
    return result;
}

bool FindStrings::CompareValues(int code, const SearchValue& x, const SearchValue& v)
{
    switch (code)
    {
    case Greater:
        return x > v;
    case GreaterEqual:
        return x >= v;
    case Equal:
        return x == v;
    case LessEqual:
        return x <= v;
    case Less:
        return x < v;
    default:
        return false;
    }
}

bool FindStrings::InRange(std::u16string_view text, int row, bool orSearch) const
{
    const SearchKeyElement& keys = m_rows[row];
    SearchValue lower;
    SearchValue upper;
    if (keys.ValueCount > 0)
    {
        lower = upper = keys.Values[0];
        for (int k = 1; k < keys.ValueCount; ++k)
        {
            if (keys.Values[k] > upper)
                upper = keys.Values[k];
            if (keys.Values[k] < lower)
                lower = keys.Values[k];
        }
    }
    SearchValue numbers[MaxNumbers];
    const int count = ExtractNumbers(text.data(), text.size(), MaxNumbers, numbers);
    if (count == 0)
        return false;
    for (int j = 0; j < count; ++j)
    {
        const bool inside = numbers[j] >= lower && numbers[j] <= upper;
        if (orSearch && inside)
            return true;
        if (!orSearch && !inside)
            return false;
    }
    return !orSearch;
}

// Values come from the folded keys in key order, capped at MaxValues over all keys together and at
// MaxNumbers per key.
int FindStrings::ParseKeyValues(int row)
{
    SearchKeyElement& keys = m_rows[row];
    keys.ValueCount = 0;
    for (int k = 0; k < keys.KeyCount && keys.ValueCount < SearchKeyElement::MaxValues; ++k)
    {
        SearchValue numbers[MaxNumbers];
        const wxString& key = keys.NormalizedKeys[k];
        const int n = ExtractNumbers(key.wc_str(), key.length(), MaxNumbers, numbers);
        for (int j = 0; j < n && keys.ValueCount < SearchKeyElement::MaxValues; ++j)
            keys.Values[keys.ValueCount++] = numbers[j];
    }
    return keys.ValueCount;
}

int FindStrings::ExtractNumbers(const wxString& text, int max, SearchValue* out)
{
    return ExtractNumbers(text.wc_str(), text.length(), max, out);
}

namespace
{
// For "-1.25 x": '-' sets minus, '1' starts an integer, '.' moves to IntegerPoint, '2' and '5'
// give 1.2 and then 1.25 with scale 100, and the space completes a real, negated to -1.25. In
// "3.x" the point has no digit after it, so the integer 3 is completed.
template <typename Char>
int Extract(const Char* text, size_t length, int max, SearchValue* out)
{
    if (max <= 0)
        return 0;
    enum State
    {
        Idle,
        InInteger,
        IntegerPoint,
        InReal
    };
    State state = Idle;
    // The integer accumulator wraps modulo 2^32; unsigned arithmetic keeps
    // that defined.
    uint32_t integer = 0;
    double real = 0.0;
    double scale = 1.0;
    bool minus = false;
    int count = 0;

    // Stores the current number, as a real when asReal is set, then resets every piece of state
    // for the next number.
    auto complete = [&](bool asReal) {
        if (minus)
        {
            integer = 0u - integer;
            real *= -1.0;
        }
        if (asReal)
            out[count].SetReal(real);
        else
            out[count].SetInteger(static_cast<int32_t>(integer));
        ++count;
        state = Idle;
        integer = 0;
        real = 0.0;
        scale = 1.0;
        minus = false;
    };

    // Stops once max numbers are stored; out must hold max entries.
    for (size_t i = 0; i < length && count < max; ++i)
    {
        const wchar_t c = static_cast<wchar_t>(text[i]);
        int d = 0;
        if (IsDigit(c, d))
        {
            switch (state)
            {
            case Idle:
                integer = static_cast<uint32_t>(d);
                real = d;
                state = InInteger;
                break;
            case InInteger:
                integer = integer * 10u + static_cast<uint32_t>(d);
                // real follows the wrapped, signed value of integer, so a fraction that follows
                // continues from that same value.
                real = static_cast<int32_t>(integer);
                break;
            case IntegerPoint:
                scale = 10.0;
                real = real + d / 10.0;
                state = InReal;
                break;
            case InReal:
                scale = scale * 10.0;
                real = real + d / scale;
                break;
            }
        }
        else if (c == L'.' || c == 0xFF0E)
        {
            switch (state)
            {
            case Idle:
                break;
            case InInteger:
                state = IntegerPoint;
                break;
            // Two points in a row end the number as an integer: "1..2" gives 1 and 2.
            case IntegerPoint:
                complete(false);
                break;
            case InReal:
                complete(true);
                break;
            }
        }
        else if (c == L'-' || c == 0xFF0D)
            minus = true;
        else
        {
            switch (state)
            {
            case Idle:
                // A minus sign followed by anything other than a digit, a point or another minus
                // is forgotten, so "- 5" gives 5.
                minus = false;
                break;
            case InInteger:
            case IntegerPoint:
                complete(false);
                break;
            case InReal:
                complete(true);
                break;
            }
        }
    }
    // A number that runs to the end of the text is completed here.
    if (count < max && state != Idle)
        complete(state == InReal);
    return count;
}
} // namespace

int FindStrings::ExtractNumbers(const wchar_t* text, size_t length, int max, SearchValue* out)
{
    return Extract(text, length, max, out);
}

int FindStrings::ExtractNumbers(const char16_t* text, size_t length, int max, SearchValue* out)
{
    return Extract(text, length, max, out);
}

// An empty text gives an empty result. Otherwise the buffer is twice the length because one
// character can fold to two.
wxString FindStrings::Normalize(const wxString& text)
{
    if (text.empty())
        return wxString();
    std::vector<wchar_t> out(2 * text.length());
    const size_t n = Normalize(text.wc_str(), text.length(), out.data());
    return wxString(out.data(), n);
}

namespace
{
template <typename Char>
size_t Fold(const Char* text, size_t length, wchar_t* out)
{
    const FoldTables& t = Tables();
    wchar_t* o = out;
    for (size_t i = 0; i < length; ++i)
    {
        const wchar_t c = static_cast<wchar_t>(text[i]);
        // The ideographs and everything else between the kana and the small
        // forms stay as they are: the most of a Japanese text, tested first.
        if (c >= 0x3100 && c < 0xFE50)
        {
            // Surrogate pairs are joined only for 16-bit input; the mask test is a cheap first
            // check for the surrogate range.
            if constexpr (sizeof(Char) == 2)
                if ((c & 0xF800) == 0xD800 && Utf16::IsHighSurrogate(c) && i + 1 < length &&
                    Utf16::IsLowSurrogate(text[i + 1]))
                {
                    // A pair is the one character it stands for.
                    *o++ = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
                    ++i;
                    continue;
                }
            *o++ = c;
        }
        else if (c < 0x2000)
            *o++ = c >= 0x20 && c <= 0x7F ? t.ascii[c - 0x20] : c;
        else if (c >= 0x3000 && c <= 0x30FF)
        {
            const wchar_t* pair = t.kana[c - 0x3000];
            *o++ = pair[0];
            if (pair[1])
                *o++ = pair[1];
        }
        else if (c >= 0xFF00 && c <= 0xFF9F)
            *o++ = t.full[c - 0xFF00];
        else if (c >= 0xFE50 && c <= 0xFE6B)
        {
            // A 0 entry drops the small form from the folded text.
            if (t.small[c - 0xFE50])
                *o++ = t.small[c - 0xFE50];
        }
        else
            *o++ = c;
    }
    // The count of wide characters written, never more than twice length.
    return static_cast<size_t>(o - out);
}
} // namespace

size_t FindStrings::Normalize(const wchar_t* text, size_t length, wchar_t* out)
{
    return Fold(text, length, out);
}

size_t FindStrings::Normalize(const char16_t* text, size_t length, wchar_t* out)
{
    return Fold(text, length, out);
}
