#pragma once
// The data of the record store: every line, every record's fields and the
// narrowing levels with their hit lists. GUI-free; the record list panel owns
// one and the worker fills it.
#include <wx/string.h>
#include <atomic>
#include <vector>

class RecordStore
{
public:
    enum
    {
        MaxRecords = 32760,   // data records 1..MaxRecords; record 0 is the header line
        MaxFields = 40,       // fields read from the file
        PageField = 40,       // the computed PDF page of the article
        FieldSlots = 41,
        MaxLevels = 20
    };

    RecordStore();

    int GetRecordCount() const { return m_recordCount; }
    int GetFieldCount() const { return m_fieldCount; }

    // rec 0..MaxRecords (0: the header line and the field names); f 0..PageField.
    const wxString& GetLine(int rec) const { return m_lines[rec]; }
    const wxString& GetField(int rec, int f) const { return m_fields[rec * FieldSlots + f]; }

    // The loader's writes; only the worker calls them, while the store is busy.
    void SetLine(int rec, const wxString& line) { m_lines[rec] = line; }
    void SetField(int rec, int f, const wxString& value) { m_fields[rec * FieldSlots + f] = value; }
    void SetRecordCount(int n) { m_recordCount = n; }
    void SetFieldCount(int n) { m_fieldCount = n; }

private:
    std::vector<wxString> m_lines;   // MaxRecords + 1 entries, allocated once
    std::vector<wxString> m_fields;  // (MaxRecords + 1) * FieldSlots entries, allocated once
    std::atomic<int> m_recordCount{0};
    std::atomic<int> m_fieldCount{0};
};
