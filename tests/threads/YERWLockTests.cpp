/*
 * Tests the reader-writer lock from several threads, each a YTestActor whose Run returns its
 * task's result and whose Post returns a future of it. A Lock call returns 0 when it gets the hold
 * and 1 when its time-out ends. Holds re-enter per thread, and each Lock is matched by an Unlock
 * on the same actor. The tests cover a waiting writer barring new readers, a reader upgrading to
 * write, failed tries for write, and the guard's throw on a time-out. Most tests end by checking
 * that a fresh reader gets in, so every hold was given back.
 */
#include "YTestActor.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YERWLock.h"

#include <gtest/gtest.h>

namespace
{
// The modes are flags: Unlock also takes Write with YSynchronizationObject::NoYield added.
constexpr uint32_t Read = YERWLock::Read;
constexpr uint32_t Write = YERWLock::Write;

// Whether a fresh thread can take a read hold at once (it gives it back).
bool NewReaderGetsIn(YERWLock& lock)
{
    // A new actor on each call holds nothing yet, so its read can never count as a re-entry.
    YTestActor probe;
    return probe.Run(
        [&]
        {
            // A time-out of 0 is a try: any result but 0 means the hold was refused.
            if (lock.Lock(Read, 0) != 0)
                return false;
            lock.Unlock(Read);
            return true;
        });
}
}

TEST(YERWLockTests, WaitingWriterKeepsNewReadersOutButNotReentry)
{
    YERWLock lock;
    YTestActor a, b, c;
    ASSERT_EQ(a.Run([&] { return lock.Lock(Read, YWaitForever); }), 0);

    auto writer = b.Post([&] { return lock.Lock(Write, YWaitForever); });
    // Post may return before the writer reaches Lock, so the writer only counts as waiting once
    // new readers are refused.
    ASSERT_TRUE(EventuallyTrue([&] { return !NewReaderGetsIn(lock); }));
    EXPECT_TRUE(StillWaiting(writer));

    // c holds nothing yet, so the waiting writer keeps it out as well.
    auto reader = c.Post([&] { return lock.Lock(Read, YWaitForever); });
    EXPECT_TRUE(StillWaiting(reader));

    // A reader that already holds the lock re-enters at once.
    EXPECT_EQ(a.Run([&] { return lock.Lock(Read, 0); }), 0);

    // a gives back both of its read holds; only then does the writer get in, and c stays behind
    // it.
    a.Run(
        [&]
        {
            lock.Unlock(Read);
            lock.Unlock(Read);
        });
    EXPECT_EQ(writer.get(), 0);
    EXPECT_TRUE(StillWaiting(reader));

    b.Run([&] { lock.Unlock(Write); });
    EXPECT_EQ(reader.get(), 0);
    c.Run([&] { lock.Unlock(Read); });
    EXPECT_TRUE(NewReaderGetsIn(lock));
}

TEST(YERWLockTests, ReaderUpgradesOnceOtherReadersLeave)
{
    YERWLock lock;
    YTestActor a, d;
    ASSERT_EQ(a.Run([&] { return lock.Lock(Read, YWaitForever); }), 0);
    ASSERT_EQ(d.Run([&] { return lock.Lock(Read, YWaitForever); }), 0);

    // a asks for write while d still reads, so the upgrade waits until d leaves.
    auto upgrade = a.Post([&] { return lock.Lock(Write, YWaitForever); });
    EXPECT_TRUE(StillWaiting(upgrade));
    d.Run([&] { lock.Unlock(Read); });
    EXPECT_EQ(upgrade.get(), 0);

    // The writer re-enters both modes.
    EXPECT_EQ(a.Run([&] { return lock.Lock(Read, 0) + lock.Lock(Write, 0); }), 0);
    // The four holds (read, write from the upgrade, read, write) are given back innermost first.
    a.Run(
        [&]
        {
            lock.Unlock(Write);
            lock.Unlock(Read);
            lock.Unlock(Write);
            lock.Unlock(Read);
        });
    EXPECT_TRUE(NewReaderGetsIn(lock));
}

TEST(YERWLockTests, TwoReadersWaitingForWriteBothGetItInTurn)
{
    YERWLock lock;
    YTestActor a, b;
    ASSERT_EQ(a.Run([&] { return lock.Lock(Read, YWaitForever); }), 0);
    ASSERT_EQ(b.Run([&] { return lock.Lock(Read, YWaitForever); }), 0);
    auto first = a.Post([&] { return lock.Lock(Write, YWaitForever); });
    auto second = b.Post([&] { return lock.Lock(Write, YWaitForever); });
    // Every read hold belongs to a thread that waits for write, so one of them gets it.
    ASSERT_TRUE(EventuallyTrue(
        [&]
        {
            return first.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
                   second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
    // Whichever future is ready names the winner; the other keeps waiting while the winner holds
    // write.
    YTestActor& winner = first.wait_for(std::chrono::seconds(0)) == std::future_status::ready ? a : b;
    auto& other = &winner == &a ? second : first;
    EXPECT_TRUE(StillWaiting(other));
    // Giving back write and then read leaves only the loser's read hold, so the loser gets write.
    winner.Run(
        [&]
        {
            lock.Unlock(Write);
            lock.Unlock(Read);
        });
    EXPECT_EQ(other.get(), 0);
    YTestActor& loser = &winner == &a ? b : a;
    loser.Run(
        [&]
        {
            lock.Unlock(Write);
            lock.Unlock(Read);
        });
    EXPECT_TRUE(NewReaderGetsIn(lock));
}

TEST(YERWLockTests, FailedTryForWriteLeavesNoWaitingWriter)
{
    YERWLock lock;
    YTestActor a, b;
    ASSERT_EQ(a.Run([&] { return lock.Lock(Read, YWaitForever); }), 0);
    // Both tries fail with 1, the one at once and the one after a time-out of 5.
    EXPECT_EQ(b.Run([&] { return lock.Lock(Write, 0); }), 1);
    EXPECT_EQ(b.Run([&] { return lock.Lock(Write, 5); }), 1);
    // A writer that gave up must not go on barring readers.
    EXPECT_TRUE(NewReaderGetsIn(lock));
    a.Run([&] { lock.Unlock(Read); });
}

TEST(YERWLockTests, WriterExcludesEveryoneElse)
{
    YERWLock lock;
    YTestActor a;
    ASSERT_EQ(a.Run([&] { return lock.Lock(Write, YWaitForever); }), 0);
    EXPECT_FALSE(NewReaderGetsIn(lock));
    YTestActor b;
    EXPECT_EQ(b.Run([&] { return lock.Lock(Write, 0); }), 1);
    a.Run([&] { lock.Unlock(Write | YSynchronizationObject::NoYield); });
    EXPECT_TRUE(NewReaderGetsIn(lock));
}

TEST(YERWLockTests, GuardThrowsOnTimeOutAndReleasesOnScopeEnd)
{
    YERWLock lock;
    YTestActor a;
    const std::string message = a.Run(
        [&]
        {
            try
            {
                // With the lock free, the guard takes write, and the end of its scope gives it
                // back, which the fresh reader checks.
                YSynchronizationObjectGuard hold(&lock, Write, 0);
            }
            catch (const YException& exception)
            {
                return exception.GetMessage().ToStdString();
            }
            return std::string("no exception");
        });
    EXPECT_EQ(message, "no exception");
    EXPECT_TRUE(NewReaderGetsIn(lock));

    // a keeps a read hold, so b's guard cannot get write with a time-out of 0 and throws.
    a.Run([&] { lock.Lock(Read, YWaitForever); });
    YTestActor b;
    EXPECT_EQ(b.Run(
                  [&]
                  {
                      try
                      {
                          YSynchronizationObjectGuard hold(&lock, Write, 0);
                      }
                      catch (const YException& exception)
                      {
                          return exception.GetMessage().ToStdString();
                      }
                      return std::string("no exception");
                  }),
              "Could not acquire emulated synchronization object.");
    a.Run([&] { lock.Unlock(Read); });
    // A guard on a null object is expected not to throw.
    EXPECT_NO_THROW(YSynchronizationObjectGuard(nullptr, Write));
}
