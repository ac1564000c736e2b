// The record store's load and search without a display: the jobs of the
// worker with window steps that do nothing. bench/gui/records_gui.cpp times
// the same under a display.
#include "RecordSubsets.h"
#include "../tests/core/NullJobView.h"
#include "records/RecordJobs.h"
#include "records/RecordStore.h"
#include "../tests/core/SearchConditions.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{
// Tracks batch depth: each BeginBatch adds one and each EndBatch takes one away, so IsBatching
// holds while any batch is open.
struct NullView : NullJobView
{
    bool IsBatching() override { return batches > 0; }
    void BeginBatch() override { ++batches; }
    void EndBatch() override { --batches; }
    int batches = 0;
};

// Times only the load: the subset file is written before the loop, and the store is made and freed
// with the clock paused.
void BM_LoadDisplayFree(benchmark::State& state)
{
    wxString path = RecordSubset(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto store = std::make_unique<RecordStore>();
        NullView view;
        state.ResumeTiming();
        RecordJobs(*store, view).Load(path, {});
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadDisplayFree)->Arg(8192)->Arg(16384)->Arg(32760)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchHalfDisplayFree(benchmark::State& state)
{
    auto store = std::make_unique<RecordStore>();
    NullView view;
    RecordJobs jobs(*store, view);
    jobs.Load(RecordSubset(static_cast<int>(state.range(0))), {});
    FindStrings conditions = Includes(kAboutHalf, true);
    int hits = 0;
    for (auto _ : state)
    {
        // PrepareBack sits inside the timed span, so each figure is a search plus its PrepareBack,
        // unlike the GUI benchmark, which pauses for its Back.
        store->PrepareSearch(true);
        jobs.DoSearch(conditions, false, true);
        hits = store->GetHitCount();
        store->PrepareBack();
    }
    // Hit count of the last search; the comment on kAboutHalf puts it at about 55 % of the
    // subset's records.
    state.counters["hits"] = hits;
}
BENCHMARK(BM_SearchHalfDisplayFree)->Arg(8192)->Arg(16384)->Arg(32760)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
