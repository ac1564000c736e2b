#pragma once
// The records the output reads: the current level's hit list and the fields
// of the records. Record 0 holds the field names.
#include <wx/string.h>

#include <cstddef>

class OutputSource
{
public:
    virtual ~OutputSource() = default;
    // True while the worker may be changing the records or the hit list.
    virtual bool IsBusy() const = 0;
    virtual int GetFieldCount() const = 0;
    virtual int GetHitCount() const = 0;
    // The record number at position pos (0-based) of the hit list.
    virtual int GetHit(int pos) const = 0;
    virtual wxString GetField(int rec, int field) const = 0;
    // The first maxChars characters of the field, for a sink that keeps no
    // more; a store answers without converting the rest.
    virtual wxString GetFieldStart(int rec, int field, size_t maxChars) const
    {
        return GetField(rec, field).Left(maxChars);
    }
    virtual bool FieldContains(int rec, int field, wxUniChar c) const
    {
        return GetField(rec, field).find(c) != wxString::npos;
    }
};
