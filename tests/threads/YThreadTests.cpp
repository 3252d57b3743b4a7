/*
 * Tests YThread's life cycle through Create, Start, Stop, Terminate, Join and auto-delete, and the
 * class-wide registry seen through GetLiveCount, WaitForAll and TerminateAll. ProbeThread runs a
 * given body, counts how often Run and Finished are entered and records which thread ran the body.
 * ThreadWatcher records the sender, thread and processor of the OnRun and OnFinished
 * notifications. Every fixture test ends in TearDown, which fails if any thread is still
 * registered after ten seconds.
 */
#include "YTestActor.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YSemaphore.h"
#include "foundation/threads/YThread.h"
#include "foundation/threads/YThreadId.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <stdexcept>
#include <unistd.h>

namespace
{
// A thread whose body is given as a function, recording what happened to it.
class ProbeThread : public YThread
{
public:
    // The default body returns 7, the result the tests look for. The destroyed flag, when given,
    // lets a test see the object's deletion even when the thread deletes itself.
    explicit ProbeThread(
        std::function<int32_t(ProbeThread&)> body = [](ProbeThread&) { return 7; },
        std::atomic<bool>* destroyed = nullptr)
        : destroyed(destroyed), body(std::move(body))
    {
    }
    ~ProbeThread() override
    {
        // The body uses members of this class: end it before they go.
        Stop();
        // The flag is set only after Stop has returned, so a test that reads true knows the body
        // has ended too.
        if (destroyed)
            destroyed->store(true);
    }

    // Comparing runs with finishes shows whether Finished followed the body; in BodyFailures only
    // a YException leaves finishes at 1.
    std::atomic<int> runs{0};
    std::atomic<int> finishes{0};
    std::atomic<uint32_t> bodyThread{0};

protected:
    int32_t Run() override
    {
        ++runs;
        // The id is stored before the body starts, so a test that sees runs at 1 knows the body
        // has begun.
        bodyThread.store(YGetCurrentThreadId());
        return body(*this);
    }
    void Finished() override { ++finishes; }

private:
    std::atomic<bool>* destroyed;
    std::function<int32_t(ProbeThread&)> body;
};

class ThreadWatcher : public YEventTarget
{
public:
    // Called on the new thread, so both fields are atomic. The OnFinished fields are plain because
    // the test delivers that notification on its own thread through ProcessEvents.
    void OnRun(YOnThreadNotifyParams* params)
    {
        runSender.store(params->sender);
        runThread.store(YGetCurrentThreadId());
    }
    void OnFinished(YOnThreadNotifyParams* params)
    {
        finishedSender = params->sender;
        finishedProcessor = params->processor;
    }

    std::atomic<YThread*> runSender{nullptr};
    std::atomic<uint32_t> runThread{0};
    YThread* finishedSender = nullptr;
    YEventProcessor* finishedProcessor = nullptr;
};

// Polls until the result leaves NotFinished. On a timeout the EXPECT records a failure, but the
// current result is still returned.
int32_t WaitForResult(const YThread& thread)
{
    EXPECT_TRUE(EventuallyTrue([&] { return thread.GetResult() != YThread::NotFinished; }));
    return thread.GetResult();
}

// The body loops on 60-second waits until termination is requested. The result 3 tells the tests
// that the body ended this way and not by Stop's destruction path.
int32_t WaitForTermination(ProbeThread& thread)
{
    while (!thread.WaitForTerminate(60000))
    {
    }
    return 3;
}

class YThreadTests : public testing::Test
{
protected:
    void TearDown() override { EXPECT_TRUE(YThread::WaitForAll(10000)); }
};
}

// Creating twice still counts one live thread. Stop then releases a thread that was never started
// without running its body or calling Finished.
TEST_F(YThreadTests, CreatedAndDestroyedWithoutStartNeverRuns)
{
    ThreadWatcher watcher;
    std::atomic<bool> destroyed{false};
    auto thread = std::make_unique<ProbeThread>([](ProbeThread&) { return 7; }, &destroyed);
    thread->OnRun.AddHandler(&watcher, &ThreadWatcher::OnRun);
    thread->Create();
    thread->Create();
    EXPECT_EQ(YThread::GetLiveCount(), 1);
    EXPECT_EQ(thread->GetResult(), YThread::NotFinished);
    thread->Stop();
    EXPECT_EQ(thread->runs.load(), 0);
    EXPECT_EQ(thread->finishes.load(), 0);
    EXPECT_EQ(watcher.runSender.load(), nullptr);
    EXPECT_EQ(YThread::GetLiveCount(), 0);
    thread.reset();
    EXPECT_TRUE(destroyed.load());
}

TEST_F(YThreadTests, DestroyedWithoutCreateHasNoThread)
{
    {
        YThread thread;
    }
    EXPECT_EQ(YThread::GetLiveCount(), 0);
}

// The test expects the request not to outlive Start: the body runs once and IsTerminateRequested
// reads false afterwards.
TEST_F(YThreadTests, TerminateBeforeStartDoesNotKeepStartFromRunningTheBody)
{
    ProbeThread thread;
    thread.Create();
    thread.Terminate();
    thread.Start();
    EXPECT_EQ(WaitForResult(thread), 7);
    EXPECT_EQ(thread.runs.load(), 1);
    EXPECT_EQ(thread.finishes.load(), 1);
    EXPECT_FALSE(thread.IsTerminateRequested());
}

// A plain YThread returns 0, and its OnRun handler runs on a thread other than the test's.
TEST_F(YThreadTests, PlainThreadRunsItsHandlerOnTheNewThread)
{
    ThreadWatcher watcher;
    YThread thread;
    thread.OnRun.AddHandler(&watcher, &ThreadWatcher::OnRun);
    thread.Start();
    EXPECT_EQ(WaitForResult(thread), 0);
    EXPECT_EQ(watcher.runSender.load(), &thread);
    EXPECT_NE(watcher.runThread.load(), 0u);
    EXPECT_NE(watcher.runThread.load(), YGetCurrentThreadId());
}

TEST_F(YThreadTests, FinishedNotificationIsPostedToTheProcessor)
{
    ThreadWatcher watcher;
    YEventProcessor processor;
    ProbeThread thread;
    thread.OnFinished.AddHandler(&watcher, &ThreadWatcher::OnFinished);
    // With a processor set, OnFinished is queued as one event instead of being called. The handler
    // runs only when ProcessEvents is called here.
    thread.SetEventProcessor(&processor);
    thread.Start();
    EXPECT_EQ(WaitForResult(thread), 7);
    ASSERT_TRUE(EventuallyTrue([&] { return processor.GetQueueLength() == 1; }));
    EXPECT_EQ(watcher.finishedSender, nullptr);
    processor.ProcessEvents();
    EXPECT_EQ(watcher.finishedSender, &thread);
    EXPECT_EQ(watcher.finishedProcessor, &processor);
    EXPECT_NE(thread.bodyThread.load(), YGetCurrentThreadId());
}

TEST_F(YThreadTests, BodyFailures)
{
    struct Case
    {
        const char* name;
        std::function<int32_t(ProbeThread&)> body;
        int finishes;
    };
    // Three ways out of the body. Each leaves the result at 0, and only the framework exception
    // still reaches Finished.
    const Case cases[] = {
        {"framework exception", [](ProbeThread&) -> int32_t { throw YException(YString("Body failed.")); }, 1},
        {"foreign exception", [](ProbeThread&) -> int32_t { throw std::runtime_error("foreign"); }, 0},
        {"thread exit", [](ProbeThread&) -> int32_t { pthread_exit(nullptr); }, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ProbeThread thread(test.body);
        thread.Start();
        EXPECT_EQ(WaitForResult(thread), 0);
        // Waits until the case's thread has left the registry before the next case starts.
        EXPECT_TRUE(YThread::WaitForAll(10000));
        EXPECT_EQ(thread.runs.load(), 1);
        EXPECT_EQ(thread.finishes.load(), test.finishes);
    }
}

TEST_F(YThreadTests, SecondStartKeepsTheTerminationOfARunningBody)
{
    ProbeThread thread(WaitForTermination);
    thread.Start();
    ASSERT_TRUE(EventuallyTrue([&] { return thread.runs.load() == 1; }));
    thread.Terminate();
    // A second Start while the body runs keeps the pending request, so the body still ends with 3.
    thread.Start();
    EXPECT_EQ(WaitForResult(thread), 3);
    EXPECT_TRUE(thread.IsTerminateRequested());
}

TEST_F(YThreadTests, SecondStartRunsNothingMore)
{
    ProbeThread thread;
    thread.Start();
    EXPECT_EQ(WaitForResult(thread), 7);
    // Start after the body finished runs nothing; the result stays 7.
    thread.Start();
    EXPECT_TRUE(YThread::WaitForAll(10000));
    EXPECT_EQ(thread.runs.load(), 1);
    EXPECT_EQ(thread.GetResult(), 7);
}

TEST_F(YThreadTests, AutoDeleteThreadDeletesItselfAndLeavesTheRegistry)
{
    std::atomic<bool> destroyed{false};
    // Never deleted by the test. WaitForAll returning true with the flag set shows that the thread
    // deleted itself.
    auto* thread = new ProbeThread([](ProbeThread&) { return 1; }, &destroyed);
    thread->SetAutoDelete(true);
    thread->Start();
    EXPECT_TRUE(YThread::WaitForAll(10000));
    EXPECT_TRUE(destroyed.load());
}

TEST_F(YThreadTests, DestructionEndsABodyThatWaitsForTermination)
{
    auto thread = std::make_unique<ProbeThread>(WaitForTermination);
    thread->Start();
    ASSERT_TRUE(EventuallyTrue([&] { return thread->runs.load() == 1; }));
    // The body is still waiting, so a 20 ms wait for all threads fails. The reset then ends it
    // through the destructor's Stop.
    EXPECT_FALSE(YThread::WaitForAll(20));
    thread.reset();
    EXPECT_EQ(YThread::GetLiveCount(), 0);
}

TEST_F(YThreadTests, JoinWaitsForTheBodyWithoutAskingItToStop)
{
    YThread none;
    EXPECT_TRUE(none.Join());

    // The body blocks on this semaphore until the test unlocks it.
    YSemaphore release(1, 0);
    std::atomic<int> ownJoin{-1};
    ProbeThread thread(
        [&](ProbeThread& self)
        {
            // Joining itself would never end: it answers false at once.
            ownJoin.store(self.Join() ? 1 : 0);
            release.Lock(YWaitForever);
            return 5;
        });
    thread.Create();
    // Nothing ends a thread that was never started: no wait.
    EXPECT_FALSE(thread.Join());
    thread.Start();
    EXPECT_FALSE(thread.Join(0));
    // The body waits for the release: a bounded join gives up.
    EXPECT_FALSE(thread.Join(20));
    EXPECT_FALSE(thread.IsTerminateRequested());
    EXPECT_EQ(thread.GetResult(), YThread::NotFinished);

    release.Unlock();
    EXPECT_TRUE(thread.Join());
    EXPECT_EQ(thread.GetResult(), 5);
    EXPECT_EQ(ownJoin.load(), 0);
    EXPECT_EQ(thread.finishes.load(), 1);
    EXPECT_EQ(YThread::GetLiveCount(), 0);
    // Once the thread has ended, even a zero-length join succeeds.
    EXPECT_TRUE(thread.Join(0));
}

TEST_F(YThreadTests, TerminateAllEndsRunningAndUnstartedThreads)
{
    ProbeThread waiting(WaitForTermination);
    ProbeThread unstarted;
    waiting.Start();
    unstarted.Create();
    ASSERT_TRUE(EventuallyTrue([&] { return waiting.runs.load() == 1; }));
    EXPECT_EQ(YThread::GetLiveCount(), 2);

    // The waiting body ends with 3. The unstarted thread is released with result 0 and without
    // running.
    YThread::TerminateAll();
    EXPECT_TRUE(YThread::WaitForAll(10000));
    EXPECT_EQ(waiting.GetResult(), 3);
    EXPECT_EQ(unstarted.GetResult(), 0);
    // A released thread does not come back.
    unstarted.Start();
    EXPECT_EQ(unstarted.runs.load(), 0);
    EXPECT_EQ(unstarted.GetResult(), 0);
}

// A body that waits on a descriptor rather than for termination is woken by its terminate action,
// both by library release's TerminateAll and by its owner's Stop.
TEST_F(YThreadTests, TheTerminateActionWakesABodyThatWaitsOnADescriptor)
{
    // Runs once ending through TerminateAll and once through the owner's Stop.
    for (bool all : {true, false})
    {
        int wake[2];
        ASSERT_EQ(pipe(wake), 0);
        std::atomic<int> actions{0};
        {
            ProbeThread thread(
                [&](ProbeThread&)
                {
                    char byte = 0;
                    // The body blocks in read until the terminate action writes one byte. The 1
                    // that read returns becomes the thread's result.
                    return static_cast<int32_t>(read(wake[0], &byte, 1));
                });
            thread.SetTerminateAction(
                [&]
                {
                    ++actions;
                    [[maybe_unused]] const ssize_t written = write(wake[1], "x", 1);
                });
            thread.Start();
            ASSERT_TRUE(EventuallyTrue([&] { return thread.runs.load() == 1; }));
            if (all)
            {
                YThread::TerminateAll();
                EXPECT_TRUE(YThread::WaitForAll(YWaitForever));
            }
            else
                thread.Stop();
            EXPECT_EQ(thread.GetResult(), 1);
            // At least one call, not exactly one: in the TerminateAll case the destructor's Stop
            // may call the action again.
            EXPECT_GE(actions.load(), 1);
        }
        // The pipe is closed only after the thread object left its scope, so the body never reads
        // a closed descriptor.
        close(wake[0]);
        close(wake[1]);
    }
}

TEST(YThreadPriorityTests, NamesFollowTheEnumeration)
{
    // PriorityNames is indexed by the enumerators themselves.
    EXPECT_STREQ(YThread::PriorityNames[YThread::Idle], "Idle");
    EXPECT_STREQ(YThread::PriorityNames[YThread::Normal], "Normal");
    EXPECT_STREQ(YThread::PriorityNames[YThread::Critical], "Critical");
}
