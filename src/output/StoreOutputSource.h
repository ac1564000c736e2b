#pragma once
#include "output/OutputSource.h"

class RecordStore;

// The output's view of the record store: its current level and its records.
// Without a store there is nothing to write.
class StoreOutputSource : public OutputSource
{
public:
    explicit StoreOutputSource(const RecordStore* store) : m_store(store) {}

    bool IsBusy() const override;
    int GetFieldCount() const override;
    int GetHitCount() const override;
    int GetHit(int pos) const override;
    wxString GetField(int rec, int field) const override;
    wxString GetFieldStart(int rec, int field, size_t maxChars) const override;
    bool FieldContains(int rec, int field, wxUniChar c) const override;

private:
    const RecordStore* m_store;
};
