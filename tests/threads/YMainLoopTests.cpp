#include "YTestActor.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEvent.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YMainThread.h"
#include "foundation/threads/YThreadId.h"
#include "foundation/threads/YMainLoop.h"
#include "tests/support/YHostThread.h"
#include "tests/threads/YRunningLoop.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
uint32_t GetMainThreadId()
{
    uint32_t id = 0;
    YMainThread::RunAndWait([&] { id = YGetCurrentThreadId(); });
    return id;
}

struct ValueParams : YEventParams
{
    int value = 0;
};

// Records delivered values and the threads they arrived on.
class Receiver : public YEventTarget
{
public:
    void OnValue(ValueParams* params)
    {
        std::lock_guard<std::mutex> hold(mutex);
        values.push_back(params->value);
        threads.push_back(YGetCurrentThreadId());
        received.store(static_cast<int>(values.size()));
    }

    std::mutex mutex;
    std::vector<int> values;
    std::vector<uint32_t> threads;
    std::atomic<int> received{0};
};

void PostValues(YEvent<ValueParams>& event, int from, int count)
{
    for (int i = from; i < from + count; ++i)
    {
        ValueParams params;
        params.value = i;
        event.Post(&YEventProcessor::GetGlobal(), params);
    }
}

class YMainLoopTests : public testing::Test
{
protected:
    void TearDown() override { EXPECT_FALSE(YMainLoop::IsRunning()); }
};
}

TEST_F(YMainLoopTests, EventsPostedFromAWorkerArriveInOrderOnTheMessageThread)
{
    Receiver receiver;
    YEvent<ValueParams> event;
    event.AddHandler(&receiver, &Receiver::OnValue);
    YRunningLoop loop;
    std::thread worker([&] { PostValues(event, 0, 200); });
    worker.join();
    ASSERT_TRUE(EventuallyTrue([&] { return receiver.received.load() == 200; }));
    const uint32_t mainThread = GetMainThreadId();
    EXPECT_NE(mainThread, YGetCurrentThreadId());
    std::lock_guard<std::mutex> hold(receiver.mutex);
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_EQ(receiver.values[i], i);
        EXPECT_EQ(receiver.threads[i], mainThread);
    }
}

TEST_F(YMainLoopTests, PumpDeliversWorkerPostsInOrderOnThePumpingThread)
{
    Receiver receiver;
    YEvent<ValueParams> event;
    event.AddHandler(&receiver, &Receiver::OnValue);
    std::thread worker([&] { PostValues(event, 0, 50); });
    worker.join();
    EXPECT_EQ(receiver.received.load(), 0);
    YMainLoop::Pump();
    ASSERT_EQ(receiver.received.load(), 50);
    EXPECT_TRUE(YMainThread::IsCurrent());
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(receiver.values[i], i);
        EXPECT_EQ(receiver.threads[i], YGetCurrentThreadId());
    }
}

TEST_F(YMainLoopTests, ClosuresRunInPostingOrderOnTheMainThread)
{
    std::vector<int> order;
    std::vector<bool> onMain;
    {
        YRunningLoop loop;
        for (int i = 0; i < 20; ++i)
            YMainThread::Post(
                [&, i]
                {
                    order.push_back(i);
                    onMain.push_back(YMainThread::IsCurrent());
                });
        YMainThread::RunAndWait([] {});
    }
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(order[i], i);
        EXPECT_TRUE(onMain[i]);
    }
    EXPECT_FALSE(YMainThread::IsCurrent());
}

TEST_F(YMainLoopTests, RunAndWaitRunsOnTheMainThreadAndPassesItsException)
{
    YRunningLoop loop;
    EXPECT_FALSE(YMainThread::IsCurrent());
    bool ranOnMain = false;
    YMainThread::RunAndWait([&] { ranOnMain = YMainThread::IsCurrent(); });
    EXPECT_TRUE(ranOnMain);
    try
    {
        YMainThread::RunAndWait([] { throw YException(YString("Failed on the main thread.")); });
        FAIL() << "no exception";
    }
    catch (const YException& exception)
    {
        EXPECT_EQ(exception.GetMessage().ToStdString(), "Failed on the main thread.");
    }
    // The loop survived the failure.
    EXPECT_NE(GetMainThreadId(), 0u);
}

TEST_F(YMainLoopTests, RunAndWaitOnTheMainThreadRunsDirectly)
{
    YRunningLoop loop;
    std::vector<int> order;
    YMainThread::RunAndWait(
        [&]
        {
            order.push_back(1);
            YMainThread::RunAndWait([&] { order.push_back(2); });
            order.push_back(3);
        });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(YMainLoopTests, RunAndWaitFromWorkersIsServedByThePump)
{
    std::atomic<int> served{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&] { YMainThread::RunAndWait([&] { ++served; }); });
    while (served.load() < 3)
        YMainLoop::Pump(10);
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(served.load(), 3);
}

TEST_F(YMainLoopTests, FailingClosuresDoNotStopTheLoop)
{
    YRunningLoop loop;
    YMainThread::Post([] { throw YException(YString("Closure failed.")); });
    YMainThread::Post([] { throw std::runtime_error("foreign"); });
    std::atomic<bool> later{false};
    YMainThread::RunAndWait([&] { later.store(true); });
    EXPECT_TRUE(later.load());
}

TEST_F(YMainLoopTests, StopRunsTheClosuresAlreadyPosted)
{
    std::atomic<int> ran{0};
    {
        YRunningLoop loop;
        YMainThread::RunAndWait(
            [&]
            {
                for (int i = 0; i < 5; ++i)
                    YMainThread::Post([&] { ++ran; });
            });
    }
    EXPECT_EQ(ran.load(), 5);
}

TEST_F(YMainLoopTests, PumpIsRefusedWhileTheMessageThreadRuns)
{
    YRunningLoop loop;
    EXPECT_THROW(YMainLoop::Pump(), YException);
    YMainLoop::Start();
    EXPECT_TRUE(YMainLoop::IsRunning());
}

TEST_F(YMainLoopTests, MessageThreadCannotStopItself)
{
    YRunningLoop loop;
    bool refused = false;
    YMainThread::RunAndWait(
        [&]
        {
            try
            {
                YMainLoop::Stop();
            }
            catch (const YException&)
            {
                refused = true;
            }
        });
    EXPECT_TRUE(refused);
}

namespace
{
int CountOpenFiles()
{
    int count = 0;
    if (DIR* entries = opendir("/proc/self/fd"))
    {
        while (dirent* entry = readdir(entries))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(entries);
    }
    return count;
}
}

// What the library's unload frees: the loop with its wake-up signal, posts still queued in the
// global processor; afterwards stopping, waking and removing timers find nothing to do, and the
// next use makes both anew.
TEST_F(YMainLoopTests, ReleaseFreesTheLoopAndTheGlobalProcessor)
{
    YMainLoop::Release();
    YEventProcessor::ReleaseGlobal();
    const int files = CountOpenFiles();

    YMainLoop::Start();
    EXPECT_EQ(CountOpenFiles(), files + 1);
    Receiver receiver;
    YEvent<ValueParams> event;
    event.AddHandler(&receiver, &Receiver::OnValue);
    YMainLoop::Stop();
    PostValues(event, 0, 3);
    EXPECT_EQ(YEventProcessor::GetGlobal().GetQueueLength(), 3);

    YMainLoop::Release();
    YEventProcessor::ReleaseGlobal();
    EXPECT_EQ(CountOpenFiles(), files);
    EXPECT_FALSE(YMainLoop::IsRunning());
    EXPECT_EQ(YMainLoop::GetInstalledTimerCount(), 0);
    YMainThread::Wake();
    YMainThread::RemoveTimer(1);
    YMainLoop::Stop();
    EXPECT_EQ(CountOpenFiles(), files);

    // The dropped posts are gone from the event; new ones reach a new processor and loop.
    EXPECT_EQ(YEventProcessor::GetGlobal().GetQueueLength(), 0);
    PostValues(event, 3, 1);
    YMainLoop::Pump();
    ASSERT_EQ(receiver.received.load(), 1);
    EXPECT_EQ(receiver.values[0], 3);
}

TEST_F(YMainLoopTests, AWatchedDescriptorWakesThePumpAndItsPassRunsThere)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::atomic<int> passes{0};
    std::atomic<bool> readable{false};
    uint32_t passThread = 0;
    const uint64_t watch = YMainThread::AddWatch(ends[0],
                                                 [&]
                                                 {
                                                     passes++;
                                                     passThread = YGetCurrentThreadId();
                                                     char byte;
                                                     pollfd check{ends[0], POLLIN, 0};
                                                     if (poll(&check, 1, 0) > 0 && read(ends[0], &byte, 1) == 1)
                                                         readable = true;
                                                 });
    YMainLoop::Pump(0);
    EXPECT_GE(passes.load(), 1);
    // A writer on another thread ends a pump that would otherwise wait without limit.
    std::thread writer([&] { EXPECT_EQ(write(ends[1], "x", 1), 1); });
    while (!readable)
        YMainLoop::Pump(60000);
    writer.join();
    EXPECT_EQ(passThread, YGetCurrentThreadId());
    YMainThread::RemoveWatch(watch);
    const int before = passes.load();
    YMainLoop::Pump(0);
    EXPECT_EQ(passes.load(), before);
    close(ends[0]);
    close(ends[1]);
}

// A window system that goes on another thread (the library ends on a host's thread) removes its
// watch while the message thread may be in its pass: the removal returns once the pass is over.
TEST_F(YMainLoopTests, RemovingAWatchFromAnotherThreadWaitsForItsRunningPass)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::atomic<bool> inPass{false}, release{false}, removing{false};
    std::atomic<int> passes{0};
    {
        YRunningLoop loop;
        const uint64_t watch = YMainThread::AddWatch(ends[0],
                                                     [&]
                                                     {
                                                         inPass = true;
                                                         while (!release.load())
                                                             std::this_thread::yield();
                                                         passes++;
                                                         inPass = false;
                                                     });
        ASSERT_TRUE(EventuallyTrue([&] { return inPass.load(); }));
        // The pass ends once the removal has begun; the removal must not return before it has.
        std::thread releaser(
            [&]
            {
                EventuallyTrue([&] { return removing.load(); });
                release = true;
            });
        removing = true;
        YMainThread::RemoveWatch(watch);
        EXPECT_FALSE(inPass.load());
        const int after = passes.load();
        releaser.join();
        YMainThread::RunAndWait([] {});
        EXPECT_EQ(passes.load(), after);
    }
    close(ends[0]);
    close(ends[1]);
}

TEST_F(YMainLoopTests, TheMessageThreadPumpsItsOwnLoopForANestedRun)
{
    YRunningLoop loop;
    YMainLoop::Start();
    std::atomic<bool> nestedRan{false};
    YMainThread::RunAndWait(
        [&]
        {
            YMainThread::Post([&] { nestedRan = true; });
            while (!nestedRan)
                YMainLoop::Pump(10);
        });
    EXPECT_TRUE(nestedRan.load());
}

TEST_F(YMainLoopTests, AHostsRunLoopDrivesTheLoopOnItsOwnThreadUntilItGivesItBack)
{
    YMainLoop::Start();
    // The message thread cannot hand itself over.
    bool refused = false;
    YMainThread::RunAndWait([&] { refused = !YMainLoop::HandOverToHost(); });
    EXPECT_TRUE(refused);

    ASSERT_TRUE(YMainLoop::HandOverToHost());
    EXPECT_TRUE(YMainLoop::IsHandedOverToHost());
    EXPECT_FALSE(YMainLoop::IsRunning());
    EXPECT_TRUE(YMainThread::IsCurrent());
    // A start meanwhile (another instance) leaves the loop with the host.
    YMainLoop::Start();
    EXPECT_FALSE(YMainLoop::IsRunning());

    // A worker's call makes the wake-up descriptor readable; the host's pass serves it here and
    // lowers the descriptor again, so that the host's poll does not spin.
    const std::vector<int> descriptors = YMainLoop::GetHostDescriptors();
    ASSERT_FALSE(descriptors.empty());
    std::atomic<uint32_t> ranOn{0};
    std::thread worker([&] { YMainThread::RunAndWait([&] { ranOn = YGetCurrentThreadId(); }); });
    pollfd wake{descriptors[0], POLLIN, 0};
    while (ranOn.load() == 0)
    {
        ASSERT_EQ(poll(&wake, 1, -1), 1);
        YMainLoop::RunHostPass();
    }
    worker.join();
    EXPECT_EQ(ranOn.load(), YGetCurrentThreadId());
    // The worker raises the descriptor after it queued its call, so a pass may serve the call
    // before the raise: the pass after it finds nothing to run and still lowers it.
    YMainLoop::RunHostPass();
    EXPECT_EQ(poll(&wake, 1, 0), 0);

    // Two views hand over; the message thread comes back with the last one.
    ASSERT_TRUE(YMainLoop::HandOverToHost());
    YMainLoop::TakeBackFromHost();
    EXPECT_FALSE(YMainLoop::IsRunning());
    YMainLoop::TakeBackFromHost();
    EXPECT_FALSE(YMainLoop::IsHandedOverToHost());
    EXPECT_TRUE(YMainLoop::IsRunning());
    EXPECT_FALSE(YMainThread::IsCurrent());
    EXPECT_THROW(YMainLoop::RunHostPass(), YException);
    YMainLoop::Stop();
}

TEST_F(YMainLoopTests, ALoopHandedOverWithoutItsThreadOrStoppedMeanwhileStaysStopped)
{
    ASSERT_TRUE(YMainLoop::HandOverToHost());
    YMainLoop::TakeBackFromHost();
    EXPECT_FALSE(YMainLoop::IsRunning());

    // The library's release stops the loop while a host has it: giving it back starts nothing.
    YMainLoop::Start();
    ASSERT_TRUE(YMainLoop::HandOverToHost());
    YMainLoop::Stop();
    YMainLoop::TakeBackFromHost();
    EXPECT_FALSE(YMainLoop::IsRunning());
    // A stray give-back changes nothing.
    YMainLoop::TakeBackFromHost();
    EXPECT_FALSE(YMainLoop::IsRunning());
}

TEST_F(YMainLoopTests, AStopWhoseWakeUpANestedRunTookStillEndsTheMessageThread)
{
    YHostThread host;
    YMainLoop::Start();
    std::atomic<bool> nested{false};
    YMainThread::Post(
        [&]
        {
            // A nested run, as a modal window's, that ends with the stop; its pumps take the
            // stop's wake-up off the signal, and the loop it returns to must not sleep.
            const YMainLoop::NestedRun run;
            nested = true;
            while (!YMainLoop::IsStopping())
                YMainLoop::Pump(1000);
            YMainLoop::Pump(200);
        });
    ASSERT_TRUE(EventuallyTrue([&] { return nested.load(); }));
    host.Call("YMainLoop::Stop", [] { YMainLoop::Stop(); });
    EXPECT_FALSE(YMainLoop::IsRunning());
}

TEST_F(YMainLoopTests, WhileTheMessageThreadIsInANestedRunTheLoopStaysThereAndServesAHostsThread)
{
    YHostThread host;
    YMainLoop::Start();
    std::atomic<bool> nested{false}, release{false};
    YMainThread::Post(
        [&]
        {
            const YMainLoop::NestedRun run;
            nested = true;
            while (!release)
                YMainLoop::Pump(1000);
        });
    ASSERT_TRUE(EventuallyTrue([&] { return nested.load(); }));
    // The hand-over would wait for the nested run: it is refused at once, and the host's thread
    // reaches the main thread through the nested run.
    EXPECT_FALSE(host.Get<bool>("YMainLoop::HandOverToHost", [] { return YMainLoop::HandOverToHost(); }));
    EXPECT_FALSE(YMainLoop::IsHandedOverToHost());
    uint32_t ranOn = 0;
    host.Call("YMainThread::RunAndWait", [&] { YMainThread::RunAndWait([&] { ranOn = YGetCurrentThreadId(); }); });
    EXPECT_EQ(ranOn, GetMainThreadId());
    release = true;
    YMainThread::Wake();
    // Once the nested run is over, the loop goes to the host.
    ASSERT_TRUE(EventuallyTrue(
        [&]
        {
            if (!host.Get<bool>("YMainLoop::HandOverToHost", [] { return YMainLoop::HandOverToHost(); }))
                return false;
            host.Call("YMainLoop::TakeBackFromHost", [] { YMainLoop::TakeBackFromHost(); });
            return true;
        }));
    EXPECT_TRUE(YMainLoop::IsRunning());
    host.Call("YMainLoop::Stop", [] { YMainLoop::Stop(); });
}

TEST_F(YMainLoopTests, WorkThatDeletesWindowsEndsTheNestedRunsFirstAndRunsOutsideThem)
{
    YHostThread host;
    YMainLoop::Start();
    std::atomic<bool> nested{false}, inside{false};
    YMainThread::Post(
        [&]
        {
            // Two nested runs, as a menu over a modal dialog: each ends when asked to.
            const auto run = [&](auto& self, int depth) -> void
            {
                const YMainLoop::NestedRun nestedRun;
                if (depth > 1)
                {
                    self(self, depth - 1);
                    return;
                }
                nested = true;
                while (!YMainLoop::IsStopping() && !YMainLoop::IsEndingNestedRuns())
                    YMainLoop::Pump(1000);
                inside = true;
            };
            run(run, 2);
        });
    ASSERT_TRUE(EventuallyTrue([&] { return nested.load(); }));
    // A host's call that deletes the windows: it returns once the closure ran, outside both runs.
    bool nestedWhenRun = true, endingWhenRun = true;
    host.Call("YMainThread::RunAndWaitOutsideNestedRuns",
              [&]
              {
                  YMainThread::RunAndWaitOutsideNestedRuns(
                      [&]
                      {
                          nestedWhenRun = !inside.load();
                          endingWhenRun = YMainLoop::IsEndingNestedRuns();
                      });
              });
    EXPECT_FALSE(nestedWhenRun);
    EXPECT_FALSE(endingWhenRun);
    EXPECT_FALSE(YMainLoop::IsEndingNestedRuns());
    // A failure reaches the caller.
    bool thrown = false;
    host.Call("YMainThread::RunAndWaitOutsideNestedRuns",
              [&]
              {
                  try
                  {
                      YMainThread::RunAndWaitOutsideNestedRuns([] { throw YException("failed"); });
                  }
                  catch (const YException&)
                  {
                      thrown = true;
                  }
              });
    EXPECT_TRUE(thrown);
    host.Call("YMainLoop::Stop", [] { YMainLoop::Stop(); });
}
