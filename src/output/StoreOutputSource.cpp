/*
 * Answers the output's questions from the record store it was given. Without a store it reports
 * zero fields and hits, empty fields and no matches.
 */
#include "output/StoreOutputSource.h"
#include "records/RecordStore.h"
#include "records/Utf16.h"

#include <algorithm>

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

wxString StoreOutputSource::GetFieldStart(int rec, int field, size_t maxChars) const
{
    // Only the prefix that Utf16::Prefix cuts from the stored UTF-16 view is converted to a
    // wxString, not the whole field.
    return m_store ? Utf16::ToString(Utf16::Prefix(m_store->FieldView(rec, field), maxChars)) : wxString();
}

bool StoreOutputSource::FieldContains(int rec, int field, wxUniChar c) const
{
    if (!m_store)
        return false;
    const std::u16string_view text = m_store->FieldView(rec, field);
    // The callers look for basic-plane characters, which are one unit each.
    return c.GetValue() <= 0xFFFF && std::find(text.begin(), text.end(), static_cast<char16_t>(c.GetValue())) != text.end();
}
