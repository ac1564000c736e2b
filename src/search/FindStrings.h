#pragma once
// One complete set of search conditions: up to six rows, each a target, a
// comparison and keys, joined left to right by AND or OR. Match tells whether
// a record of the store meets the set.
#include <wx/string.h>
#include <functional>
#include <string_view>

#include "search/SearchKeyElement.h"
#include "search/SearchValue.h"

class RecordStore;

class FindStrings
{
public:
    enum
    {
        MaxRows = 6,
        MaxKeys = SearchKeyElement::MaxKeys,
        MaxNumbers = 50 // numbers taken from one text
    };

    // Comparison codes of a row.
    enum Comparison
    {
        None = 0,         // the row matches every record
        Includes = 1,     // "含む"
        Excludes = 2,     // "含まない"
        Greater = 3,      // "＞"
        GreaterEqual = 4, // "＞＝"
        Equal = 5,        // "＝"
        LessEqual = 6,    // "＜＝"
        Less = 7,         // "＜"
        Range = 8         // "　範囲"
    };

    // Link of a row to the rows before it.
    enum Link : unsigned char
    {
        Or = 0,
        And = 1
    };

    // The empty set: it matches every record.
    FindStrings() = default;

    // rowCount rows (at most six are used). Each array holds rowCount entries
    // or is null: links default to AND, targets to 0 (the whole line; t > 0 is
    // field t-1), comparisons to Includes, and without key texts every row
    // has no keys. separatorIsTabOnly is the setting of that name: it decides
    // how a key text splits into keys.
    FindStrings(int rowCount, const unsigned char* links, const int* targets, const int* comparisons,
                const wxString* keyTexts, bool ignoreCase, bool orSearch, bool separatorIsTabOnly);

    FindStrings(const FindStrings& other) { *this = other; }
    FindStrings& operator=(const FindStrings& other);
    ~FindStrings() = default;

    // Asked before each key of a long text; once it answers true the text
    // reads as not holding the keys, so that a close need not wait for the
    // test of a record of millions of characters.
    using Stop = std::function<bool()>;

    // rec is a record number of the store (1-based). Every row is evaluated
    // and the results are combined strictly from left to right.
    bool Match(const RecordStore& store, int rec, const Stop* stop = nullptr) const;
    bool MatchRow(const RecordStore& store, int rec, int row, bool orSearch, const Stop* stop = nullptr) const;

    // text is a record store's text (UTF-16).
    bool Contains(std::u16string_view text, int row, bool ignoreCase, bool orSearch,
                  const Stop* stop = nullptr) const;
    bool Compare(int code, std::u16string_view text, int row, bool orSearch) const;
    static bool CompareValues(int code, const SearchValue& x, const SearchValue& v);
    bool InRange(std::u16string_view text, int row, bool orSearch) const;

    // Fills the row's numbers from its normalised keys; returns their count.
    int ParseKeyValues(int row);

    // The numbers of text, in order, at most max of them, into out[0..].
    static int ExtractNumbers(const wxString& text, int max, SearchValue* out);
    static int ExtractNumbers(const wchar_t* text, size_t length, int max, SearchValue* out);
    static int ExtractNumbers(const char16_t* text, size_t length, int max, SearchValue* out);

    // Folds case, width, kana kind and size, dakuten spellings and brackets.
    static wxString Normalize(const wxString& text);
    // Writes the fold of text[0..length) to out, which must hold 2 * length
    // characters; returns the folded length.
    static size_t Normalize(const wchar_t* text, size_t length, wchar_t* out);
    // The same from UTF-16 (a surrogate pair folds as the one character it is).
    static size_t Normalize(const char16_t* text, size_t length, wchar_t* out);

    int GetRowCount() const { return m_rowCount; }
    unsigned char GetLink(int row) const { return m_links[row]; }
    int GetComparison(int row) const { return m_comparisons[row]; }
    int GetTarget(int row) const { return m_targets[row]; }
    const SearchKeyElement& GetRow(int row) const { return m_rows[row]; }
    bool GetIgnoreCase() const { return m_ignoreCase; }
    bool GetOrSearch() const { return m_orSearch; }

private:
    int m_rowCount = 0;
    unsigned char m_links[MaxRows] = {And, And, And, And, And, And};
    int m_comparisons[MaxRows] = {};
    int m_targets[MaxRows] = {};
    SearchKeyElement m_rows[MaxRows];
    bool m_ignoreCase = false;
    bool m_orSearch = false;
};
