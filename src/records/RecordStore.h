#pragma once
// The data of the record store: every line, every record's fields and the
// narrowing levels with their hit lists, counts and remembered rows, with the
// rules for moving between levels. GUI-free; the record list panel owns one
// and the worker fills it.
#include "records/ChunkedArena.h"
#include "records/Utf16.h"

#include <wx/string.h>
#include <atomic>
#include <memory>
#include <string_view>

class RecordStore
{
public:
    enum
    {
        MaxRecords = 32760,   // data records 1..MaxRecords; record 0 is the header line
        MaxFields = 40,       // fields read from the file
        PageField = 40,       // the computed PDF page of the article
        FieldSlots = 41,
        MaxLevels = 20,
        HitSlots = MaxRecords + 1
    };

    // What a level request comes to once the store has applied its rules.
    enum class Move
    {
        Refused,  // the worker is busy; nothing changed
        Nothing,  // accepted, nothing to do
        Request   // the level changed; the worker has to fill the list
    };

    RecordStore();

    int GetRecordCount() const { return m_recordCount; }
    int GetFieldCount() const { return m_fieldCount; }

    // rec 0..MaxRecords (0: the header line and the field names); f 0..PageField.
    // A record whose texts the load has not finished storing reads as empty,
    // so a reader on another thread never sees a text being written. The
    // views, in UTF-16, stay valid as long as the store.
    wxString GetLine(int rec) const { return Utf16::ToString(LineView(rec)); }
    wxString GetField(int rec, int f) const { return Utf16::ToString(FieldView(rec, f)); }
    std::u16string_view LineView(int rec) const
    {
        if (rec > m_storedRecords.load(std::memory_order_acquire))
            return {};
        const Record* r = Find(rec);
        return std::u16string_view(r->lineText, r->line.length);
    }
    std::u16string_view FieldView(int rec, int f) const
    {
        if (rec > m_storedRecords.load(std::memory_order_acquire))
            return {};
        const Record* r = Find(rec);
        if (f == PageField)
            return View(r->page);
        if (f < 0 || f >= r->fieldCount)
            return {};
        if (r->packed)
        {
            const uint32_t span = *m_fieldSpans.At(r->fields + static_cast<uint32_t>(f));
            return span & 0xFFFF ? std::u16string_view(r->lineText + (span >> 16), span & 0xFFFF)
                                 : std::u16string_view();
        }
        return View(*m_fieldTexts.At(r->fields + static_cast<uint32_t>(f)));
    }

    // The loader's writes; only the worker calls them, while the store is busy.
    void SetLine(int rec, const wxString& line);
    void SetField(int rec, int f, const wxString& value);
    // Room for a line of at most maxChars characters, decoded there in place
    // and then stored as record rec's line with StoreLine; no other text may
    // be stored in between.
    char16_t* LineBuffer(size_t maxChars);
    void StoreLine(int rec, size_t chars);
    // The line as the writer stored it, published or not (the writer's own view).
    std::u16string_view WrittenLine(int rec) const { return View(Find(rec)->line); }
    // Fields 0..count-1 of rec at once; a field that lies within the record's
    // line shares its text.
    void SetFields(int rec, const std::u16string_view* fields, int count);
    // Makes the texts of records 0..rec readable and hides the rest; the load
    // calls it after storing each record. A new store shows none, so nothing
    // is read before the header is whole; who fills one by hand publishes it.
    void PublishFields(int rec) { m_storedRecords.store(rec, std::memory_order_release); }
    void SetRecordCount(int n) { m_recordCount = n; }
    void SetFieldCount(int n) { m_fieldCount = n; }

    // Flags shared by the GUI thread and the worker.
    bool IsBusy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsReady() const { return m_ready; }
    void SetReady() { m_ready = true; }
    bool IsForceShow() const { return m_forceShow; }
    void SetForceShow(bool on) { m_forceShow = on; }
    bool IsForceOpen() const { return m_forceOpen; }
    void SetForceOpen(bool on) { m_forceOpen = on; }

    // Levels, hit lists and remembered rows.
    int GetLevel() const { return m_level; }
    int GetMaxLevel() const { return m_maxLevel; }
    int GetHitCount() const { return m_hitCounts[m_level]; }
    int GetHitCount(int level) const { return m_hitCounts[level]; }
    void SetHitCount(int n) { m_hitCounts[m_level] = n; }
    void SetHitCount(int level, int n) { m_hitCounts[level] = n; }
    // The current level's hit list, writable (the search compacts it in place).
    std::atomic<int>* GetHits() { return HitsOf(m_level); }
    const std::atomic<int>* GetHits() const { return HitsOf(m_level); }
    std::atomic<int>* GetHits(int level) { return HitsOf(level); }
    const std::atomic<int>* GetHits(int level) const { return HitsOf(level); }
    // Record number at position row of the current level's hit list.
    int GetHit(int row) const { return GetHits()[row].load(std::memory_order_relaxed); }
    int GetRememberedRow() const { return m_rememberedRows[m_level]; }
    int GetRememberedRow(int level) const { return m_rememberedRows[level]; }
    void SetRememberedRow(int row) { m_rememberedRows[m_level] = row; }
    void SetRememberedRow(int level, int row) { m_rememberedRows[level] = row; }

    // Push: copies the current level to the next (nothing at the last level).
    // Pop: makes the level below current (nothing at level 0). Returns the
    // current level.
    int PushPopLevel(bool push);

    // The level rules of the requests; each looks at the busy flag first.
    // A search with conditions pushes a level and makes it the deepest.
    Move PrepareSearch(bool hasConditions);
    Move PrepareShowAll();
    Move PrepareGoToLevel(int n);
    Move PrepareBack();

    // The number in text, reading only its ASCII digits and signs.
    static long StrToNumber(const wxString& text);

private:
    // A text in the arena: its first character's index and its length.
    // Trivial, so that a chunk of them costs memory only where it is written.
    struct Text
    {
        uint32_t at;
        uint32_t length;
    };
    // One record: its line, its page field and its fields, which are
    // fieldCount entries from fields on: in m_fieldSpans when packed (each
    // field's start within the line and its length, 16 bits each: what a
    // load makes of a line under 65,536 characters), else Texts in m_fieldTexts.
    struct Record
    {
        const char16_t* lineText = nullptr;  // the line's first character, for the search's quick reach
        Text line{};
        Text page{};
        uint32_t fields = 0;
        uint16_t fieldCount = 0;
        bool packed = false;
    };
    enum
    {
        PageBits = 10,
        PageSize = 1 << PageBits,
        PageCount = (MaxRecords >> PageBits) + 1
    };

    std::u16string_view View(Text t) const
    {
        return t.length == 0 ? std::u16string_view() : std::u16string_view(m_texts.At(t.at), t.length);
    }
    // The record if its page exists, else an empty one; for readers.
    const Record* Find(int rec) const
    {
        static const Record none;
        const Record* page = m_pages[rec >> PageBits].load(std::memory_order_acquire);
        return page ? &page[rec & (PageSize - 1)] : &none;
    }
    // The record, its page made when needed; for the writer.
    Record& Make(int rec);
    Text AddText(std::u16string_view text);
    Text& FieldSlot(Record& r, int f);
    std::atomic<int>* HitsOf(int level) { return &m_hits[static_cast<size_t>(level) * HitSlots]; }
    const std::atomic<int>* HitsOf(int level) const { return &m_hits[static_cast<size_t>(level) * HitSlots]; }

    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_forceShow{false};
    std::atomic<bool> m_forceOpen{false};
    std::atomic<int> m_fieldCount{0};
    std::atomic<int> m_recordCount{0};
    std::atomic<int> m_rememberedRows[MaxLevels];
    // Pages of records made as records are stored; texts in chunks that never move.
    std::atomic<Record*> m_pages[PageCount];
    std::unique_ptr<Record[]> m_ownedPages[PageCount];
    ChunkedArena<char16_t> m_texts;
    ChunkedArena<Text> m_fieldTexts;
    ChunkedArena<uint32_t> m_fieldSpans;
    uint32_t m_lineBuffer = 0;  // index of the room LineBuffer made
    std::atomic<int> m_storedRecords{-1};
    std::atomic<int> m_level{0};
    std::atomic<int> m_maxLevel{0};
    std::atomic<int> m_hitCounts[MaxLevels];
    // MaxLevels * HitSlots entries; atomic so readers on the GUI thread may
    // look at a list the worker is compacting.
    std::unique_ptr<std::atomic<int>[]> m_hits;
};
