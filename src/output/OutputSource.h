#pragma once
// The records the output reads: the current level's hit list and the fields
// of the records. Record 0 holds the field names.
#include <wx/string.h>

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
};
