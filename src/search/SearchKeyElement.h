#pragma once
// One condition row's keys in the three forms the tests need: as typed,
// folded for the ignore-case search, and as numbers.
#include <wx/string.h>

#include <string>

#include "search/SearchValue.h"

class SearchKeyElement
{
public:
    enum
    {
        MaxKeys = 50,
        MaxValues = 50
    };

    SearchKeyElement() = default;
    SearchKeyElement(const SearchKeyElement& other) { *this = other; }
    ~SearchKeyElement() = default;

    // Copies only what the counts cover; entries beyond them mean nothing.
    SearchKeyElement& operator=(const SearchKeyElement& other);

    wxString KeyText;
    int KeyCount = 0;
    wxString Keys[MaxKeys];
    wxString NormalizedKeys[MaxKeys];
    std::u16string Utf16Keys[MaxKeys];  // Keys as the record store holds texts
    int ValueCount = 0;
    SearchValue Values[MaxValues];
};
