// Writing every record of the full-size database to a file in each output
// format, and building the preview of 200 records.
//
// VORLISK_FULL_DB names the database (default: the one the build makes).
// With VORLISK_OUTPUT_KEEP set to a folder, the files written are kept there
// as output-FORMAT.txt (bench/output_vs_iconv.sh compares them with iconv).
#include "output/FileSink.h"
#include "output/OutputFormatter.h"
#include "output/OutputSource.h"
#include "output/PreviewSink.h"
#include "records/CsvInputFile.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// The database as the record store holds it: record 0 the names, every
// record found.
class LoadedDatabase : public OutputSource
{
public:
    explicit LoadedDatabase(const wxString& path)
    {
        CsvInputFile file;
        if (!file.Open(path))
            return;
        wxString line;
        wxString fields[OutputFormatter::MaxFields];
        while (file.ReadLine(line))
        {
            const int n = CsvInputFile::SplitFields(line, fields, OutputFormatter::MaxFields, false, false);
            if (m_rows.empty())
                m_fieldCount = n;
            m_rows.emplace_back(fields, fields + OutputFormatter::MaxFields);
        }
        for (size_t r = 1; r < m_rows.size(); ++r)
            m_hits.push_back(static_cast<int>(r));
    }
    bool IsBusy() const override { return false; }
    int GetFieldCount() const override { return m_fieldCount; }
    int GetHitCount() const override { return static_cast<int>(m_hits.size()); }
    int GetHit(int pos) const override { return m_hits[static_cast<size_t>(pos)]; }
    wxString GetField(int rec, int field) const override
    {
        return m_rows[static_cast<size_t>(rec)][static_cast<size_t>(field)];
    }

private:
    std::vector<std::vector<wxString>> m_rows;
    std::vector<int> m_hits;
    int m_fieldCount = 0;
};

const LoadedDatabase& Database()
{
    static const LoadedDatabase db([] {
        const char* env = std::getenv("VORLISK_FULL_DB");
        return wxString::FromUTF8(env && *env ? env : VORLISK_FULL_DB);
    }());
    return db;
}

OutputFormatter AllFields(int format)
{
    OutputFormatter f(Database());
    f.SetFormat(format);
    for (int k = 0; k < OutputFormatter::MaxFields; ++k)
        f.SetSelected(k, true);
    return f;
}

void OutputToFile(benchmark::State& state)
{
    const int format = static_cast<int>(state.range(0));
    const OutputFormatter f = AllFields(format);
    const int records = Database().GetHitCount();
    if (records == 0)
    {
        state.SkipWithError("no database");
        return;
    }
    const char* keep = std::getenv("VORLISK_OUTPUT_KEEP");
    const wxString path = keep && *keep ? wxString::FromUTF8(keep) + wxString::Format("/output-%d.txt", format)
                                        : wxFileName::CreateTempFileName("vorlisk-output");
    for (auto _ : state)
    {
        FileSink sink;
        sink.Open(path);
        f.WriteRecords(sink, records);
        if (!sink.Close())
            state.SkipWithError("write failed");
    }
    wxFileName file(path);
    state.counters["records"] = records;
    state.counters["MB"] = static_cast<double>(file.GetSize().ToDouble()) / 1e6;
    if (!(keep && *keep))
        wxRemoveFile(path);
}

void OutputPreview(benchmark::State& state)
{
    const OutputFormatter f = AllFields(static_cast<int>(state.range(0)));
    const int records = std::min<int>(Database().GetHitCount(), OutputFormatter::PreviewRecords);
    for (auto _ : state)
    {
        PreviewSink sink;
        f.WriteRecords(sink, records);
        benchmark::DoNotOptimize(sink.GetText().length());
    }
}
} // namespace

BENCHMARK(OutputToFile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
// Rebuilt on every change in the dialog.
BENCHMARK(OutputPreview)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
