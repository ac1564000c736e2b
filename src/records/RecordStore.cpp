/*
 * Keeps records in pages of 1,024 that are made on first write and published through atomic
 * pointers. A reader on another thread therefore finds either no page, which reads as an empty
 * record, or a whole one. All texts sit in arenas addressed by index. A record's fields are either
 * packed 16-bit spans into its line or Text entries; FieldSlot turns the first kind into the
 * second when one field is set. The hit lists of all levels share one array.
 */
#include "records/RecordStore.h"

#include <climits>
#include <cstdint>

namespace
{
// Addresses are compared as integers, so a view into other memory is told apart from one into the
// line. For a line of 10 characters and a view of 3 starting at its 7th, the view ends at exactly
// begin + 20 bytes and is within.
bool Within(std::u16string_view v, const char16_t* text, size_t length)
{
    const auto p = reinterpret_cast<uintptr_t>(v.data());
    const auto begin = reinterpret_cast<uintptr_t>(text);
    return p >= begin && p + v.size() * sizeof(char16_t) <= begin + length * sizeof(char16_t);
}
} // namespace

// Every level's list is made at once: 20 lists of 32,761 entries each.
RecordStore::RecordStore() : m_hits(new std::atomic<int>[static_cast<size_t>(MaxLevels) * HitSlots])
{
    for (int i = 0; i < MaxLevels; ++i)
    {
        m_rememberedRows[i] = -1;
        m_hitCounts[i] = 0;
    }
    for (auto& page : m_pages)
        page.store(nullptr, std::memory_order_relaxed);
}

RecordStore::Record& RecordStore::Make(int rec)
{
    // Record 2,050 lies in page 2 at slot 2, since 2,050 >> 10 is 2 and 2,050 & 1,023 is 2.
    const int p = rec >> PageBits;
    if (!m_ownedPages[p])
    {
        m_ownedPages[p].reset(new Record[PageSize]);
        // The page is published with release only after it is built, so a Find that loads it sees
        // default records.
        m_pages[p].store(m_ownedPages[p].get(), std::memory_order_release);
    }
    return m_ownedPages[p][rec & (PageSize - 1)];
}

RecordStore::Text RecordStore::AddText(std::u16string_view text)
{
    Text t{};
    t.length = static_cast<uint32_t>(text.size());
    // An empty text takes no arena room; View reads length 0 as empty, whatever at holds.
    if (t.length > 0)
        t.at = m_texts.Append(text.data(), text.size());
    return t;
}

RecordStore::Text& RecordStore::FieldSlot(Record& r, int f)
{
    if (f == PageField)
        return r.page;
    // Packed spans cannot be handed out as a Text slot to assign, nor can a list too short for f;
    // in either case the record is rewritten as MaxFields Texts.
    if (r.packed || f >= r.fieldCount)
    {
        // Room for every field as a text of its own; the old entries stay
        // where they were for any reader.
        const uint32_t at = m_fieldTexts.Reserve(MaxFields);
        Text* to = m_fieldTexts.At(at);
        for (uint32_t i = 0; i < MaxFields; ++i)
        {
            to[i] = Text();
            if (i >= r.fieldCount)
                continue;
            if (!r.packed)
                to[i] = *m_fieldTexts.At(r.fields + i);
            else if (const uint32_t span = *m_fieldSpans.At(r.fields + i); span & 0xFFFF)
                to[i] = Text{r.line.at + (span >> 16), span & 0xFFFF};
        }
        m_fieldTexts.Commit(MaxFields);
        r.fields = at;
        r.fieldCount = MaxFields;
        r.packed = false;
    }
    return *m_fieldTexts.At(r.fields + static_cast<uint32_t>(f));
}

void RecordStore::SetLine(int rec, const wxString& line)
{
    Record& r = Make(rec);
    // Room is reserved for twice the length, since each wide character may take two UTF-16 units;
    // the count From returns becomes the line's length and is all that is committed.
    const uint32_t at = m_texts.Reserve(2 * line.length());
    r.line = Text{at, static_cast<uint32_t>(Utf16::From(std::wstring_view(line.wc_str(), line.length()),
                                                         m_texts.At(at)))};
    m_texts.Commit(r.line.length);
    r.lineText = r.line.length ? m_texts.At(r.line.at) : nullptr;
}

void RecordStore::SetField(int rec, int f, const wxString& value)
{
    FieldSlot(Make(rec), f) = AddText(Utf16::From(value));
}

char16_t* RecordStore::LineBuffer(size_t maxChars)
{
    // The index is remembered for StoreLine, which commits chars of it, so chars must not exceed
    // maxChars.
    m_lineBuffer = m_texts.Reserve(maxChars);
    return m_texts.At(m_lineBuffer);
}

void RecordStore::StoreLine(int rec, size_t chars)
{
    m_texts.Commit(chars);
    Record& r = Make(rec);
    r.line = Text{m_lineBuffer, static_cast<uint32_t>(chars)};
    r.lineText = chars ? m_texts.At(m_lineBuffer) : nullptr;
}

void RecordStore::SetFields(int rec, const std::u16string_view* fields, int count)
{
    Record& r = Make(rec);
    // The count is cleared first: a count of zero or less leaves the record with no fields.
    r.fieldCount = 0;
    if (count <= 0)
        return;
    const char16_t* line = r.lineText;
    // A span holds offset and length in 16 bits each, so a line is packed only if it is under
    // 65,536 characters and every non-empty field lies in it. A field at offset 12 with length 3
    // becomes 12 << 16 | 3, which is 786,435.
    bool packed = line && r.line.length <= 0xFFFF;
    for (int i = 0; i < count && packed; ++i)
        packed = fields[i].empty() || Within(fields[i], line, r.line.length);
    if (packed)
    {
        const uint32_t at = m_fieldSpans.Reserve(static_cast<size_t>(count));
        uint32_t* to = m_fieldSpans.At(at);
        for (int i = 0; i < count; ++i)
            to[i] = fields[i].empty() ? 0
                                      : static_cast<uint32_t>(fields[i].data() - line) << 16 |
                                            static_cast<uint32_t>(fields[i].size());
        m_fieldSpans.Commit(static_cast<size_t>(count));
        r.fields = at;
    }
    else
    {
        const uint32_t at = m_fieldTexts.Reserve(static_cast<size_t>(count));
        Text* to = m_fieldTexts.At(at);
        for (int i = 0; i < count; ++i)
        {
            const std::u16string_view v = fields[i];
            if (v.empty())
                to[i] = Text();
            else if (line && Within(v, line, r.line.length))
                to[i] = Text{r.line.at + static_cast<uint32_t>(v.data() - line), static_cast<uint32_t>(v.size())};
            else
                to[i] = AddText(v);
        }
        m_fieldTexts.Commit(static_cast<size_t>(count));
        r.fields = at;
    }
    r.packed = packed;
    r.fieldCount = static_cast<uint16_t>(count);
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
    // The new level becomes the deepest reachable one: from level 3 with a deepest of 5, a search
    // makes both 4.
    m_maxLevel = PushPopLevel(true);
    return Move::Request;
}

RecordStore::Move RecordStore::PrepareShowAll()
{
    if (m_busy)
        return Move::Refused;
    if (m_level == 0)
        return Move::Nothing;
    // The deepest level is kept, so PrepareGoToLevel can go back to a narrowed level.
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
    // Only ASCII digits and signs survive, so "¥-1,200" reads as -1200. Then one leading sign and
    // the digits up to the next sign are read: "1-2" gives 1, and an empty text gives 0.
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
        // A negative number is built downward, so LONG_MIN itself can be reached; in both
        // directions the value stops at the limit instead of overflowing.
        if (negative)
            value = value < (LONG_MIN + digit) / 10 ? LONG_MIN : value * 10 - digit;
        else
            value = value > (LONG_MAX - digit) / 10 ? LONG_MAX : value * 10 + digit;
    }
    return value;
}
