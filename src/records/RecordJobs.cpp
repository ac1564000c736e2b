#include "records/RecordJobs.h"

#include "records/Cp932.h"
#include "records/CsvInputFile.h"
#include "records/JobView.h"
#include "records/PageFieldCalculator.h"
#include "records/RecordStore.h"
#include "search/FindStrings.h"

#include <wx/filename.h>

namespace
{
enum
{
    RowLabelWidth = 56,
    // Fields the page field is computed from.
    YearField = 0,
    MonthField = 1,
    KindField = 4,
    PageField = 5,
    LastPageInput = 6
};
// What the user is told of the lines that were too long: the file, the
// limit and the first of their line numbers.
wxString RefusedLines(const wxString& path, const CsvInputFile& file, bool header)
{
    wxString numbers;
    for (long n : file.GetRefusedLines())
        numbers << (numbers.empty() ? "" : ", ") << n;
    if (file.GetRefusedCount() > static_cast<long>(file.GetRefusedLines().size()))
        numbers << wxS(" ほか");
    const unsigned long mib = static_cast<unsigned long>(file.GetMaxLineBytes() >> 20);
    if (header)
        return wxString::Format(wxS("%s\n\n%ld 行目は %lu MiB を超える長さのため、"
                                    "このファイルは読み込みませんでした。"),
                                path, file.GetRefusedLines().front(), mib);
    return wxString::Format(wxS("%s\n\n次の %ld 行は %lu MiB を超える長さのため、読み込みませんでした。\n"
                                "%s 行目"),
                            path, file.GetRefusedCount(), mib, numbers);
}

const wxString kRefusedCaption = wxS("データベースファイルの読み込み");

// Records between two looks at the closing flag: a close never waits for a
// whole job, and the flag's lock costs nothing beside the records' work. The
// test of a long record looks at it too.
const int kRecordsPerLook = 256;

// No real database comes near this (32,760 records of some hundred bytes
// each); lines of up to the line limit each would otherwise fill memory.
const size_t MaxDatabaseBytes = 512 << 20;
} // namespace

RecordJobs::LoadSettings::LoadSettings() : maxLineBytes(CsvInputFile::MaxLineBytes), maxTotalBytes(MaxDatabaseBytes)
{
}

RecordJobs::RecordJobs(RecordStore& store, JobView& view)
    : m_store(store), m_view(view)
{
}

bool RecordJobs::Load(const wxString& path, const LoadSettings& settings)
{
    m_view.SetRowLabelWidth(RowLabelWidth);
    CsvInputFile file(settings.maxLineBytes);
    if (!wxFileName::FileExists(path) || !file.Open(path))
    {
        m_store.SetFieldCount(0);
        return true;
    }
    // Once the field names are refused, nothing more need be read; nor is
    // anything beyond the total, lines passed over for their length included.
    bool looking = true;
    bool overTotal = false;
    file.SetStop([this, &file, &looking, &overTotal, &settings]() {
        overTotal = file.GetBytesRead() > settings.maxTotalBytes;
        return m_view.IsClosing() || (looking && file.GetRefusedCount() > 0) || overTotal;
    });
    const char* bytes;
    size_t size;
    const bool header = file.ReadRawLine(bytes, size);
    looking = false;
    // Without its field names no line can be told apart: nothing is loaded.
    if (file.GetRefusedCount() > 0)
    {
        m_store.SetFieldCount(0);
        m_view.ShowMessage(RefusedLines(path, file, true), kRefusedCaption);
        return true;
    }
    if (!header)
        return true;
    m_store.StoreLine(0, Cp932::DecodeTo(bytes, size, m_store.LineBuffer(size)));

    std::u16string_view fields[RecordStore::MaxFields];
    std::vector<char16_t> scratch;
    int fieldCount = CsvInputFile::SplitFields(m_store.WrittenLine(0), fields, RecordStore::MaxFields, false,
                                               settings.separatorIsTabOnly, scratch);
    if (fieldCount < 0)
        fieldCount = 0;
    m_store.SetFields(0, fields, fieldCount);
    m_store.PublishFields(0);
    m_store.SetFieldCount(fieldCount);
    for (int i = 0; i < fieldCount; ++i)
    {
        int width = i < static_cast<int>(settings.columnWidths.size()) ? settings.columnWidths[i] : 0;
        m_view.ShowColumn(i, width);
    }
    m_view.SetupFields();
    m_view.ForceRefresh();
    m_view.SetGaugeRange(200);
    m_view.SetGaugeValue(0);

    // Pass 1: the raw lines, decoded straight into the store, and level 0's
    // list in file order.
    std::atomic<int>* hits = m_store.GetHits(0);
    int n = 1;
    long stoppedAt = 0;  // the line at which the reading stopped for the total's sake
    while (file.ReadRawLine(bytes, size))
    {
        if (m_view.IsClosing())
            break;
        if (file.GetBytesRead() > settings.maxTotalBytes)
        {
            stoppedAt = file.GetLineNumber();
            break;
        }
        m_store.StoreLine(n, Cp932::DecodeTo(bytes, size, m_store.LineBuffer(size)));
        hits[n - 1] = n;
        ++n;
        if (n > RecordStore::MaxRecords)
            break;
        if (n % 100 == 0)
        {
            m_view.ShowRecordCount(n);
            m_view.SetGaugeValue(n / 100);
        }
    }
    // Stopped while a long line was passed over: the lines after it are not read.
    if (overTotal && stoppedAt == 0 && !m_view.IsClosing())
        stoppedAt = file.GetCurrentLineNumber() + 1;
    int recordCount = n - 1;
    m_store.SetRecordCount(recordCount);
    m_store.SetHitCount(0, recordCount);
    m_view.ShowRecordCount(recordCount);
    m_view.ShowHitCount(m_store.GetHitCount(0));
    m_view.SetGaugeRange(n / 50);
    m_view.SetGaugeValue(0);

    // Pass 2: the fields, the page field and the list. The rows that fit in
    // the window are drawn one by one, the rest in one batch. Fields within
    // the line share its text.
    PageFieldCalculator pages(settings.pageTable);
    bool batch = false;
    for (int j = 1; j <= recordCount && !m_view.IsClosing();)
    {
        CsvInputFile::SplitFields(m_store.WrittenLine(j), fields, fieldCount, false, settings.separatorIsTabOnly,
                                  scratch);
        m_store.SetFields(j, fields, fieldCount);
        if (fieldCount > LastPageInput)
            m_store.SetField(j, RecordStore::PageField,
                             pages.Next(fields[YearField], fields[MonthField], fields[KindField], fields[PageField]));
        m_store.PublishFields(j);
        m_view.ShowRow(j - 1);
        if (!batch && !m_view.IsRowVisible(j - 1))
        {
            m_view.BeginBatch();
            batch = true;
        }
        ++j;
        if (j % 50 == 0)
            m_view.SetGaugeValue(j / 50);
    }
    m_view.SetGaugeValue(0);
    if (batch)
        m_view.EndBatch();
    m_view.ForceRefresh();
    m_store.SetRememberedRow(0, recordCount - 1);
    m_view.SelectRow(recordCount - 1);
    wxString message;
    if (file.GetRefusedCount() > 0)
        message = RefusedLines(path, file, false);
    if (stoppedAt > 0)
        message << (message.empty() ? path : wxString()) << "\n\n"
                << wxString::Format(wxS("%lu MiB を超えたため、%ld 行目から後は読み込みませんでした。"),
                                    static_cast<unsigned long>(settings.maxTotalBytes >> 20), stoppedAt);
    if (!message.empty())
        m_view.ShowMessage(message, kRefusedCaption);
    return true;
}

void RecordJobs::DoSearch(const FindStrings& conditions, bool exclude, bool live)
{
    m_view.DeleteRows();
    int count = m_store.GetHitCount();
    m_view.SetGaugeRange(count / 50 + 1);
    std::atomic<int>* hits = m_store.GetHits();
    int kept = 0;
    bool closing = false;
    const FindStrings::Stop stop = [this, &closing] { return closing = closing || m_view.IsClosing(); };
    for (int j = 0; j < count; ++j)
    {
        int rec = hits[j];
        bool match = conditions.Match(m_store, rec, &stop);
        // The program is going: nothing more of the level is needed, and a
        // long record's test may have been cut short.
        if (closing || ((j + 1) % kRecordsPerLook == 0 && stop()))
            return;
        if (exclude)
            match = !match;
        if (match)
        {
            hits[kept] = rec;
            m_view.ShowRow(kept);
            ++kept;
            if (kept > 10 && !m_view.IsBatching())
            {
                m_view.BeginBatch();
                live = false;
            }
            if (live)
            {
                m_view.ShowHitCount(kept);
            }
            else
            {
                if (kept == 20 || kept == 40 || kept == 100)
                {
                    m_view.EndBatch();
                    m_view.BeginBatch();
                }
                if (kept % 200 == 0)
                    m_view.ShowHitCount(kept);
            }
        }
        if ((j + 1) % 50 == 0)
            m_view.SetGaugeValue(j / 50);
    }
    if (m_view.IsBatching())
        m_view.EndBatch();
    m_view.ShowHitCount(kept);
    m_view.SetGaugeValue(0);
    m_store.SetHitCount(kept);
    m_store.SetRememberedRow(kept - 1);
    m_view.SelectRow(kept - 1);
}

void RecordJobs::Redisplay()
{
    m_view.BeginBatch();
    if (!Fill())
        return;
    m_view.EndBatch();
    m_view.SelectRow(m_store.GetRememberedRow());
}

bool RecordJobs::Fill()
{
    m_view.DeleteRows();
    int count = m_store.GetHitCount();
    m_view.SetGaugeRange(count / 50 + 1);
    for (int i = 0; i < count; ++i)
    {
        m_view.ShowRow(i);
        if ((i + 1) % 50 == 0)
        {
            m_view.ShowHitCount(i);
            m_view.SetGaugeValue(i / 50);
        }
        if ((i + 1) % kRecordsPerLook == 0 && m_view.IsClosing())
            return false;
    }
    m_view.ShowHitCount(count);
    m_view.SetGaugeValue(0);
    return true;
}
