#include "records/RecordStore.h"

// Allocated once, so the worker never moves a text a reader may be looking at.
RecordStore::RecordStore()
    : m_lines(MaxRecords + 1), m_fields(static_cast<size_t>(MaxRecords + 1) * FieldSlots)
{
}
