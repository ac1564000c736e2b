// The record list under a display (run it under Xvfb): from the load request
// to the last row shown and selected, and from an accepted search for about
// half the records to its final selection. The GUI thread works through the
// worker's steps as fast as the toolkit lets it, as the program's event loop does.
#include "app/Gui.h"
#include "app/VorliskApp.h"
#include "RecordSubsets.h"
#include "records/InitialFile.h"
#include "recordlist/RecordManager.h"
#include "../../tests/core/SearchConditions.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <sys/resource.h>
#include <clocale>
#include <cstdlib>

namespace
{
// Runs the toolkit's event loop, as the program does, until the worker is idle.
void WaitIdle(RecordManager& manager)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!manager.IsBusy())
            loop.Exit();
    });
    timer.Start(1);
    loop.Run();
    timer.Stop();
    wxTheApp->ProcessPendingEvents();
}

struct ListWindow
{
    ListWindow()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 700));
        manager = new RecordManager(frame, wxID_ANY);
        frame->Show();
        wxYield();
    }
    ~ListWindow()
    {
        frame->Destroy();
        wxYield();
    }
    wxFrame* frame;
    RecordManager* manager;
};

void BM_LoadShown(benchmark::State& state)
{
    wxString path = RecordSubset(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto window = std::make_unique<ListWindow>();
        state.ResumeTiming();
        window->manager->LoadFile(path);
        WaitIdle(*window->manager);
        state.PauseTiming();
        if (window->manager->GetGrid()->GetNumberRows() != state.range(0))
            state.SkipWithError("not every row shown");
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadShown)->Arg(8192)->Arg(16384)->Arg(32760)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchHalfShown(benchmark::State& state)
{
    ListWindow window;
    window.manager->LoadFile(RecordSubset(static_cast<int>(state.range(0))));
    WaitIdle(*window.manager);
    FindStrings conditions = Includes(kAboutHalf, true);
    int hits = 0;
    for (auto _ : state)
    {
        window.manager->Search(conditions, false);
        WaitIdle(*window.manager);
        hits = window.manager->GetHitCount();
        state.PauseTiming();
        window.manager->Back();
        WaitIdle(*window.manager);
        state.ResumeTiming();
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_SearchHalfShown)->Arg(8192)->Arg(16384)->Arg(32760)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak memory of the process with the full database shown.
void BM_PeakMemoryFullShown(benchmark::State& state)
{
    for (auto _ : state)
    {
        ListWindow window;
        window.manager->LoadFile(FullDatabasePath());
        WaitIdle(*window.manager);
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_MiB"] = usage.ru_maxrss / 1024.0;
        wxFileName db(FullDatabasePath());
        state.counters["file_MiB"] = db.GetSize().ToDouble() / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_PeakMemoryFullShown)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    benchmark::Initialize(&argc, argv);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxGetApp().Settings = new InitialFile;
    benchmark::RunSpecifiedBenchmarks();
    wxEntryCleanup();
    return 0;
}
