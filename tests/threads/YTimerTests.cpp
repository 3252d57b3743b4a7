/*
 * Tests YTimer over the main loop: ticks on the message thread run by YRunningLoop, on the caller
 * through YMainLoop::Pump, or when a manual clock is advanced. CountingTimer counts ticks, flags
 * any tick off the main thread and marks a running tick with inTick. Its tickAction hook runs
 * inside the tick. GetInstalledTimerCount checks that restarts, stops and deletions leave no timer
 * installed.
 */
#include "YTestActor.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YMainThread.h"
#include "foundation/threads/YThreadId.h"
#include "foundation/time/YTimer.h"
#include "foundation/threads/YMainLoop.h"
#include "tests/threads/YRunningLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace
{
// Counts its ticks and remembers whether any arrived off the main thread.
class CountingTimer : public YTimer
{
public:
    // Stopping here keeps ticks from reaching a timer whose members are going.
    ~CountingTimer() override { StopTimer(); }

    void OnTimer() override
    {
        if (!YMainThread::IsCurrent())
            offMainThread.store(true);
        // inTick brackets the action and the count, so inTick reading false after StopTimer means
        // no tick is halfway through.
        inTick.store(true);
        if (tickAction)
            tickAction();
        ++ticks;
        inTick.store(false);
        YTimer::OnTimer();
    }

    std::atomic<int> ticks{0};
    std::atomic<bool> offMainThread{false};
    std::atomic<bool> inTick{false};
    std::function<void()> tickAction;
};

class TickListener : public YEventTarget
{
public:
    void OnTick(YOnNotifyParams* params) { sender.store(params->sender); }
    std::atomic<void*> sender{nullptr};
};
}

TEST(YTimerTests, TicksArriveOnTheMessageThreadByPeriod)
{
    CountingTimer fast, slow;
    YRunningLoop loop;
    YMainThread::RunAndWait(
        [&]
        {
            // Started on the main thread, 5 ms and 60 ms apart.
            fast.StartTimer(5);
            slow.StartTimer(60);
        });
    ASSERT_TRUE(EventuallyTrue([&] { return slow.ticks.load() >= 3; }));
    // A stalled loop skips missed ticks, so the shorter period shows as progress, not as a ratio.
    EXPECT_TRUE(EventuallyTrue([&] { return fast.ticks.load() >= slow.ticks.load() + 2; }));
    fast.StopTimer();
    slow.StopTimer();
    EXPECT_FALSE(fast.offMainThread.load());
    EXPECT_FALSE(slow.offMainThread.load());
}

TEST(YTimerTests, TickEventReachesHandlersWithTheTimerAsSender)
{
    TickListener listener;
    CountingTimer timer;
    timer.TickEvent.AddHandler(&listener, &TickListener::OnTick);
    YRunningLoop loop;
    timer.StartTimer(1);
    ASSERT_TRUE(EventuallyTrue([&] { return listener.sender.load() != nullptr; }));
    timer.StopTimer();
    EXPECT_EQ(listener.sender.load(), static_cast<void*>(static_cast<YTimer*>(&timer)));
}

TEST(YTimerTests, RestartReplacesThePeriod)
{
    CountingTimer timer;
    timer.StartTimer(1000000);
    EXPECT_EQ(YMainLoop::GetInstalledTimerCount(), 1);
    timer.StartTimer(1);
    // A restart replaces the timer: still one installed. The second StopTimer below must leave the
    // count at zero.
    EXPECT_EQ(YMainLoop::GetInstalledTimerCount(), 1);
    while (timer.ticks.load() < 3)
        YMainLoop::Pump(50);
    timer.StopTimer();
    timer.StopTimer();
    EXPECT_EQ(YMainLoop::GetInstalledTimerCount(), 0);
}

TEST(YTimerTests, ZeroPeriodTicksOnce)
{
    CountingTimer timer;
    // A zero period ticks on the first pump and then leaves the loop: a later pump adds nothing.
    timer.StartTimer(0);
    YMainLoop::Pump();
    EXPECT_EQ(timer.ticks.load(), 1);
    YMainLoop::Pump(20);
    EXPECT_EQ(timer.ticks.load(), 1);
    EXPECT_EQ(YMainLoop::GetInstalledTimerCount(), 0);
}

TEST(YTimerTests, NeverStartedTimerNeverTicks)
{
    CountingTimer timer;
    YMainLoop::Pump(20);
    EXPECT_EQ(timer.ticks.load(), 0);
}

TEST(YTimerTests, StopFromAnotherThreadWaitsForTheRunningTick)
{
    CountingTimer timer;
    std::atomic<bool> release{false};
    timer.tickAction = [&]
    {
        while (!release.load())
            std::this_thread::yield();
    };
    YRunningLoop loop;
    timer.StartTimer(1);
    ASSERT_TRUE(EventuallyTrue([&] { return timer.inTick.load(); }));
    // The tick ends once the stop has begun; the stop must not return before it has.
    std::atomic<bool> stopping{false};
    // Frees the tick only once the stop has begun, so StopTimer is called while the tick is still
    // running.
    std::thread releaser(
        [&]
        {
            EventuallyTrue([&] { return stopping.load(); });
            release.store(true);
        });
    stopping.store(true);
    timer.StopTimer();
    EXPECT_FALSE(timer.inTick.load());
    const int ticks = timer.ticks.load();
    releaser.join();
    // Drains the loop; no tick may follow the stop.
    YMainThread::RunAndWait([] {});
    EXPECT_EQ(timer.ticks.load(), ticks);
}

TEST(YTimerTests, TimerMayStopItselfDuringItsTick)
{
    CountingTimer timer;
    // The count rises after the action, so the stopping tick itself is counted: 1.
    timer.tickAction = [&] { timer.StopTimer(); };
    timer.StartTimer(1);
    while (timer.ticks.load() == 0)
        YMainLoop::Pump(20);
    YMainLoop::Pump(20);
    EXPECT_EQ(timer.ticks.load(), 1);
}

TEST(YTimerTests, DestroyedTimerGetsNoMoreTicks)
{
    YRunningLoop loop;
    for (int round = 0; round < 20; ++round)
    {
        auto timer = std::make_unique<CountingTimer>();
        // Restarting and deleting at once, with 0 to 2 yields, varies how far the loop got before
        // the destructor's stop.
        timer->StartTimer(0);
        timer->StartTimer(1);
        for (int i = 0; i < round % 3; ++i)
            std::this_thread::yield();
    }
    YMainThread::RunAndWait([] {});
    EXPECT_EQ(YMainLoop::GetInstalledTimerCount(), 0);
}

TEST(YTimerTests, AManualClockTicksTimersOnlyWhenAdvancedAndOnTheMainThread)
{
    CountingTimer timer;
    YMainLoop::UseManualClock(true);
    timer.StartTimer(50);
    // Without a message thread the caller runs the due ticks.
    YMainLoop::AdvanceClock(49);
    EXPECT_EQ(timer.ticks.load(), 0);
    YMainLoop::AdvanceClock(1);
    EXPECT_EQ(timer.ticks.load(), 1);
    // Missed ticks are skipped, as after a stall.
    YMainLoop::AdvanceClock(170);
    EXPECT_EQ(timer.ticks.load(), 2);
    {
        // With one, the ticks run there before the call returns.
        YRunningLoop loop;
        YMainLoop::AdvanceClock(50);
        EXPECT_EQ(timer.ticks.load(), 3);
        EXPECT_FALSE(timer.offMainThread.load());
    }
    timer.StopTimer();
    YMainLoop::UseManualClock(false);
    // With the manual clock off, advancing it is an error.
    EXPECT_THROW(YMainLoop::AdvanceClock(50), YException);
}
