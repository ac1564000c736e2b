#pragma once
// The simplest search: one row over the whole line that wants every key (or,
// with anyKey, any of them) included, letter case as typed.
#include "search/FindStrings.h"

inline FindStrings Includes(const wxString& keys, bool anyKey = false)
{
    int target = 0, comparison = FindStrings::Includes;
    return FindStrings(1, nullptr, &target, &comparison, &keys, false, anyKey, false);
}
