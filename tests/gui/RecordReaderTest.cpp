#include "app/Gui.h"
#include "records/GuiHandOver.h"
#include "records/RecordReader.h"
#include "records/RecordStore.h"
#include "GuiTestUtil.h"
#include "../core/NullJobView.h"
#include "../core/TestUtil.h"
#include "search/FindStrings.h"

#include <gtest/gtest.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(GuiHandOver, StepsRunOnTheGuiThreadInOrderWhileTheWorkerWaits)
{
    std::atomic<bool> exiting{false};
    GuiHandOver handOver(wxTheApp, exiting);
    std::vector<int> done;
    bool allOnGuiThread = true;
    bool allSeenAtReturn = true;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i)
        {
            auto step = [&, i] {
                allOnGuiThread = allOnGuiThread && wxThread::IsMain();
                done.push_back(i);
            };
            // Every third step is queued without waiting; the others wait.
            if (i % 3 == 1)
            {
                handOver.Post(step);
                continue;
            }
            bool ran = handOver.Run(step);
            // The step, and every step queued before it, has been carried out when Run returns.
            allSeenAtReturn = allSeenAtReturn && ran && static_cast<int>(done.size()) == i + 1;
        }
        finished = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_TRUE(PumpUntil([&] { return done.size() == 200u; })) << "the last step was only queued";
    EXPECT_TRUE(allOnGuiThread);
    EXPECT_TRUE(allSeenAtReturn);
    ASSERT_EQ(done.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(done[i], i);
}

TEST(GuiHandOver, ClosingOrExitingEndsTheWaitAndDropsTheStep)
{
    for (bool byExiting : {false, true})
    {
        std::atomic<bool> exiting{false};
        bool stepRan = false;
        std::atomic<int> result{-1};
        {
            GuiHandOver handOver(wxTheApp, exiting);
            std::thread worker([&] { result = handOver.Run([&] { stepRan = true; }) ? 1 : 0; });
            // The GUI thread does not listen; the worker waits until the program closes.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            EXPECT_EQ(result, -1);
            if (byExiting)
                exiting = true;
            else
                handOver.Close();
            worker.join();
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(handOver.IsClosing());
            EXPECT_FALSE(handOver.Run([&] { stepRan = true; })) << "no step after the close";
            handOver.Post([&] { stepRan = true; });
        }
        PumpEvents(); // the queued step finds the hand-over closed and does nothing
        EXPECT_FALSE(stepRan);
    }
}

// A step that has begun but cannot end (the window thread below it in a modal
// loop, there closing the program and waiting for the worker) no longer holds
// the worker once the program closes; a step that throws ends the wait too.
TEST(GuiHandOver, ABegunStepHoldsTheWorkerOnlyUntilTheClose)
{
    std::atomic<bool> exiting{false};
    GuiHandOver handOver(wxTheApp, exiting);
    std::atomic<int> result{-1};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        result = handOver.Run([&] {
            handOver.Close();
            for (int i = 0; i < 500 && !returned; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }) ? 1 : 0;
        returned = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(result, 0);

    GuiHandOver throwing(wxTheApp, exiting);
    std::atomic<bool> finished{false};
    std::thread second([&] {
        throwing.Run([] { throw std::runtime_error("no memory"); });
        finished = true;
    });
    // The event loop passes the exception on; the step still counts as over.
    EXPECT_TRUE(PumpUntil([&] {
        try
        {
            PumpEvents();
        }
        catch (const std::runtime_error&)
        {
        }
        return finished.load();
    }));
    second.join();
}

namespace
{
// A view whose steps do nothing, except that the first column step can be
// held until the test releases it.
struct HeldView : NullJobView
{
    std::mutex mutex;
    std::condition_variable cv;
    bool hold = true;
    bool holding = false;
    std::atomic<bool> closing{false};

    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        hold = false;
        cv.notify_all();
    }
    bool IsClosing() override { return closing; }
    void ShowColumn(int, int) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        holding = true;
        cv.notify_all();
        cv.wait(lock, [&] { return !hold; });
    }
};
} // namespace

TEST(RecordReader, OneRequestOfEachKindAtATimeAndTheLoopEndsWhenClosing)
{
    TempDir dir;
    dir.WriteText("db.csv", "a,b\n1,2\n3,4\n");
    RecordStore store;
    HeldView view;
    RecordReader reader(store, view);
    ASSERT_TRUE(reader.IsStarted());
    ASSERT_TRUE(reader.RequestLoad(dir / "db.csv"));
    EXPECT_TRUE(store.IsBusy());
    {
        std::unique_lock<std::mutex> lock(view.mutex);
        view.cv.wait(lock, [&] { return view.holding; });
    }
    EXPECT_FALSE(reader.RequestLoad(dir / "db.csv")) << "a load is running";
    EXPECT_TRUE(reader.RequestRedisplay());
    EXPECT_FALSE(reader.RequestRedisplay()) << "a redisplay is pending";
    view.Release();
    EXPECT_TRUE(PumpUntil([&] { return !store.IsBusy(); }));
    EXPECT_EQ(store.GetRecordCount(), 2);
    EXPECT_EQ(store.GetField(2, 1), "4");

    view.closing = true;
    reader.Wait(wxTHREAD_WAIT_BLOCK);
    EXPECT_FALSE(reader.IsRunning());
}

// Another thread reads the store from before the load begins to its end: it
// sees a record empty or whole, the header most of all, never one being
// written (ThreadSanitizer watches the same in its stage).
TEST(RecordReader, AReaderDuringTheLoadSeesRecordsEmptyOrWhole)
{
    TempDir dir;
    wxString header = "name";
    for (int f = 1; f < RecordStore::MaxFields; ++f)
        header += wxString::Format(",field %d", f);
    wxString text = header + "\n";
    for (int i = 1; i <= 3000; ++i)
        text += wxString::Format("record %d,%d\n", i, i);
    dir.WriteText("db.csv", text);
    RecordStore store;
    struct : NullJobView
    {
        std::atomic<bool> closing{false};
        bool IsClosing() override { return closing; }
    } view;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::u16string head;
    for (wxUniChar c : header)
        head += static_cast<char16_t>(c.GetValue());
    std::thread reader([&] {
        for (int i = 0; !done; ++i)
        {
            const std::u16string_view line = store.LineView(0);
            if (!line.empty() && line != head)
                ++torn;
            const std::u16string_view name = store.FieldView(0, 0);
            if (!name.empty() && name != u"name")
                ++torn;
            const int rec = i % 3000 + 1;
            const wxString field = store.GetField(rec, 0);
            if (!field.empty() && field != wxString::Format("record %d", rec))
                ++torn;
        }
    });
    {
        RecordReader worker(store, view);
        ASSERT_TRUE(worker.IsStarted());
        ASSERT_TRUE(worker.RequestLoad(dir / "db.csv"));
        EXPECT_TRUE(PumpUntil([&] { return !store.IsBusy(); }));
        view.closing = true;
        worker.Wait(wxTHREAD_WAIT_BLOCK);
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(store.GetRecordCount(), 3000);
    EXPECT_EQ(store.GetField(3000, 1), "3000");
}
