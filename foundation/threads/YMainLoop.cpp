#include "foundation/threads/YMainLoop.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YForcedUnwind.h"
#include "foundation/threads/YMainThread.h"
#include "foundation/threads/YSemaphore.h"
#include "foundation/threads/YThreadId.h"
#include "foundation/time/YTimer.h"
#include "foundation/native/YWakeSignal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <optional>
#include <pthread.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

struct TimerInstallation
{
    uint64_t id;
    YTimer* timer;
    int32_t periodMs;
    Clock::time_point due;
};

struct Watch
{
    uint64_t id;
    int descriptor;
    std::function<void()> pass;
};

// The state of the one loop of the process: made on first use, deleted by YMainLoop::Release
// when the library goes. Calls that need no loop (stopping, removing a timer, waking) do not
// make one, so static destructors that run after the release find none and do nothing.
class Loop
{
public:
    Loop();
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    void Wake();
    void LowerWakeSignal() { wakeSignal.Lower(); }
    int GetWakeDescriptor() const { return wakeSignal.GetDescriptor(); }
    // Sleeps until work arrives or waitMs pass (−1: no limit), but never past the next timer.
    void WaitForWork(int32_t waitMs);
    void RunPass();
    void RunMessageThread();
    void RunDueTimers();
    // The timers' time; called with mutex held.
    Clock::time_point Now() const { return manualClock ? manualNow : Clock::now(); }

    // Guards the closures, the timer installations and the ticking installation.
    std::mutex mutex;
    std::deque<std::function<void()>> closures;
    std::vector<TimerInstallation> timers;
    uint64_t lastTimerId = 0;
    std::vector<Watch> watches;
    uint64_t lastWatchId = 0;
    // The watch whose pass runs now, 0 between passes.
    uint64_t passingWatch = 0;
    std::condition_variable passEnded;
    // The installation whose tick runs now, 0 between ticks.
    uint64_t tickingTimer = 0;
    std::condition_variable tickEnded;
    // The timers' clock: the steady clock, or the manual one that stands still until advanced.
    bool manualClock = false;
    Clock::time_point manualNow;

    // The main thread's id: the message thread's, or the pumping thread's; 0 before either.
    std::atomic<uint32_t> mainThread{0};
    std::atomic<bool> running{false};
    std::atomic<bool> stopRequested{false};
    // Nested runs (modal windows' loops) going on on the message thread.
    std::atomic<int> nestedRuns{0};
    // Callers of RunAndWaitOutsideNestedRuns whose closure has not run yet.
    std::atomic<int> nestedRunEnds{0};

    // Serialises Start and Stop; guards the thread object and the hand-over to a host.
    std::mutex lifeMutex;
    std::thread thread;
    // Hand-overs to a host's run loop not yet taken back, and whether the message thread starts
    // again after the last; guarded by lifeMutex.
    int hostHandOvers = 0;
    bool restartAfterHost = false;

    // Raised by Wake; the loop sleeps on it.
    YWakeSignal wakeSignal;

private:
    void RunClosures();
    void DeliverEvents();
    void RunWatches();
    int32_t GetMsUntilNextTimer();
};

// The loop; written under loopMutex, read by any thread.
constinit std::mutex loopMutex;
constinit std::atomic<Loop*> currentLoop{nullptr};

// The loop, null while none exists.
Loop* FindLoop()
{
    return currentLoop.load(std::memory_order_acquire);
}

Loop& GetLoop()
{
    if (Loop* loop = FindLoop())
        return *loop;
    std::lock_guard<std::mutex> hold(loopMutex);
    if (currentLoop.load() == nullptr)
        currentLoop.store(new Loop, std::memory_order_release);
    return *currentLoop.load();
}

Loop::Loop()
{
    if (!wakeSignal.IsValid())
        throw YException(YString("Could not create the wake-up signal of the main loop."));
}

Loop::~Loop() = default;

void Loop::Wake()
{
    wakeSignal.Raise();
}

int32_t Loop::GetMsUntilNextTimer()
{
    std::lock_guard<std::mutex> hold(mutex);
    if (timers.empty())
        return -1;
    const auto next =
        std::min_element(timers.begin(), timers.end(), [](const auto& a, const auto& b) { return a.due < b.due; })->due;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Now()).count();
    return static_cast<int32_t>(std::clamp<long long>(left, 0, 0x7fffffff));
}

void Loop::WaitForWork(int32_t waitMs)
{
    bool manual;
    {
        std::lock_guard<std::mutex> hold(mutex);
        manual = manualClock;
    }
    // A manual clock does not move while the loop sleeps.
    const int32_t untilTimer = manual ? -1 : GetMsUntilNextTimer();
    int32_t timeout = waitMs;
    if (untilTimer >= 0 && (timeout < 0 || untilTimer < timeout))
        timeout = untilTimer;
    std::vector<int> descriptors;
    {
        std::lock_guard<std::mutex> hold(mutex);
        // A wake-up that a nested run took off the signal is still seen: its closures wait here.
        if (!closures.empty())
            timeout = 0;
        for (const auto& watch : watches)
            descriptors.push_back(watch.descriptor);
    }
    wakeSignal.Wait(timeout, descriptors.data(), static_cast<int>(descriptors.size()));
}

YK_CATCHES_FORCED_UNWIND void Loop::RunClosures()
{
    std::deque<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> hold(mutex);
        due.swap(closures);
    }
    for (auto& closure : due)
    {
        try
        {
            closure();
        }
        catch (const YException&)
        {
        }
        catch (abi::__forced_unwind&)
        {
            throw;
        }
        catch (...)
        {
            ReportSystemException(MakeSystemExceptionText("YMainLoop::RunClosures"));
        }
    }
}

YK_CATCHES_FORCED_UNWIND void Loop::RunDueTimers()
{
    Clock::time_point now;
    std::vector<std::pair<Clock::time_point, uint64_t>> due;
    // The tick this run may be nested in (a timer that advances the manual clock).
    uint64_t outerTick;
    {
        std::lock_guard<std::mutex> hold(mutex);
        now = Now();
        outerTick = tickingTimer;
        for (const auto& installation : timers)
            if (installation.due <= now)
                due.emplace_back(installation.due, installation.id);
    }
    std::sort(due.begin(), due.end());

    for (const auto& [when, id] : due)
    {
        YTimer* timer;
        {
            // An earlier tick of this pass may have removed or replaced the installation.
            std::lock_guard<std::mutex> hold(mutex);
            auto found =
                std::find_if(timers.begin(), timers.end(), [id = id](const auto& entry) { return entry.id == id; });
            if (found == timers.end())
                continue;
            timer = found->timer;
            if (found->periodMs == 0)
                timers.erase(found);
            else
            {
                // Keep the rhythm; after a stall skip the missed ticks instead of bursting.
                found->due += std::chrono::milliseconds(found->periodMs);
                if (found->due <= now)
                    found->due = now + std::chrono::milliseconds(found->periodMs);
            }
            tickingTimer = id;
        }
        try
        {
            timer->OnTimer();
        }
        catch (const YException&)
        {
        }
        catch (abi::__forced_unwind&)
        {
            std::lock_guard<std::mutex> hold(mutex);
            tickingTimer = outerTick;
            tickEnded.notify_all();
            throw;
        }
        catch (...)
        {
            ReportSystemException(MakeSystemExceptionText("YMainLoop::RunDueTimers"));
        }
        std::lock_guard<std::mutex> hold(mutex);
        tickingTimer = outerTick;
        tickEnded.notify_all();
    }
}

YK_CATCHES_FORCED_UNWIND void Loop::DeliverEvents()
{
    try
    {
        YEventProcessor::GetGlobal().ProcessEvents();
    }
    catch (const YException&)
    {
        // The records not yet delivered stay queued; come back for them at once.
        Wake();
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YMainLoop::DeliverEvents"));
        Wake();
    }
}

YK_CATCHES_FORCED_UNWIND void Loop::RunWatches()
{
    std::vector<std::pair<uint64_t, std::function<void()>>> due;
    {
        std::lock_guard<std::mutex> hold(mutex);
        for (const auto& watch : watches)
            due.emplace_back(watch.id, watch.pass);
    }
    for (auto& [id, pass] : due)
    {
        // The pass this one may be nested in (a modal run within a pass).
        uint64_t outerPass;
        {
            // An earlier pass function may have removed this watch.
            std::lock_guard<std::mutex> hold(mutex);
            if (std::none_of(watches.begin(), watches.end(), [id = id](const Watch& watch) { return watch.id == id; }))
                continue;
            outerPass = passingWatch;
            passingWatch = id;
        }
        try
        {
            pass();
        }
        catch (const YException&)
        {
        }
        catch (abi::__forced_unwind&)
        {
            std::lock_guard<std::mutex> hold(mutex);
            passingWatch = outerPass;
            passEnded.notify_all();
            throw;
        }
        catch (...)
        {
            ReportSystemException(MakeSystemExceptionText("YMainLoop::RunWatches"));
        }
        std::lock_guard<std::mutex> hold(mutex);
        passingWatch = outerPass;
        passEnded.notify_all();
    }
}

void Loop::RunPass()
{
    RunClosures();
    RunDueTimers();
    DeliverEvents();
    RunWatches();
}

void Loop::RunMessageThread()
{
    mainThread.store(YGetCurrentThreadId());
    while (!stopRequested.load())
    {
        RunPass();
        // A nested run within the pass may have taken the stop's wake-up off the signal.
        if (stopRequested.load())
            break;
        WaitForWork(-1);
    }
    // Release every caller that waits for a closure posted before the stop.
    RunClosures();
}

// What a caller of RunAndWait waits for: the closure's end and its failure, if any.
struct Waiter
{
    YSemaphore done{1, 0};
    // Written by the main thread before it signals done, read by the caller after.
    std::optional<YException> failure;
};

// Runs a closure for a caller of RunAndWait. The failure is copied out of the catch, so the
// thrown object is gone before the caller wakes: texts are shared with plain reference
// counts and must not be released by two threads at once.
YK_CATCHES_FORCED_UNWIND void RunForWaiter(const std::function<void()>& closure, Waiter& waiter)
{
    std::optional<YException> failure;
    try
    {
        closure();
    }
    catch (abi::__forced_unwind&)
    {
        waiter.failure.emplace(YString("The main thread was cancelled."));
        waiter.done.Unlock();
        throw;
    }
    catch (const YException& exception)
    {
        failure.emplace(exception.GetContext(), exception.GetMessage(), exception.GetCode());
    }
    catch (...)
    {
        failure.emplace(MakeSystemExceptionText("YMainThread::RunAndWait"));
    }
    waiter.failure = std::move(failure);
    waiter.done.Unlock();
}

// The caller's side: waits for the closure's end and throws its failure on the caller's thread.
void AwaitWaiter(Waiter& waiter)
{
    waiter.done.Lock(YWaitForever);
    if (!waiter.failure)
        return;
    // Release the waiter's texts on this thread; the main thread may free the waiter later.
    const YException failure = *waiter.failure;
    waiter.failure.reset();
    throw failure;
}

// Ends a message thread that library release left running, before static objects go.
void StopAtExit()
{
    try
    {
        YMainLoop::Stop();
    }
    catch (...)
    {
    }
}

constexpr const char* MainLoopThreadName = "yk-message";

// The stop handler is registered once per loaded copy of the library.
constinit std::atomic<bool> stopAtExitRegistered{false};
}

void YMainLoop::Start()
{
    Loop& loop = GetLoop();
    std::lock_guard<std::mutex> hold(loop.lifeMutex);
    if (loop.thread.joinable())
        return;
    // A host's run loop drives the loop now: the thread starts when the host gives it back.
    if (loop.hostHandOvers > 0)
    {
        loop.restartAfterHost = true;
        return;
    }
    if (!stopAtExitRegistered.exchange(true))
        std::atexit(StopAtExit);
    loop.stopRequested.store(false);
    loop.running.store(true);
    // The pumping thread, if any, is no longer the main thread.
    loop.mainThread.store(0);
    try
    {
        loop.thread = std::thread([&loop] { loop.RunMessageThread(); });
        // Named from here, so that the name is there when Start returns.
        pthread_setname_np(loop.thread.native_handle(), MainLoopThreadName);
    }
    catch (const std::system_error&)
    {
        loop.running.store(false);
        YThrowTranslated("Could not start the main loop's thread.");
    }
}

void YMainLoop::Stop()
{
    Loop* found = FindLoop();
    if (found == nullptr)
        return;
    Loop& loop = *found;
    if (loop.running.load() && YMainThread::IsCurrent())
        throw YException(YString("The main loop cannot be stopped from its own thread."));
    std::lock_guard<std::mutex> hold(loop.lifeMutex);
    loop.restartAfterHost = false;
    if (!loop.thread.joinable())
        return;
    loop.stopRequested.store(true);
    loop.Wake();
    loop.thread.join();
    loop.mainThread.store(0);
    loop.running.store(false);
}

void YMainLoop::Release()
{
    Stop();
    std::lock_guard<std::mutex> hold(loopMutex);
    delete currentLoop.exchange(nullptr);
}

bool YMainLoop::IsRunning()
{
    const Loop* loop = FindLoop();
    return loop != nullptr && loop->running.load();
}

void YMainLoop::Pump(int32_t waitMs)
{
    Loop& loop = GetLoop();
    if (loop.running.load() && !YMainThread::IsCurrent())
        throw YException(YString("The main loop runs on its own thread and cannot be pumped."));
    loop.mainThread.store(YGetCurrentThreadId());
    if (waitMs > 0)
        loop.WaitForWork(waitMs);
    loop.RunPass();
}

YMainLoop::NestedRun::NestedRun()
{
    // No lock: a stop holds the life lock while it joins this thread.
    Loop& loop = GetLoop();
    Counted = loop.running.load() && YMainThread::IsCurrent();
    if (Counted)
        loop.nestedRuns++;
}

YMainLoop::NestedRun::~NestedRun()
{
    if (Counted)
        if (Loop* loop = FindLoop())
            loop->nestedRuns--;
}

bool YMainLoop::IsStopping()
{
    const Loop* loop = FindLoop();
    return loop != nullptr && loop->running.load() && loop->stopRequested.load();
}

bool YMainLoop::IsEndingNestedRuns()
{
    const Loop* loop = FindLoop();
    return loop != nullptr && loop->running.load() && loop->nestedRunEnds.load() > 0;
}

void YMainLoop::UseManualClock(bool manual)
{
    Loop& loop = GetLoop();
    std::lock_guard<std::mutex> hold(loop.mutex);
    if (manual == loop.manualClock)
        return;
    const auto now = Clock::now();
    if (manual)
    {
        loop.manualNow = now;
    }
    else
    {
        // The timers keep the time they had left.
        for (auto& installation : loop.timers)
            installation.due += now - loop.manualNow;
    }
    loop.manualClock = manual;
}

void YMainLoop::AdvanceClock(int32_t ms)
{
    Loop& loop = GetLoop();
    {
        std::lock_guard<std::mutex> hold(loop.mutex);
        if (!loop.manualClock)
            throw YException(YString("The main loop's clock is not the manual one."));
        loop.manualNow += std::chrono::milliseconds(std::max(ms, 0));
    }
    if (loop.running.load() && !YMainThread::IsCurrent())
    {
        YMainThread::RunAndWait([&loop] { loop.RunDueTimers(); });
        return;
    }
    // Without the message thread the caller becomes the main thread, as a pump makes it.
    loop.mainThread.store(YGetCurrentThreadId());
    loop.RunDueTimers();
}

bool YMainLoop::HandOverToHost()
{
    Loop& loop = GetLoop();
    if (loop.running.load() && YMainThread::IsCurrent())
        return false;
    bool stop = false;
    {
        std::lock_guard<std::mutex> hold(loop.lifeMutex);
        // A nested run on the message thread (a modal window) would hold the join: the loop
        // stays there, and the caller runs its work through it.
        if (loop.hostHandOvers == 0 && loop.thread.joinable() && loop.nestedRuns.load() > 0)
            return false;
        if (loop.hostHandOvers++ == 0)
        {
            loop.restartAfterHost = loop.thread.joinable();
            stop = loop.restartAfterHost;
        }
    }
    if (stop)
    {
        // Stop clears the restart; the hand-over keeps it.
        Stop();
        std::lock_guard<std::mutex> hold(loop.lifeMutex);
        loop.restartAfterHost = true;
    }
    loop.mainThread.store(YGetCurrentThreadId());
    return true;
}

void YMainLoop::TakeBackFromHost()
{
    Loop* found = FindLoop();
    if (found == nullptr)
        return;
    bool restart = false;
    {
        std::lock_guard<std::mutex> hold(found->lifeMutex);
        if (found->hostHandOvers == 0)
            return;
        if (--found->hostHandOvers == 0)
        {
            restart = found->restartAfterHost;
            found->restartAfterHost = false;
        }
    }
    if (restart)
        Start();
}

bool YMainLoop::IsHandedOverToHost()
{
    Loop* found = FindLoop();
    if (found == nullptr)
        return false;
    std::lock_guard<std::mutex> hold(found->lifeMutex);
    return found->hostHandOvers > 0;
}

std::vector<int> YMainLoop::GetHostDescriptors()
{
    Loop& loop = GetLoop();
    std::vector<int> descriptors{loop.GetWakeDescriptor()};
    std::lock_guard<std::mutex> hold(loop.mutex);
    for (const auto& watch : loop.watches)
        descriptors.push_back(watch.descriptor);
    return descriptors;
}

void YMainLoop::RunHostPass()
{
    Loop& loop = GetLoop();
    if (loop.running.load() && !YMainThread::IsCurrent())
        throw YException(YString("The main loop runs on its own thread and cannot be pumped."));
    loop.mainThread.store(YGetCurrentThreadId());
    loop.LowerWakeSignal();
    loop.RunPass();
}

int32_t YMainLoop::GetInstalledTimerCount()
{
    Loop* loop = FindLoop();
    if (loop == nullptr)
        return 0;
    std::lock_guard<std::mutex> hold(loop->mutex);
    return static_cast<int32_t>(loop->timers.size());
}

void YMainThread::RunExclusive(const std::function<void()>& closure)
{
    if (YMainLoop::IsRunning() && !IsCurrent())
        RunAndWait(closure);
    else
        closure();
}

bool YMainThread::IsCurrent()
{
    const Loop* loop = FindLoop();
    return loop != nullptr && loop->mainThread.load() == YGetCurrentThreadId();
}

void YMainThread::Post(std::function<void()> closure)
{
    Loop& loop = GetLoop();
    {
        std::lock_guard<std::mutex> hold(loop.mutex);
        loop.closures.push_back(std::move(closure));
    }
    loop.Wake();
}

void YMainThread::RunAndWait(const std::function<void()>& closure)
{
    if (IsCurrent())
    {
        closure();
        return;
    }
    auto waiter = std::make_shared<Waiter>();
    Post([waiter, &closure] { RunForWaiter(closure, *waiter); });
    AwaitWaiter(*waiter);
}

namespace
{
// Runs the closure once the message thread is outside every nested run; until then each pass
// puts it back at the end of the queue, after the nested runs have seen the request.
void RunOutsideNestedRuns(const std::function<void()>& closure, const std::shared_ptr<Waiter>& waiter)
{
    Loop* loop = FindLoop();
    if (loop != nullptr && loop->nestedRuns.load() > 0)
    {
        YMainThread::Post([closure, waiter] { RunOutsideNestedRuns(closure, waiter); });
        return;
    }
    if (loop != nullptr)
        loop->nestedRunEnds--;
    RunForWaiter(closure, *waiter);
}
} // namespace

void YMainThread::RunAndWaitOutsideNestedRuns(const std::function<void()>& closure)
{
    if (IsCurrent())
    {
        closure();
        return;
    }
    Loop& loop = GetLoop();
    auto waiter = std::make_shared<Waiter>();
    loop.nestedRunEnds++;
    // The caller waits, so the closure outlives every copy of this.
    std::function<void()> held = [&closure] { closure(); };
    Post([held, waiter] { RunOutsideNestedRuns(held, waiter); });
    AwaitWaiter(*waiter);
}

void YMainThread::Wake()
{
    if (Loop* loop = FindLoop())
        loop->Wake();
}

uint64_t YMainThread::InstallTimer(YTimer* timer, int32_t periodMs)
{
    Loop& loop = GetLoop();
    uint64_t id;
    {
        std::lock_guard<std::mutex> hold(loop.mutex);
        const int32_t period = std::max(periodMs, 0);
        id = ++loop.lastTimerId;
        loop.timers.push_back({id, timer, period, loop.Now() + std::chrono::milliseconds(period)});
    }
    // The loop may sleep longer than the new period.
    loop.Wake();
    return id;
}

void YMainThread::RemoveTimer(uint64_t id)
{
    Loop* found = FindLoop();
    if (found == nullptr)
        return;
    Loop& loop = *found;
    std::unique_lock<std::mutex> hold(loop.mutex);
    std::erase_if(loop.timers, [id = id](const auto& entry) { return entry.id == id; });
    if (!IsCurrent())
        loop.tickEnded.wait(hold, [&loop, id] { return loop.tickingTimer != id; });
}

uint64_t YMainThread::AddWatch(int descriptor, std::function<void()> pass)
{
    Loop& loop = GetLoop();
    uint64_t id;
    {
        std::lock_guard<std::mutex> hold(loop.mutex);
        id = ++loop.lastWatchId;
        loop.watches.push_back({id, descriptor, std::move(pass)});
    }
    loop.Wake();
    return id;
}

void YMainThread::RemoveWatch(uint64_t id)
{
    Loop* loop = FindLoop();
    if (loop == nullptr)
        return;
    std::unique_lock<std::mutex> hold(loop->mutex);
    std::erase_if(loop->watches, [id](const Watch& watch) { return watch.id == id; });
    if (!IsCurrent())
        loop->passEnded.wait(hold, [loop, id] { return loop->passingWatch != id; });
}
