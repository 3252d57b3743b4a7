/*
 * Tests for YLock, YSpinLock, YMutex, YSemaphore and YLockGuard. Lock(timeout) returns 0 when it
 * gets the lock and nonzero when refused. A timeout of 0 means a single try, and a negative one
 * refuses a lock that is free. YLock re-enters for its owner, so refusals have to be checked from
 * another thread. LockHolder keeps a lock held on its own thread, while OnOtherThread makes one
 * attempt elsewhere. A typed suite checks that all three lock kinds exclude each other under
 * contention.
 */
#include "foundation/core/YException.h"
#include "foundation/threads/YLock.h"
#include "foundation/threads/YLockGuard.h"
#include "foundation/threads/YMutex.h"
#include "foundation/threads/YSemaphore.h"
#include "foundation/threads/YSpinLock.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace
{
// Runs a function on another thread and returns its result.
template <class F>
auto OnOtherThread(F function)
{
    // launch::async forces a new thread. get blocks until the function returns and rethrows
    // anything it threw.
    return std::async(std::launch::async, function).get();
}

// Holds a lock on its own thread until released.
class LockHolder
{
public:
    // Returns only once the holder thread has locked the given number of times. Counts above 1
    // hold a re-entrant lock recursively.
    LockHolder(YSynchronizer& lock, int times = 1)
        : thread(
              [this, &lock, times]
              {
                  for (int i = 0; i < times; ++i)
                      lock.Lock(YWaitForever);
                  locked.set_value();
                  // The lock stays held until Release sets this promise.
                  release.get_future().wait();
                  for (int i = 0; i < times; ++i)
                      lock.Unlock();
              })
    {
        locked.get_future().wait();
    }
    ~LockHolder() { Release(); }

    // Safe to call twice, as the destructor does after an explicit Release. After the join the
    // thread is no longer joinable, so set_value is not reached again.
    void Release()
    {
        if (!thread.joinable())
            return;
        release.set_value();
        thread.join();
    }

private:
    // Declared before the thread so that both promises exist before its body can use them.
    std::promise<void> locked;
    std::promise<void> release;
    std::thread thread;
};
}

TEST(YLockTests, HeldLockRefusesOtherThreadsByTimeOut)
{
    YLock lock;
    LockHolder holder(lock);
    // Short waits, a plain try and a negative timeout all fail while another thread holds the
    // lock.
    for (int32_t timeout : {0, 5, -3, 20})
    {
        SCOPED_TRACE(timeout);
        EXPECT_NE(OnOtherThread([&] { return lock.Lock(timeout); }), 0);
    }
}

TEST(YLockTests, NegativeTimeOutRefusesEvenAFreeLock)
{
    YLock lock;
    // A negative timeout refuses without taking the lock, so the lock stays unowned and a later
    // try gets it.
    EXPECT_NE(lock.Lock(-3), 0);
    EXPECT_FALSE(lock.IsOwnedByCurrentThread());
    EXPECT_EQ(lock.Lock(0), 0);
    lock.Unlock();
}

TEST(YLockTests, OwnerReentersWhateverTheTimeOut)
{
    YLock lock;
    ASSERT_EQ(lock.Lock(YWaitForever), 0);
    EXPECT_EQ(lock.Lock(0), 0);
    EXPECT_EQ(lock.Lock(5), 0);
    // The owner re-enters even with a negative timeout. Four successful Locks need four Unlocks.
    EXPECT_EQ(lock.Lock(-3), 0);
    EXPECT_TRUE(lock.IsOwnedByCurrentThread());
    for (int i = 0; i < 4; ++i)
        lock.Unlock();
    EXPECT_FALSE(lock.IsOwnedByCurrentThread());
    EXPECT_EQ(OnOtherThread(
                  [&]
                  {
                      const int32_t result = lock.Lock(0);
                      if (result == 0)
                          lock.Unlock();
                      return result;
                  }),
              0);
}

TEST(YLockTests, CountsTheCallsOfThisThreadThatMayWait)
{
    YLock lock;
    // Tries and re-entries leave this per-thread count unchanged. The 5 ms lock and the refused
    // negative one together raise it by exactly one.
    const int64_t before = YSpinLock::GetWaitingLockCount();
    ASSERT_EQ(lock.Lock(0), 0);            // a try
    ASSERT_EQ(lock.Lock(YWaitForever), 0); // re-entry: never waits
    lock.Unlock();
    lock.Unlock();
    EXPECT_EQ(YSpinLock::GetWaitingLockCount(), before);
    ASSERT_EQ(lock.Lock(5), 0); // free, but allowed to wait
    lock.Unlock();
    EXPECT_NE(lock.Lock(-1), 0); // refused without trying
    EXPECT_EQ(YSpinLock::GetWaitingLockCount(), before + 1);
    // Another thread's waits count there, not here.
    std::thread(
        [&]
        {
            const int64_t start = YSpinLock::GetWaitingLockCount();
            lock.Lock(YWaitForever);
            lock.Unlock();
            // The other thread's wait raises its own count, while this thread's count stays as
            // before.
            EXPECT_EQ(YSpinLock::GetWaitingLockCount(), start + 1);
        })
        .join();
    EXPECT_EQ(YSpinLock::GetWaitingLockCount(), before + 1);
}

TEST(YLockTests, LockFreesOnlyAfterTheLastUnlock)
{
    YLock lock;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(lock.Lock(YWaitForever), 0);
    auto tryFromOther = [&]
    {
        return OnOtherThread(
            [&]
            {
                const int32_t result = lock.Lock(0);
                if (result == 0)
                    lock.Unlock();
                return result;
            });
    };
    lock.Unlock();
    lock.Unlock();
    // Two of three Unlocks leave the lock owned, so a try from another thread fails until the
    // third.
    EXPECT_NE(tryFromOther(), 0);
    lock.Unlock();
    EXPECT_EQ(tryFromOther(), 0);
}

TEST(YLockTests, WaiterGetsTheLockWhenReleased)
{
    YLock lock;
    LockHolder holder(lock);
    std::promise<void> asking;
    auto waiter = std::async(std::launch::async,
                             [&]
                             {
                                 // Tells the main thread the waiter has started. Release may come
                                 // before or during its wait, and either way the wait must end
                                 // with the lock.
                                 asking.set_value();
                                 const int32_t result = lock.Lock(YWaitForever);
                                 if (result == 0)
                                     lock.Unlock();
                                 return result;
                             });
    asking.get_future().wait();
    holder.Release();
    EXPECT_EQ(waiter.get(), 0);
}

TEST(YLockTests, TimedWaiterGetsTheLockReleasedInTime)
{
    YLock lock;
    auto holder = std::make_unique<LockHolder>(lock);
    auto waiter = std::async(std::launch::async,
                             [&]
                             {
                                 // A timeout long enough that the release always comes within it.
                                 const int32_t result = lock.Lock(60000);
                                 if (result == 0)
                                     lock.Unlock();
                                 return result;
                             });
    holder.reset();
    EXPECT_EQ(waiter.get(), 0);
}

// Every lock of the family keeps a plain counter exact under contention.
template <class Lock>
class YLockFamilyTests : public testing::Test
{
};

using LockTypes = testing::Types<YLock, YSpinLock, YMutex>;
TYPED_TEST_SUITE(YLockFamilyTests, LockTypes);

TYPED_TEST(YLockFamilyTests, GuardsACounterUnderContention)
{
    TypeParam lock;
    int counter = 0;
    constexpr int threads = 4;
    constexpr int rounds = 20000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [&]
            {
                for (int i = 0; i < rounds; ++i)
                {
                    // The guard holds the lock for one increment. The total 4 × 20000 is only
                    // exact if no two increments overlap.
                    YLockGuard hold(lock);
                    ++counter;
                }
            });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(counter, threads * rounds);
}

TYPED_TEST(YLockFamilyTests, OneTryOnAHeldLockFails)
{
    TypeParam lock;
    LockHolder holder(lock);
    // Both a try and a 2 ms wait fail for every lock type while another thread holds it.
    EXPECT_NE(OnOtherThread([&] { return lock.Lock(0); }), 0);
    EXPECT_NE(OnOtherThread([&] { return lock.Lock(2); }), 0);
}

TEST(YLockGuardTests, ThrowsWhenTheLockIsHeldElsewhere)
{
    YLock lock;
    LockHolder holder(lock);
    const YString message = OnOtherThread(
        [&]
        {
            try
            {
                // On failure within the timeout, the guard throws a YException with the message
                // checked below.
                YLockGuard hold(&lock, 0);
            }
            catch (const YException& exception)
            {
                return exception.GetMessage();
            }
            return YString("no exception");
        });
    EXPECT_EQ(message.ToStdString(), "Could not acquire lock.");
}

TEST(YLockGuardTests, SucceedsOnARecursiveLockHeldByTheSameThread)
{
    YLock lock;
    ASSERT_EQ(lock.Lock(YWaitForever), 0);
    {
        // The guard succeeds through re-entry, and its release leaves the outer hold in place.
        YLockGuard hold(&lock, 0);
        EXPECT_TRUE(lock.IsOwnedByCurrentThread());
    }
    EXPECT_TRUE(lock.IsOwnedByCurrentThread());
    lock.Unlock();
    EXPECT_FALSE(lock.IsOwnedByCurrentThread());
}

TEST(YLockGuardTests, NullSynchronizerDoesNothing)
{
    // A null synchronizer neither locks nor throws.
    EXPECT_NO_THROW(YLockGuard(nullptr, 0));
}

TEST(YSemaphoreTests, CountsUpToItsMaximum)
{
    // As the checks show, the first argument caps the count and the second starts it. Three
    // Unlocks raise it only to 2, allowing two takes and then a refusal.
    YSemaphore semaphore(2, 1);
    EXPECT_EQ(semaphore.Lock(0), 0);
    EXPECT_NE(semaphore.Lock(0), 0);
    semaphore.Unlock();
    semaphore.Unlock();
    semaphore.Unlock();
    EXPECT_EQ(semaphore.Lock(0), 0);
    EXPECT_EQ(semaphore.Lock(0), 0);
    EXPECT_NE(semaphore.Lock(3), 0);
}

TEST(YSemaphoreTests, WakesAWaiterOnAnotherThread)
{
    // The count starts at 0, so the waiter blocks until the Unlock.
    YSemaphore semaphore(0x7fffffff, 0);
    auto waiter = std::async(std::launch::async, [&] { return semaphore.Lock(YWaitForever); });
    semaphore.Unlock();
    EXPECT_EQ(waiter.get(), 0);
}

TEST(YSemaphoreTests, EverySignalReachesOneOfManyWaiters)
{
    YSemaphore semaphore(0x7fffffff, 0);
    constexpr int waiters = 6;
    std::vector<std::future<int32_t>> results;
    for (int i = 0; i < waiters; ++i)
        results.push_back(std::async(std::launch::async, [&] { return semaphore.Lock(YWaitForever); }));
    for (int i = 0; i < waiters; ++i)
        semaphore.Unlock();
    for (auto& result : results)
        EXPECT_EQ(result.get(), 0);
    // Six signals wake six waiters and leave the count at 0, so one more try fails.
    EXPECT_NE(semaphore.Lock(0), 0);
}
