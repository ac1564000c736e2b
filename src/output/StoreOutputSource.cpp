#include "output/StoreOutputSource.h"
#include "records/RecordStore.h"

bool StoreOutputSource::IsBusy() const
{
    return m_store && m_store->IsBusy();
}

int StoreOutputSource::GetFieldCount() const
{
    return m_store ? m_store->GetFieldCount() : 0;
}

int StoreOutputSource::GetHitCount() const
{
    return m_store ? m_store->GetHitCount() : 0;
}

int StoreOutputSource::GetHit(int pos) const
{
    return m_store->GetHit(pos);
}

wxString StoreOutputSource::GetField(int rec, int field) const
{
    return m_store ? m_store->GetField(rec, field) : wxString();
}
