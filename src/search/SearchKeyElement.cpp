/*
 * Copies one row's keys and numbers, only as far as KeyCount and ValueCount reach; entries past
 * the counts keep what the target already held.
 */
#include "search/SearchKeyElement.h"

SearchKeyElement& SearchKeyElement::operator=(const SearchKeyElement& other)
{
    if (this == &other)
        return *this;
    KeyText = other.KeyText;
    KeyCount = other.KeyCount;
    for (int i = 0; i < KeyCount; ++i)
    {
        Keys[i] = other.Keys[i];
        NormalizedKeys[i] = other.NormalizedKeys[i];
        Utf16Keys[i] = other.Utf16Keys[i];
    }
    ValueCount = other.ValueCount;
    for (int i = 0; i < ValueCount; ++i)
        Values[i] = other.Values[i];
    return *this;
}
