#include "records/RecordStore.h"

#include <climits>

// Allocated once, so the worker never moves a text a reader may be looking at.
RecordStore::RecordStore()
    : m_lines(MaxRecords + 1), m_fields(static_cast<size_t>(MaxRecords + 1) * FieldSlots),
      m_hits(new std::atomic<int>[static_cast<size_t>(MaxLevels) * HitSlots])
{
    for (int i = 0; i < MaxLevels; ++i)
    {
        m_rememberedRows[i] = -1;
        m_hitCounts[i] = 0;
    }
}

const wxString& RecordStore::Empty()
{
    static const wxString empty;
    return empty;
}

int RecordStore::PushPopLevel(bool push)
{
    int level = m_level;
    if (push)
    {
        if (level < MaxLevels - 1)
        {
            int count = m_hitCounts[level];
            const std::atomic<int>* from = HitsOf(level);
            std::atomic<int>* to = HitsOf(level + 1);
            for (int i = 0; i < count; ++i)
                to[i].store(from[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
            m_hitCounts[level + 1] = count;
            m_level = level + 1;
        }
    }
    else if (level > 0)
    {
        m_level = level - 1;
    }
    return m_level;
}

RecordStore::Move RecordStore::PrepareSearch(bool hasConditions)
{
    if (m_busy)
        return Move::Refused;
    if (!hasConditions)
        return Move::Nothing;
    m_maxLevel = PushPopLevel(true);
    return Move::Request;
}

RecordStore::Move RecordStore::PrepareShowAll()
{
    if (m_busy)
        return Move::Refused;
    if (m_level == 0)
        return Move::Nothing;
    m_level = 0;
    return Move::Request;
}

RecordStore::Move RecordStore::PrepareGoToLevel(int n)
{
    if (m_busy)
        return Move::Refused;
    if (n == m_level || n > m_maxLevel || n < 0)
        return Move::Nothing;
    m_level = n;
    return Move::Request;
}

RecordStore::Move RecordStore::PrepareBack()
{
    if (m_busy)
        return Move::Refused;
    if (m_level == 0)
        return Move::Nothing;
    PushPopLevel(false);
    return Move::Request;
}

long RecordStore::StrToNumber(const wxString& text)
{
    wxString kept;
    for (wxUniChar c : text)
    {
        if ((c >= '0' && c <= '9') || c == '+' || c == '-')
            kept += c;
    }
    size_t i = 0;
    bool negative = false;
    if (i < kept.length() && (kept[i] == '+' || kept[i] == '-'))
    {
        negative = kept[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < kept.length() && kept[i] >= '0' && kept[i] <= '9'; ++i)
    {
        int digit = static_cast<int>(kept[i].GetValue() - '0');
        if (negative)
            value = value < (LONG_MIN + digit) / 10 ? LONG_MIN : value * 10 - digit;
        else
            value = value > (LONG_MAX - digit) / 10 ? LONG_MAX : value * 10 + digit;
    }
    return value;
}
