#pragma once
// A small record table for the output tests: row 0 holds the field names.
#include "output/OutputSource.h"

#include <vector>

struct OutputTable : OutputSource
{
    std::vector<std::vector<wxString>> rows;  // rows[0]: names; rows[r]: record r
    std::vector<int> hits;                    // record numbers, in list order
    bool busy = false;

    bool IsBusy() const override { return busy; }
    int GetFieldCount() const override { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int GetHitCount() const override { return static_cast<int>(hits.size()); }
    int GetHit(int pos) const override { return hits.at(static_cast<size_t>(pos)); }
    wxString GetField(int rec, int field) const override
    {
        return rows.at(static_cast<size_t>(rec)).at(static_cast<size_t>(field));
    }
};
