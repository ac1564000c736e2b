// The search over the full-size database, next to grep over the same text,
// so that every figure reads as a ratio (bench/run-search prints them).
#include "records/CsvInputFile.h"
#include "records/RecordStore.h"
#include "search/FindStrings.h"

#include <benchmark/benchmark.h>
#include <wx/string.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

extern char** environ;

namespace
{
// Counts the allocations of the whole program, so that a search can show it
// makes none per record. Kept out of line: inlined, GCC pairs the malloc of
// one with the free of the other and warns.
std::atomic<long> g_allocations{0};
} // namespace

__attribute__((noinline)) void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
const wchar_t* const kGrepKey = L"電源";

std::string DatabasePath()
{
    const char* env = std::getenv("VORLISK_FULL_DB");
    return env && *env ? env : VORLISK_FULL_DB;
}

// The database loaded as the loading job does it: line and fields per record.
const RecordStore* LoadStore()
{
    static std::unique_ptr<RecordStore> store;
    static bool tried = false;
    if (tried)
        return store.get();
    tried = true;
    CsvInputFile in;
    if (!in.Open(wxString::FromUTF8(DatabasePath())))
        return nullptr;
    store.reset(new RecordStore);
    store->PublishFields(RecordStore::MaxRecords);
    wxString line;
    wxString fields[RecordStore::MaxFields];
    int fieldCount = 0;
    if (in.ReadLine(line))
        fieldCount = CsvInputFile::SplitFields(line, fields, RecordStore::MaxFields, false, false);
    int rec = 0;
    while (rec < RecordStore::MaxRecords && in.ReadLine(line))
    {
        ++rec;
        CsvInputFile::SplitFields(line, fields, fieldCount, false, false);
        store->SetLine(rec, line);
        for (int f = 0; f < fieldCount; ++f)
            store->SetField(rec, f, fields[f]);
    }
    store->SetRecordCount(rec);
    store->SetFieldCount(fieldCount);
    return store.get();
}

void RunSearch(benchmark::State& state, int code, const wchar_t* keys, int target, bool ignoreCase)
{
    const RecordStore* store = LoadStore();
    if (!store || store->GetRecordCount() == 0)
    {
        state.SkipWithError("no database; build it or set VORLISK_FULL_DB");
        return;
    }
    const wxString keyText(keys);
    const FindStrings set(1, nullptr, &target, &code, &keyText, ignoreCase, false, false);
    const int records = store->GetRecordCount();
    int hits = 0;
    // The first search grows the fold buffer; count from the second on.
    for (int rec = 1; rec <= records; ++rec)
        benchmark::DoNotOptimize(set.Match(*store, rec));
    const long allocationsBefore = g_allocations.load();
    for (auto _ : state)
    {
        hits = 0;
        for (int rec = 1; rec <= records; ++rec)
            hits += set.Match(*store, rec) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["allocs_per_search"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.counters["hits"] = hits;
    state.counters["records"] = records;
}

// grep -c -F for the first key over the database decoded to UTF-8, a whole
// process per iteration, as a user would run it.
void Grep(benchmark::State& state)
{
    const char* text = std::getenv("VORLISK_FULL_DB_UTF8");
    if (!text || !*text)
    {
        state.SkipWithError("VORLISK_FULL_DB_UTF8 is not set (bench/run-search sets it)");
        return;
    }
    const std::string key = wxString(kGrepKey).utf8_string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("grep"), const_cast<char*>("-c"), const_cast<char*>("-F"),
                    const_cast<char*>(key.c_str()), const_cast<char*>(text), nullptr};
    double childCpu = 0;
    for (auto _ : state)
    {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "grep", &actions, nullptr, argv, environ) != 0)
        {
            state.SkipWithError("cannot start grep");
            break;
        }
        int status = 0;
        struct rusage usage = {};
        wait4(pid, &status, 0, &usage);
        childCpu += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        // grep exits 1 when nothing matched, 2 on trouble.
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        {
            state.SkipWithError("grep failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    // grep's own processor time, without the cost of starting a process.
    state.counters["grep_cpu_ms"] = benchmark::Counter(childCpu * 1000, benchmark::Counter::kAvgIterations);
}

// The fold alone, over 500 different lines of the store (as the search folds
// them) that stay in the cache.
void Normalize(benchmark::State& state)
{
    const RecordStore* store = LoadStore();
    if (!store || store->GetRecordCount() < 500)
    {
        state.SkipWithError("no database; build it or set VORLISK_FULL_DB");
        return;
    }
    std::vector<std::u16string_view> lines;
    size_t chars = 0;
    for (int rec = 1; rec <= 500; ++rec)
    {
        lines.push_back(store->LineView(rec));
        chars += lines.back().size();
    }
    std::vector<wchar_t> out(2 * 4096);
    for (auto _ : state)
        for (const std::u16string_view line : lines)
            benchmark::DoNotOptimize(FindStrings::Normalize(line.data(), std::min<size_t>(line.size(), 4096), out.data()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * chars));
}

const int kLine = 0;
const int kTitle = 8; // メイン・タイトル
const int kYear = 1;  // 発行年

void Includes2KeysLine(benchmark::State& s) { RunSearch(s, FindStrings::Includes, L"電源 回路", kLine, false); }
void Includes2KeysField(benchmark::State& s) { RunSearch(s, FindStrings::Includes, L"電源 回路", kTitle, false); }
void IncludesIgnoreCaseLine(benchmark::State& s) { RunSearch(s, FindStrings::Includes, L"電源 回路", kLine, true); }
void IncludesIgnoreCaseField(benchmark::State& s) { RunSearch(s, FindStrings::Includes, L"電源 回路", kTitle, true); }
void GreaterLine(benchmark::State& s) { RunSearch(s, FindStrings::Greater, L"2000", kLine, false); }
void GreaterField(benchmark::State& s) { RunSearch(s, FindStrings::Greater, L"2000", kYear, false); }
void RangeLine(benchmark::State& s) { RunSearch(s, FindStrings::Range, L"1995 2000", kLine, false); }
void RangeField(benchmark::State& s) { RunSearch(s, FindStrings::Range, L"1995 2000", kYear, false); }
} // namespace

BENCHMARK(Grep)->Name("Search/Grep")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Normalize)->Name("Search/Normalize500Lines");
BENCHMARK(Includes2KeysLine)->Name("Search/Includes2Keys/Line")->Unit(benchmark::kMillisecond);
BENCHMARK(Includes2KeysField)->Name("Search/Includes2Keys/Field")->Unit(benchmark::kMillisecond);
BENCHMARK(IncludesIgnoreCaseLine)->Name("Search/IncludesIgnoreCase/Line")->Unit(benchmark::kMillisecond);
BENCHMARK(IncludesIgnoreCaseField)->Name("Search/IncludesIgnoreCase/Field")->Unit(benchmark::kMillisecond);
BENCHMARK(GreaterLine)->Name("Search/Greater/Line")->Unit(benchmark::kMillisecond);
BENCHMARK(GreaterField)->Name("Search/Greater/Field")->Unit(benchmark::kMillisecond);
BENCHMARK(RangeLine)->Name("Search/Range/Line")->Unit(benchmark::kMillisecond);
BENCHMARK(RangeField)->Name("Search/Range/Field")->Unit(benchmark::kMillisecond);
